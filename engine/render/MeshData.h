#pragma once
// Geometry on the CPU: what the procedural builders make, what the crowd bake file stores and
// what the renderer uploads. One vertex layout serves static and skinned meshes: a skinned
// vertex is rigidly bound to one bone and stored in that bone's local space.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct MeshVertex {
    glm::vec3 position{0.f};
    glm::vec3 normal{0.f, 1.f, 0.f};
    glm::u8vec4 colour{255, 255, 255, 255};
    uint32_t bone = 0;
};
static_assert(sizeof(MeshVertex) == 32, "the bake file and the GPU layout rely on 32-byte vertices");

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    // Radius of the bounding sphere around the local origin (for culling).
    float BoundingRadius() const;
};

}  // namespace engine
