#pragma once
// A text effect that spreads a label's characters and lines: run over the label's mesh each
// time it is rebuilt. The mesh is a list of character quads, six vertices each, in layout
// units with y up. The first character never moves; each later character moves right by
// (column - 1) x spacing_x and down by (line - 1) x spacing_y. A character that starts no more
// than 10 units right of the current line's first character begins a new line.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

class TextSpacing : public engine::Component {
  public:
    struct Vertex {
        glm::vec3 position{0.0f};
        glm::vec4 colour{1.0f};
        glm::vec2 uv{0.0f};
    };
    static constexpr std::size_t kVerticesPerCharacter = 6;

    float spacing_x = 0.0f;
    float spacing_y = 0.0f;

    // Moves the vertices in place; nothing changes while both spacings are 0, the component is
    // inactive or the mesh is empty.
    void ModifyMesh(std::vector<Vertex>& vertices);

  private:
    std::vector<Vertex> mVertexList;  // the working list, kept to avoid allocating per rebuild
};
