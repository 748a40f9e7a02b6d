#pragma once
// Joins the physics world to the frame loop. In each fixed step, after the components'
// FixedUpdate: transforms and collider settings go to the world, the world steps, bodies go
// back to their transforms, then trigger and collision callbacks reach every component of
// both objects (OnTriggerEnter/Exit both ways, OnCollisionEnter for solid contacts with a
// dynamic body). Exits caused by disabling or removing a collider are delivered at once.
//
// Owned by whoever makes it; it registers with the runtime and must go before it:
//     engine::Runtime runtime;
//     engine::PhysicsSystem physics(runtime);
// The newest live system is Current(); the components and the Physics facade use it.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Runtime;
class Transform;
class Collider;
class Rigidbody;

class PhysicsSystem final : public EngineSystem {
  public:
    // `world` may be given by the owner (it must outlive the system); else the system has one.
    explicit PhysicsSystem(Runtime& runtime, PhysicsWorld* world = nullptr);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    static PhysicsSystem* Current();

    PhysicsWorld& World() { return *_world; }
    bool QueriesHitTriggers() const { return _queriesHitTriggers; }

    void FixedStep(float fixedDeltaTime) override;

    // Component plumbing.
    void Add(Collider* collider);
    void Remove(Collider* collider);
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    // Delivers the world's pending events (no-op while a delivery is already running).
    void DeliverEvents();
    // Trigger and collision events delivered since the system started (benchmarks, tests).
    std::size_t EventsDelivered() const { return _eventsDelivered; }
    static Collider* ColliderOf(void* userData) { return static_cast<Collider*>(userData); }

  private:
    void SyncToWorld();
    void SyncFromWorld();
    void Attach(Collider* collider);
    // What the steps read of every body and collider, side by side: a crowd's step then reads
    // these arrays and the transforms, not the components themselves.
    struct BodyEntry {
        Rigidbody* body = nullptr;
        engine::Transform* transform = nullptr;
        PhysicsBodyId id;
        glm::vec3 lastSynced{0.0f};  // the transform position last written or read
        int ownShape = -1;           // a collider on the body's own object, checked with it
    };
    struct ShapeEntry {
        Collider* collider = nullptr;
        const engine::Transform* transform = nullptr;
        // What the shape was last built from, for a collider on its body's own object: while
        // these and the settings stay, the step skips rebuilding it (most of a crowd).
        glm::quat builtRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 builtScale{1.0f};
        std::uint64_t builtMaskChanges = 0;
        bool keyValid = false;
        bool turnFree = false;  // a turn about the vertical axis leaves the shape as it is
        int linkedBody = -1;    // the body entry whose ownShape this is
    };
    void Unlink(ShapeEntry& entry);
    static bool SameTurn(const ShapeEntry& entry, const glm::quat& rotation);

    void UpdateShape(ShapeEntry& entry);
    void RememberBuild(ShapeEntry& entry);
    void SettingsChanged(const Collider* collider);
    void Synced(const Rigidbody* body, glm::vec3 position);
    friend class Collider;
    friend class Rigidbody;

    Runtime* _runtime;
    PhysicsWorld _ownWorld;
    PhysicsWorld* _world;
    PhysicsSystem* _previous = nullptr;
    std::vector<ShapeEntry> _colliders;
    std::vector<BodyEntry> _bodies;
    std::vector<Collider*> _found;  // scratch for Add(Rigidbody*), kept to avoid allocations
    bool _delivering = false;
    std::size_t _eventsDelivered = 0;
    bool _queriesHitTriggers = true;
    PhysicsShapeDef _scratch;
};

}  // namespace engine
