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
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Runtime;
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
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }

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
    void UpdateShape(Collider* collider);
    void RememberBuild(Collider* collider, bool onBody);

    Runtime* _runtime;
    PhysicsWorld _ownWorld;
    PhysicsWorld* _world;
    PhysicsSystem* _previous = nullptr;
    std::vector<Collider*> _colliders;
    std::vector<Rigidbody*> _bodies;
    std::vector<Collider*> _found;  // scratch for Add(Rigidbody*), kept to avoid allocations
    bool _delivering = false;
    std::size_t _eventsDelivered = 0;
    bool _queriesHitTriggers = true;
    PhysicsShapeDef _scratch;
};

}  // namespace engine
