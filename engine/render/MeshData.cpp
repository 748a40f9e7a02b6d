#include "engine/render/MeshData.h"

#include <algorithm>

namespace engine {

void MeshData::Append(const MeshData& other) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

float MeshData::BoundingRadius() const {
    float r = 0;
    for (const MeshVertex& v : vertices) r = std::max(r, glm::length(v.position));
    return r;
}

}  // namespace engine
