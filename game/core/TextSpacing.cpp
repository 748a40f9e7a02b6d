/*
 * Works on a copy of the mesh, quad by quad, and detects line breaks from each quad's left edge as
 * it was before any spacing moved it.
 */
#include "game/core/TextSpacing.h"

#include <algorithm>
#include <limits>

namespace {

float MinX(const TextSpacing::Vertex* first, std::size_t count) {
    float smallest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < count; ++i) smallest = std::min(smallest, first[i].position.x);
    return smallest;
}

}  // namespace

void TextSpacing::ModifyMesh(std::vector<Vertex>& vertices) {
    if ((spacing_x == 0.0f && spacing_y == 0.0f) || !IsActiveAndEnabled() || vertices.empty()) return;
    mVertexList.assign(vertices.begin(), vertices.end());
    // Whole quads only: 20 vertices give 3 characters, and the last 2 vertices are copied unmoved.
    const std::size_t characters = mVertexList.size() / kVerticesPerCharacter;
    if (characters == 0) return;

    float lineStart = MinX(mVertexList.data(), kVerticesPerCharacter);
    int column = 2;
    int line = 1;
    for (std::size_t c = 1; c < characters; ++c) {
        Vertex* quad = mVertexList.data() + c * kVerticesPerCharacter;
        const float start = MinX(quad, kVerticesPerCharacter);
        // Holds when start <= lineStart + 10. With a line start of 0, a quad at 8 opens a new line
        // and one at 25 does not.
        if (lineStart - start >= -10.0f) {
            lineStart = start;
            ++line;
            column = 1;
        }
        const float dx = static_cast<float>(column - 1) * spacing_x;
        const float dy = static_cast<float>(line - 1) * spacing_y;
        for (std::size_t v = 0; v < kVerticesPerCharacter; ++v) {
            quad[v].position.x += dx;
            quad[v].position.y -= dy;
        }
        ++column;
    }
    // The caller gets the moved mesh, and its old buffer becomes the working list for the next
    // call.
    vertices.swap(mVertexList);
}
