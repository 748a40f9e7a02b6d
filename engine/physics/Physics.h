#pragma once
// Scene queries and settings of the running physics system (PhysicsSystem::Current()).
// Queries see the positions of the last physics step (and teleports since). Without a
// physics system they find nothing and settings are ignored, with a warning.
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

class Physics {
  public:
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider hit within maxDistance whose object's layer is in layerMask.
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kAllLayers);
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kAllLayers);
    // Colliders touching the sphere, in a stable order.
    static std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius,
                                                std::uint32_t layerMask = kAllLayers);
    // The same without allocating once `results` has grown; returns the count.
    static int OverlapSphereNonAlloc(glm::vec3 center, float radius, std::vector<Collider*>& results,
                                     std::uint32_t layerMask = kAllLayers);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // The layer whose solid circles meet each other only through the world's soft crowd
    // separation (-1: none); see PhysicsWorld::SetCrowdLayer.
    static void SetCrowdLayer(int layer);
    static int CrowdLayer();
};

}  // namespace engine
