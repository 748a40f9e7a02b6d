/*
 * Turns quads, discs, radial fills and text into one list of triangles, cut into runs that share a
 * texture, and draws the runs in order at Flush. A shape or text extends the last run when its
 * texture matches and opens a new one otherwise, so alternating textures costs draw calls. Texture
 * id 0 means untextured, and Flush binds a white texel for it. Flush empties the queue on every
 * path. The GL objects are built by the first Flush with something to draw, and again on demand
 * after ReleaseGpu.
 */
#include "engine/render/UIBatch.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/assets/Assets.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 oColour;
void main() { oColour = texture(uTexture, vUv) * vColour; }
)";

// Clamping keeps a component above 1 from overflowing its byte, and adding 0.5 rounds to nearest:
// 0.5 becomes 128.
glm::u8vec4 Pack(glm::vec4 c) {
    return glm::u8vec4(glm::clamp(c, 0.f, 1.f) * 255.f + 0.5f);
}
}  // namespace

UIBatch::UIBatch() = default;
UIBatch::~UIBatch() {
    ReleaseGpu();
}

void UIBatch::SetTexture(const std::string& name, Texture* texture) {
    if (texture)
        _external[name] = texture;
    else
        _external.erase(name);
}

Texture* UIBatch::Sprite(const std::string& name) {
    // Names given to SetTexture win over sprite files and are found without GL too.
    if (auto external = _external.find(name); external != _external.end()) return external->second;
    auto it = _sprites.find(name);
    if (it != _sprites.end()) return it->second.get();
    // Leaves before the cache is touched, so a headless request is not remembered as a miss and
    // can load once GL is there.
    if (!_haveGl) return nullptr;
    std::string path = Assets::SpritePath(name);
    auto texture = std::make_unique<Texture>();
    if (path.empty() || !texture->LoadFile(path)) {
        _sprites.emplace(name, nullptr);  // remember the miss; Assets has logged it
        return nullptr;
    }
    return _sprites.emplace(name, std::move(texture)).first->second.get();
}

Font& UIBatch::DefaultFont() {
    if (!_font) _font = std::make_unique<Font>();
    if (!_fontTried) {
        // Set before loading, so a font that fails is not tried again by every text call;
        // ReleaseGpu resets it.
        _fontTried = true;
        _font->Load();
    }
    return *_font;
}

void UIBatch::Push(GLuint texture, const Vertex* v, size_t n) {
    // A run stores its start in _vertices: with 6 vertices queued, a new texture opens a run at 6,
    // and further pushes with that texture only raise its count.
    if (_runs.empty() || _runs.back().texture != texture) _runs.push_back({texture, _vertices.size(), 0});
    _vertices.insert(_vertices.end(), v, v + n);
    _runs.back().count += n;
}

void UIBatch::Quad(glm::vec2 centre, glm::vec2 size, glm::vec4 colour, const Texture* texture,
                   glm::vec2 uvMin, glm::vec2 uvMax, float rotation) {
    glm::vec2 h = size * 0.5f;
    float c = std::cos(glm::radians(rotation)), s = std::sin(glm::radians(rotation));
    // Turns an offset counter-clockwise about the centre: at 90 degrees (1, 0) lands on (0, 1).
    auto corner = [&](float x, float y) { return centre + glm::vec2(x * c - y * s, x * s + y * c); };
    glm::u8vec4 col = Pack(colour);
    // The texture's first row is its top: v grows downwards on screen.
    Vertex q[6] = {
        {corner(-h.x, -h.y), {uvMin.x, uvMax.y}, col}, {corner(h.x, -h.y), {uvMax.x, uvMax.y}, col},
        {corner(h.x, h.y), {uvMax.x, uvMin.y}, col},   {corner(-h.x, -h.y), {uvMin.x, uvMax.y}, col},
        {corner(h.x, h.y), {uvMax.x, uvMin.y}, col},   {corner(-h.x, h.y), {uvMin.x, uvMin.y}, col}};
    Push(texture ? texture->Id() : 0, q, 6);
}

void UIBatch::Disc(glm::vec2 centre, float radius, glm::vec4 colour, float innerRadius, int segments) {
    if (radius <= 0) return;
    // The minimum also keeps the divisions by segments below away from zero.
    segments = std::max(segments, 8);
    // Clamping stops a ring from turning inside out. At 0 each segment is one triangle from the
    // centre, above 0 two triangles between the circles.
    innerRadius = std::clamp(innerRadius, 0.f, radius);
    glm::u8vec4 col = Pack(colour);
    const glm::vec2 uv(0.5f, 0.5f);  // untextured: the white texel
    for (int i = 0; i < segments; ++i) {
        float a0 = 6.2831853f * i / segments, a1 = 6.2831853f * (i + 1) / segments;
        glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        glm::vec2 o0 = centre + d0 * radius, o1 = centre + d1 * radius;
        if (innerRadius <= 0) {
            Vertex t[3] = {{centre, uv, col}, {o0, uv, col}, {o1, uv, col}};
            Push(0, t, 3);
        } else {
            glm::vec2 i0 = centre + d0 * innerRadius, i1 = centre + d1 * innerRadius;
            Vertex t[6] = {{i0, uv, col}, {o0, uv, col}, {o1, uv, col},
                           {i0, uv, col}, {o1, uv, col}, {i1, uv, col}};
            Push(0, t, 6);
        }
    }
}

void UIBatch::RadialFill(glm::vec2 centre, glm::vec2 size, float fraction, glm::vec4 colour,
                         const Texture* texture, bool clockwise) {
    fraction = std::clamp(fraction, 0.f, 1.f);
    if (fraction <= 0) return;
    // One wedge per started 1/48 turn: a fraction of 0.25 gives 12 wedges of 7.5 degrees. A full
    // turn gives 48, which land on the corners at 45 degrees and so cover the whole rectangle.
    const int steps = std::max(1, int(std::ceil(fraction * 48)));
    glm::u8vec4 col = Pack(colour);
    glm::vec2 h = size * 0.5f;
    // Points on the rectangle's edge along a ray from the centre (so a square icon fills fully).
    auto edge = [&](float angle) {
        glm::vec2 d(std::sin(angle) * (clockwise ? 1.f : -1.f), std::cos(angle));  // from 12 o'clock
        // Stretches the direction until its larger component is 1: 45 degrees gives the corner (1,
        // 1). That component of a unit vector is at least about 0.7, so the division holds.
        float k = 1.f / std::max(std::abs(d.x), std::abs(d.y));
        glm::vec2 unit = d * k;  // on the [-1, 1] square
        return unit;
    };
    GLuint tex = texture ? texture->Id() : 0;
    for (int i = 0; i < steps; ++i) {
        float a0 = fraction * 6.2831853f * i / steps, a1 = fraction * 6.2831853f * (i + 1) / steps;
        glm::vec2 u0 = edge(a0), u1 = edge(a1);
        // The v coordinate falls as y rises, because the texture's first row is its top: 12
        // o'clock, (0, 1), samples (0.5, 0).
        Vertex t[3] = {{centre, {0.5f, 0.5f}, col},
                       {centre + u0 * h, {0.5f + u0.x * 0.5f, 0.5f - u0.y * 0.5f}, col},
                       {centre + u1 * h, {0.5f + u1.x * 0.5f, 0.5f - u1.y * 0.5f}, col}};
        Push(tex, t, 3);
    }
}

void UIBatch::Text(std::string_view utf8, glm::vec2 position, float size, glm::vec4 colour, TextAlign align,
                   Font* font) {
    // LayoutText appends, so the last text's corners must go first; clearing keeps the allocated
    // memory.
    _glyphVertices.clear();
    LayoutText(utf8, position, size, colour, _glyphVertices, align, font);
    DrawGlyphs(_glyphVertices, font);
}

void UIBatch::LayoutText(std::string_view utf8, glm::vec2 position, float size, glm::vec4 colour,
                         std::vector<GlyphVertex>& out, TextAlign align, Font* font) {
    Font& f = font ? *font : DefaultFont();
    if (!f.Loaded() || utf8.empty()) return;
    float width = f.Measure(utf8, size);
    glm::vec2 origin = position;
    if (align == TextAlign::Centre) origin.x -= width * 0.5f;
    if (align == TextAlign::Right) origin.x -= width;
    _glyphs.clear();
    f.Layout(utf8, origin, size, _glyphs, true);
    for (const GlyphQuad& g : _glyphs) {
        // Unlike in Quad, uvMin goes with the lower corner, so v runs the way the font's layout
        // gives it.
        const GlyphVertex lowerLeft{{g.min.x, g.min.y}, {g.uvMin.x, g.uvMin.y}, colour};
        const GlyphVertex upperRight{{g.max.x, g.max.y}, {g.uvMax.x, g.uvMax.y}, colour};
        out.push_back(lowerLeft);
        out.push_back({{g.max.x, g.min.y}, {g.uvMax.x, g.uvMin.y}, colour});
        out.push_back(upperRight);
        out.push_back(lowerLeft);
        out.push_back(upperRight);
        out.push_back({{g.min.x, g.max.y}, {g.uvMin.x, g.uvMax.y}, colour});
    }
}

void UIBatch::DrawGlyphs(const std::vector<GlyphVertex>& glyphs, Font* font) {
    // Whole characters only: a list cut short drops its last, partial quad.
    const size_t count = glyphs.size() - glyphs.size() % kGlyphVertices;
    if (count == 0) return;
    Font& f = font ? *font : DefaultFont();
    if (!f.Loaded()) return;
    // Headless, no atlas texture is asked for and the characters queue under id 0, so the queue
    // can still be counted and inspected.
    const GLuint tex = _haveGl ? f.AtlasTexture().Id() : 0;
    // The same run rule as Push, repeated because each corner is converted to a packed colour on
    // its way into _vertices.
    if (_runs.empty() || _runs.back().texture != tex) _runs.push_back({tex, _vertices.size(), 0});
    for (size_t i = 0; i < count; ++i)
        _vertices.push_back({glyphs[i].position, glyphs[i].uv, Pack(glyphs[i].colour)});
    _runs.back().count += count;
}

int UIBatch::Flush(bool haveGl) {
    int calls = 0;
    if (haveGl && !_vertices.empty()) {
        // The vertex array doubles as the mark that setup is done. It stays 0 when the program
        // fails to build, so a later Flush tries again.
        if (!_vao) {
            if (!_program.Build("ui", kVertex, kFragment)) {
                _vertices.clear();
                _runs.clear();
                return 0;
            }
            const unsigned char white[4] = {255, 255, 255, 255};
            _white.Create(1, 1, 4, white, false);
            glGenVertexArrays(1, &_vao);
            glBindVertexArray(_vao);
            glGenBuffers(1, &_vbo);
            glBindBuffer(GL_ARRAY_BUFFER, _vbo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offsetof(Vertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offsetof(Vertex, uv)));
            glEnableVertexAttribArray(2);
            // GL_TRUE scales the bytes to 0..1, so a packed 255 reaches the shader as 1.0.
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offsetof(Vertex, colour)));
        }
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        // Growing half as much again spares a resize for each small increase: 600 vertices against
        // a capacity of 500 make it 900.
        if (_vertices.size() > _capacity) _capacity = _vertices.size() + _vertices.size() / 2;
        // Null data asks for fresh storage, so the driver need not wait for draws still reading
        // the old contents; only the used part is then filled.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_capacity * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(_vertices.size() * sizeof(Vertex)), _vertices.data());
        _program.Use();
        glm::vec2 h = _layoutSize * 0.5f;
        // Puts the origin in the middle: at the default layout size, x 375 is the right edge and y
        // 667 the top. Blending and depth testing are not set in this method, so the caller's
        // state applies.
        _program.Set("uProjection", glm::ortho(-h.x, h.x, -h.y, h.y, -1.f, 1.f));
        _program.Set("uTexture", 0);
        glActiveTexture(GL_TEXTURE0);
        for (const Run& r : _runs) {
            glBindTexture(GL_TEXTURE_2D, r.texture ? r.texture : _white.Id());
            glDrawArrays(GL_TRIANGLES, GLint(r.first), GLsizei(r.count));
            ++calls;
        }
        glBindVertexArray(0);
    }
    _vertices.clear();
    _runs.clear();
    return calls;
}

void UIBatch::ReleaseGpu() {
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    // Zeroed names send the next Flush through setup again, and a second release finds nothing to
    // delete.
    _vbo = _vao = 0;
    _capacity = 0;
    _white.Release();
    _program.Release();
    // Pointers returned by Sprite for loaded files end here, so callers must ask again. Remembered
    // misses go as well, while SetTexture's entries stay because their textures belong to others.
    _sprites.clear();
    // References from DefaultFont end here too; the next call makes and loads a new font.
    if (_font) _font = nullptr, _fontTried = false;
}

}  // namespace engine
