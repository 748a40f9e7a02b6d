#pragma once
// Batched 2D drawing for the screens: textured and tinted quads, radial fills (cooldown
// sweeps) and text, in layout space (750 units wide, origin at the screen centre, y up).
// Calls queue geometry; Flush draws it over the 3D scene in submission order, one draw call
// per run of the same texture. Queuing needs no GL, so widgets can submit headless.
#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextAlign { Left, Centre, Right };

// One corner of a laid-out character. A character is a quad of six corners (two triangles:
// lower-left, lower-right, upper-right, lower-left, upper-right, upper-left), layout units, y up.
struct GlyphVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 colour;
};

class UIBatch {
  public:
    UIBatch();
    ~UIBatch();
    UIBatch(const UIBatch&) = delete;
    UIBatch& operator=(const UIBatch&) = delete;

    // A sprite by name (assets' sprites folder), loaded once and kept until ReleaseSprite.
    // Null headless or when the sprite is missing (a missing one is logged once).
    Texture* Sprite(const std::string& name);
    // A texture someone else owns (a render target), found by Sprite under this name until it is
    // set to null.
    void SetTexture(const std::string& name, Texture* texture);

    // centre and size in layout units; rotation in degrees, counter-clockwise.
    void Quad(glm::vec2 centre, glm::vec2 size, glm::vec4 colour, const Texture* texture = nullptr,
              glm::vec2 uvMin = {0, 0}, glm::vec2 uvMax = {1, 1}, float rotation = 0.f);
    // The part of a quad swept from 12 o'clock by `fraction` (0..1), clockwise or counter-clockwise.
    void RadialFill(glm::vec2 centre, glm::vec2 size, float fraction, glm::vec4 colour,
                    const Texture* texture = nullptr, bool clockwise = true);
    // A filled circle, or a ring when `innerRadius` is above 0 (the joystick, round markers).
    void Disc(glm::vec2 centre, float radius, glm::vec4 colour, float innerRadius = 0.f, int segments = 40);
    // One line of text; `position` is the baseline point that `align` refers to.
    void Text(std::string_view utf8, glm::vec2 position, float size, glm::vec4 colour,
              TextAlign align = TextAlign::Left, Font* font = nullptr);
    // Text in two steps, so a text effect can move characters between them: LayoutText appends
    // the corners Text would draw (kGlyphVertices per character, nothing when the font did
    // not load; a space is an empty quad at the pen, so every character has its quad),
    // DrawGlyphs queues such a list with the font's atlas.
    static constexpr std::size_t kGlyphVertices = 6;
    void LayoutText(std::string_view utf8, glm::vec2 position, float size, glm::vec4 colour,
                    std::vector<GlyphVertex>& out, TextAlign align = TextAlign::Left, Font* font = nullptr);
    void DrawGlyphs(const std::vector<GlyphVertex>& glyphs, Font* font = nullptr);

    Font& DefaultFont();
    // Set by the renderer once a GL context exists (sprites load only then).
    void SetGpuAvailable(bool available) { _haveGl = available; }
    void SetLayoutSize(glm::vec2 size) { _layoutSize = size; }
    size_t QueuedVertices() const { return _vertices.size(); }
    // Where the i-th queued vertex sits (layout units), for checks of what would be drawn.
    glm::vec2 QueuedPosition(size_t i) const { return _vertices[i].position; }

    // Draws and empties the queue; returns the draw calls. Headless it only empties.
    int Flush(bool haveGl);
    void ReleaseGpu();

  private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::u8vec4 colour;
    };
    struct Run {
        GLuint texture;
        size_t first, count;
    };
    void Push(GLuint texture, const Vertex* v, size_t n);

    std::vector<Vertex> _vertices;
    std::vector<Run> _runs;
    std::vector<GlyphQuad> _glyphs;
    std::vector<GlyphVertex> _glyphVertices;  // Text's list, kept so drawing text allocates nothing
    glm::vec2 _layoutSize{750.f, 1334.f};
    std::unordered_map<std::string, std::unique_ptr<Texture>> _sprites;
    std::unordered_map<std::string, Texture*> _external;
    std::unique_ptr<Font> _font;
    bool _fontTried = false;
    bool _haveGl = false;
    GLProgram _program;
    GLuint _vao = 0, _vbo = 0;
    Texture _white;
    size_t _capacity = 0;
};

}  // namespace engine
