/*
 * Bakes a TrueType font into one square single-channel atlas and lays out UTF-8 text as textured
 * quads from it. Load packs printable ASCII, upper Latin-1 and the requested fallback characters
 * that the second font can draw, and stores their boxes in baked pixels; Measure and Layout scale
 * those to the asked size. The fallback setting is shared by all fonts and read during Load, so
 * SetFallback affects only later loads. The GL texture is made on demand by AtlasTexture.
 */
#include "engine/render/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/Assets.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
// Decodes one UTF-8 character; malformed bytes read as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    // i must be below s.size(). At least one byte is consumed per call, so the callers' loops end.
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) return '?';
    // Keeps the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for one, two or three further
    // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = c & (0x3f >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed and starts the next character, so C3 41 reads as '?'
        // and 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
    }
    return cp;
}

struct FallbackSetting {
    std::string path;
    std::string characters;
};

FallbackSetting& Fallback() {
    static FallbackSetting setting;
    return setting;
}

// Must match the ranges that Load bakes and Find looks up in the two Latin tables.
bool IsOwnRange(uint32_t cp) {
    return (cp >= 32 && cp < 127) || (cp >= 160 && cp < 256);
}

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (path.empty() || !f) return {};
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
}  // namespace

std::string Font::DefaultPath() {
    return "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
}

std::string Font::DefaultFallbackPath() {
    return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

void Font::SetFallback(std::string path, std::string_view characters) {
    Fallback() = {std::move(path), std::string(characters)};
}

bool Font::Load(const std::string& pathOrName) {
    std::string path = pathOrName;
    // An existing file path wins; anything else is looked up as a font name.
    if (!std::filesystem::exists(path)) path = Assets::FontPath(pathOrName);
    std::vector<unsigned char> ttf = ReadFile(path);
    if (ttf.empty()) {
        Log::WarningHere("{0}--->{1}", pathOrName, "no such font");
        return false;
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        Log::WarningHere("{0}--->{1}", path, "not a TrueType font");
        return false;
    }

    // The fallback's share: the wanted characters outside our own ranges that it can draw.
    const FallbackSetting& fallback = Fallback();
    std::vector<unsigned char> fallbackTtf;
    std::vector<int> fallbackCodepoints;
    if (!fallback.path.empty() && !fallback.characters.empty()) {
        std::set<uint32_t> wanted;
        for (size_t i = 0; i < fallback.characters.size();) {
            const uint32_t cp = NextCodepoint(fallback.characters, i);
            if (cp >= 32 && !IsOwnRange(cp)) wanted.insert(cp);
        }
        fallbackTtf = ReadFile(fallback.path);
        stbtt_fontinfo fallbackInfo;
        // A missing fallback is only logged: the main font still loads and the list stays empty.
        if (fallbackTtf.empty() || !stbtt_InitFont(&fallbackInfo, fallbackTtf.data(),
                                                   stbtt_GetFontOffsetForIndex(fallbackTtf.data(), 0))) {
            Log::WarningHere("{0}--->{1}", fallback.path, "fallback font missing or unreadable");
        } else {
            for (uint32_t cp : wanted) {
                // Glyph index 0 means the font lacks the character; leaving it out makes drawing
                // use '?' instead.
                if (stbtt_FindGlyphIndex(&fallbackInfo, int(cp)) != 0) fallbackCodepoints.push_back(int(cp));
            }
        }
    }

    // 95 covers 32 to 126 and 96 covers 160 to 255; extra runs parallel to fallbackCodepoints. The
    // ranges below hold raw pointers into these vectors, so none may be resized before packing
    // ends.
    std::vector<stbtt_packedchar> ascii(95), latin1(96), extra(fallbackCodepoints.size());
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = kBakePixels;
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = ascii.data();
    ranges[1].font_size = kBakePixels;
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = latin1.data();
    stbtt_pack_range extraRange = {};
    extraRange.font_size = kBakePixels;
    extraRange.array_of_unicode_codepoints = fallbackCodepoints.data();
    extraRange.num_chars = int(fallbackCodepoints.size());
    extraRange.chardata_for_range = extra.data();

    // The smallest square atlas that holds every glyph: 1024 for the Latin ranges alone.
    std::vector<unsigned char> atlas;
    int size = kAtlasSize;
    for (bool packed = false; !packed; size *= 2) {
        if (size > 4 * kAtlasSize) {
            Log::WarningHere("{0}--->{1}", path, "atlas too small");
            return false;
        }
        // Cleared on each try, as a failed attempt may already have drawn glyphs.
        atlas.assign(size_t(size) * size, 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, atlas.data(), size, size, 0, 2, nullptr)) return false;
        stbtt_PackSetOversampling(&pack, 1, 1);
        // Both fonts go through one packing context, so their glyphs share the atlas without
        // overlap.
        packed = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 2) != 0;
        if (packed && !fallbackCodepoints.empty())
            packed = stbtt_PackFontRanges(&pack, fallbackTtf.data(), 0, &extraRange, 1) != 0;
        stbtt_PackEnd(&pack);
        // Taken here because the loop doubles size once more after a success. No member changes
        // before this, so a failed Load keeps the former font.
        if (packed) _atlasSize = size;
    }

    // This scale makes ascent minus descent span kBakePixels, the same rule stb applies to
    // font_size when packing.
    float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    _ascent = ascent * scale;
    _descent = descent * scale;
    _lineGap = gap * scale;
    auto glyphOf = [](const stbtt_packedchar& c) {
        return Glyph{float(c.x0), float(c.y0), float(c.x1), float(c.y1), c.xoff,
                     c.yoff,      c.xoff2,     c.yoff2,     c.xadvance};
    };
    auto convert = [&](const std::vector<stbtt_packedchar>& in, std::vector<Glyph>& out) {
        out.clear();
        for (const stbtt_packedchar& c : in) out.push_back(glyphOf(c));
    };
    convert(ascii, _ascii);
    convert(latin1, _latin1);
    _extra.clear();
    for (size_t i = 0; i < extra.size(); ++i)
        _extra.emplace(uint32_t(fallbackCodepoints[i]), glyphOf(extra[i]));
    _missing = 0;
    _missingSeen.clear();
    _atlas = std::move(atlas);
    // Dropped so that AtlasTexture builds a texture from the new atlas.
    _texture.Release();
    Log::DebugHere("{0}--->{1}", path,
                   fmt::format("{0} fallback glyphs, atlas {1}x{1}", _extra.size(), _atlasSize));
    return true;
}

const Font::Glyph* Font::Find(uint32_t cp) const {
    if (cp >= 32 && cp < 127) return &_ascii[cp - 32];
    if (cp >= 160 && cp < 256) return &_latin1[cp - 160];
    if (auto it = _extra.find(cp); it != _extra.end()) return &it->second;
    return nullptr;
}

// Not null once a font is loaded. Every miss is counted, but a code point is logged only once per
// load.
const Font::Glyph* Font::FindForDrawing(uint32_t cp) const {
    if (const Glyph* glyph = Find(cp)) return glyph;
    ++_missing;
    if (_missingSeen.insert(cp).second) Log::WarningHere("no glyph for U+{0:04X}, drawn as '?'", cp);
    return &_ascii['?' - 32];
}

float Font::Measure(std::string_view utf8, float size) const {
    if (!Loaded()) return 0;
    float width = 0;
    for (size_t i = 0; i < utf8.size();) {
        // Uses Find, so measuring neither counts nor logs missing glyphs.
        const Glyph* g = Find(NextCodepoint(utf8, i));
        width += (g ? g : &_ascii['?' - 32])->advance;
    }
    return width * size / kBakePixels;
}

// Appends to out without clearing it. origin is where the pen starts on the baseline.
void Font::Layout(std::string_view utf8, glm::vec2 origin, float size, std::vector<GlyphQuad>& out,
                  bool blanks) const {
    if (!Loaded()) return;
    const float k = size / kBakePixels;
    float pen = 0;
    for (size_t i = 0; i < utf8.size();) {
        const Glyph* g = FindForDrawing(NextCodepoint(utf8, i));
        if (g->x1 > g->x0) {
            // stb's offsets grow downwards; layout space grows upwards.
            GlyphQuad q;
            // With yoff -20 and yoff2 4 the quad spans y from -4 to 20 before scaling.
            q.min = origin + glm::vec2(pen + g->xoff, -g->yoff2) * k;
            q.max = origin + glm::vec2(pen + g->xoff2, -g->yoff) * k;
            // Atlas rows run downwards, so the quad's bottom edge takes the larger row, y1.
            q.uvMin = glm::vec2(g->x0, g->y1) / float(_atlasSize);
            q.uvMax = glm::vec2(g->x1, g->y0) / float(_atlasSize);
            out.push_back(q);
        } else if (blanks) {
            // A zero-size quad keeps one entry per character, so quads can be matched to
            // characters by position.
            const glm::vec2 at = origin + glm::vec2(pen * k, 0.0f);
            out.push_back({at, at, {0, 0}, {0, 0}});
        }
        pen += g->advance;
    }
}

Texture& Font::AtlasTexture() {
    if (!_texture.Id() && Loaded()) _texture.Create(_atlasSize, _atlasSize, 1, _atlas.data());
    return _texture;
}

}  // namespace engine
