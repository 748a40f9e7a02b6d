#pragma once
// A TrueType font baked into a coverage atlas with stb_truetype. Loading and measuring need
// no GL (layouts can measure text headless); the atlas texture is made on first draw.
// Covers printable ASCII and Latin-1 from the font itself, plus the characters of a fallback
// set (SetFallback: e.g. the Chinese texts, from a CJK font) baked into the same atlas, only
// those, so the atlas stays small. Any other character shows as '?' and is counted.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

struct GlyphQuad {
    glm::vec2 min, max;  // layout units, y up, relative to the pen's baseline start
    glm::vec2 uvMin, uvMax;
};

class Font {
  public:
    static constexpr float kBakePixels = 64.f;
    static constexpr int kAtlasSize = 1024;  // grows (doubling, up to 4096) when the glyphs need it

    // A font file: a path, or a name found under the assets' fonts folder. The default is the
    // game's rounded face (Debian's fonts-comfortaa).
    bool Load(const std::string& pathOrName = DefaultPath());
    bool Loaded() const { return !_atlas.empty(); }
    static std::string DefaultPath();

    // The font and the characters (UTF-8, repeats allowed) that every later Load bakes beside
    // its own ASCII and Latin-1; characters the main font already covers are skipped, and so are
    // those the fallback font lacks (they stay '?'). An empty path turns the fallback off.
    static void SetFallback(std::string path, std::string_view characters);
    // The CJK face the game falls back on (Debian's fonts-wqy-microhei).
    static std::string DefaultFallbackPath();

    // Characters without a glyph met by Layout since loading (each drawn as '?'); the first
    // meeting of each is logged as a warning.
    int MissingGlyphs() const { return _missing; }
    int AtlasSize() const { return _atlasSize; }
    std::size_t FallbackGlyphs() const { return _extra.size(); }

    // Width of a line of text at `size` layout units per em-height (the font's pixel size).
    float Measure(std::string_view utf8, float size) const;
    float LineHeight(float size) const { return (_ascent - _descent + _lineGap) * size / kBakePixels; }
    float Ascent(float size) const { return _ascent * size / kBakePixels; }
    // Appends glyph quads for one line, the pen starting at `origin` on the baseline. With
    // `blanks`, characters without ink (spaces) get an empty quad at the pen, so the list has
    // one quad per character, as text effects count them.
    void Layout(std::string_view utf8, glm::vec2 origin, float size, std::vector<GlyphQuad>& out,
                bool blanks = false) const;

    Texture& AtlasTexture();  // needs GL

  private:
    struct Glyph {
        float x0, y0, x1, y1;  // atlas pixels
        float xoff, yoff, xoff2, yoff2, advance;
    };
    const Glyph* Find(uint32_t codepoint) const;
    const Glyph* FindForDrawing(uint32_t codepoint) const;  // counts a miss

    std::vector<unsigned char> _atlas;
    int _atlasSize = kAtlasSize;
    std::vector<Glyph> _ascii;                   // 32..126
    std::vector<Glyph> _latin1;                  // 160..255
    std::unordered_map<uint32_t, Glyph> _extra;  // the fallback's characters
    mutable int _missing = 0;
    mutable std::set<uint32_t> _missingSeen;
    float _ascent = 0, _descent = 0, _lineGap = 0;
    Texture _texture;
};

}  // namespace engine
