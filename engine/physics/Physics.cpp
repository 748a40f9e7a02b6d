/*
 * Forwards static scene queries and layer settings to the world of the current physics system,
 * which is looked up afresh on each call. Queries get back raw shape data, and the user pointer
 * stored with a shape leads to its Collider. Both the short raycast and the allocating overlap run
 * through their fuller variants, so filtering and trigger handling stay the same.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {

// The flag is shared by all callers, so one warning appears per process, naming whichever function
// failed first.
PhysicsSystem* System(const char* where) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) {
        static bool warned = false;
        if (!warned) Log::Warning("{0}--->{1}", where, "no PhysicsSystem");
        warned = true;
    }
    return system;
}

std::vector<PhysicsShapeId>& ScratchIds() {
    static std::vector<PhysicsShapeId> ids;
    return ids;
}

}  // namespace

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
    PhysicsSystem* system = System("Physics::Raycast");
    if (!system) return false;
    PhysicsRayHit raw;
    if (!system->World().Raycast(origin, direction, maxDistance, layerMask, raw,
                                 system->QueriesHitTriggers()))
        return false;
    // Reached only on a hit: a miss leaves the caller's record untouched, while a reused one loses
    // its old collider, rigidbody and transform here.
    hit = RaycastHit{};
    hit.collider = PhysicsSystem::ColliderOf(raw.userData);
    // A shape with null user data still counts as a hit, with point, normal and distance but no
    // collider.
    if (hit.collider) {
        hit.rigidbody = hit.collider->AttachedRigidbody();
        hit.transform = hit.collider->Transform();
    }
    hit.point = raw.point;
    hit.normal = raw.normal;
    hit.distance = raw.distance;
    return true;
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask) {
    std::vector<Collider*> out;
    OverlapSphereNonAlloc(center, radius, out, layerMask);
    return out;
}

int Physics::OverlapSphereNonAlloc(glm::vec3 center, float radius, std::vector<Collider*>& results,
                                   std::uint32_t layerMask) {
    // Cleared before the system check, so an early return never leaves old results behind.
    results.clear();
    PhysicsSystem* system = System("Physics::OverlapSphere");
    if (!system) return 0;
    std::vector<PhysicsShapeId>& ids = ScratchIds();
    PhysicsWorld& world = system->World();
    world.OverlapCircle(center, radius, layerMask, ids, system->QueriesHitTriggers());
    for (const PhysicsShapeId& id : ids) {
        // Shapes without a collider are skipped: three ids, one with null user data, give a count
        // of 2.
        if (Collider* c = PhysicsSystem::ColliderOf(world.ShapeDef(id).userData)) results.push_back(c);
    }
    return int(results.size());
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsSystem* system = System("Physics::IgnoreLayerCollision"))
        system->World().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsSystem* system = System("Physics::GetIgnoreLayerCollision");
    return system && system->World().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::SetCrowdLayer(int layer) {
    if (PhysicsSystem* system = System("Physics::SetCrowdLayer")) system->World().SetCrowdLayer(layer);
}

int Physics::CrowdLayer() {
    PhysicsSystem* system = System("Physics::CrowdLayer");
    // Without a system this gives -1, the same value as no crowd layer.
    return system ? system->World().CrowdLayer() : -1;
}

}  // namespace engine
