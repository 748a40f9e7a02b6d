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
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) return '?';
    uint32_t cp = c & (0x3f >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
    }
    return cp;
}
}  // namespace

std::string Font::DefaultPath() {
    return "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
}

bool Font::Load(const std::string& pathOrName) {
    std::string path = pathOrName;
    if (!std::filesystem::exists(path)) path = Assets::FontPath(pathOrName);
    std::ifstream f(path, std::ios::binary);
    if (path.empty() || !f) {
        Log::Warning("{0}--->{1}--->{2}", "Font::Load", pathOrName, "no such font");
        return false;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        Log::Warning("{0}--->{1}--->{2}", "Font::Load", path, "not a TrueType font");
        return false;
    }
    std::vector<unsigned char> atlas(size_t(kAtlasSize) * kAtlasSize, 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, atlas.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) return false;
    stbtt_PackSetOversampling(&pack, 1, 1);
    std::vector<stbtt_packedchar> ascii(95), latin1(96);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = kBakePixels;
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = ascii.data();
    ranges[1].font_size = kBakePixels;
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = latin1.data();
    int ok = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 2);
    stbtt_PackEnd(&pack);
    if (!ok) {
        Log::Warning("{0}--->{1}--->{2}", "Font::Load", path, "atlas too small");
        return false;
    }
    float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    _ascent = ascent * scale;
    _descent = descent * scale;
    _lineGap = gap * scale;
    auto convert = [](const std::vector<stbtt_packedchar>& in, std::vector<Glyph>& out) {
        out.clear();
        for (const stbtt_packedchar& c : in)
            out.push_back({float(c.x0), float(c.y0), float(c.x1), float(c.y1), c.xoff, c.yoff, c.xoff2,
                           c.yoff2, c.xadvance});
    };
    convert(ascii, _ascii);
    convert(latin1, _latin1);
    _atlas = std::move(atlas);
    _texture.Release();
    return true;
}

const Font::Glyph* Font::Find(uint32_t cp) const {
    if (cp >= 32 && cp < 127) return &_ascii[cp - 32];
    if (cp >= 160 && cp < 256) return &_latin1[cp - 160];
    return &_ascii['?' - 32];
}

float Font::Measure(std::string_view utf8, float size) const {
    if (!Loaded()) return 0;
    float width = 0;
    for (size_t i = 0; i < utf8.size();) width += Find(NextCodepoint(utf8, i))->advance;
    return width * size / kBakePixels;
}

void Font::Layout(std::string_view utf8, glm::vec2 origin, float size, std::vector<GlyphQuad>& out,
                  bool blanks) const {
    if (!Loaded()) return;
    const float k = size / kBakePixels;
    float pen = 0;
    for (size_t i = 0; i < utf8.size();) {
        const Glyph* g = Find(NextCodepoint(utf8, i));
        if (g->x1 > g->x0) {
            // stb's offsets grow downwards; layout space grows upwards.
            GlyphQuad q;
            q.min = origin + glm::vec2(pen + g->xoff, -g->yoff2) * k;
            q.max = origin + glm::vec2(pen + g->xoff2, -g->yoff) * k;
            q.uvMin = glm::vec2(g->x0, g->y1) / float(kAtlasSize);
            q.uvMax = glm::vec2(g->x1, g->y0) / float(kAtlasSize);
            out.push_back(q);
        } else if (blanks) {
            const glm::vec2 at = origin + glm::vec2(pen * k, 0.0f);
            out.push_back({at, at, {0, 0}, {0, 0}});
        }
        pen += g->advance;
    }
}

Texture& Font::AtlasTexture() {
    if (!_texture.Id() && Loaded()) _texture.Create(kAtlasSize, kAtlasSize, 1, _atlas.data());
    return _texture;
}

}  // namespace engine
