/*
 * Measures how far a mesh reaches from its local origin; an empty mesh gives 0.
 */
#include "engine/render/MeshData.h"

#include <algorithm>

namespace engine {

float MeshData::BoundingRadius() const {
    float r = 0;
    for (const MeshVertex& v : vertices) r = std::max(r, glm::length(v.position));
    return r;
}

}  // namespace engine
