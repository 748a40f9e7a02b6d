#pragma once
// A TrueType font baked into a coverage atlas with stb_truetype. Loading and measuring need
// no GL (layouts can measure text headless); the atlas texture is made on first draw.
// Covers printable ASCII and Latin-1; other characters show as '?'.
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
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
    static constexpr int kAtlasSize = 1024;

    // A font file: a path, or a name found under the assets' fonts folder. The default is the
    // game's rounded face (Debian's fonts-comfortaa).
    bool Load(const std::string& pathOrName = DefaultPath());
    bool Loaded() const { return !_atlas.empty(); }
    static std::string DefaultPath();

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

    std::vector<unsigned char> _atlas;
    std::vector<Glyph> _ascii;   // 32..126
    std::vector<Glyph> _latin1;  // 160..255
    float _ascent = 0, _descent = 0, _lineGap = 0;
    Texture _texture;
};

}  // namespace engine
