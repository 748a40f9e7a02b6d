#include "engine/physics/PhysicsSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

PhysicsSystem* gCurrent = nullptr;

bool SameShape(const PhysicsShapeDef& a, const PhysicsShapeDef& b) {
    return a.kind == b.kind && a.radius == b.radius && a.height == b.height && a.size == b.size &&
           a.yaw == b.yaw && a.offset == b.offset && a.isTrigger == b.isTrigger && a.layer == b.layer &&
           a.userData == b.userData;
}

// Every component of the object hears it, the way the engine's other messages work.
template <typename Call>
void SendToAll(GameObject* object, Call&& call) {
    if (!object) return;
    for (size_t i = 0; i < object->ComponentCount(); ++i) call(object->ComponentAt(i));
}

}  // namespace

PhysicsSystem::PhysicsSystem(Runtime& runtime, PhysicsWorld* world)
    : _runtime(&runtime), _world(world ? world : &_ownWorld), _previous(gCurrent) {
    gCurrent = this;
    runtime.AddSystem(this);
}

PhysicsSystem::~PhysicsSystem() {
    // Components still in the world forget it; their shapes and bodies leave with it.
    for (Collider* c : _colliders) {
        _world->DestroyShape(c->_shape);
        c->_system = nullptr;
        c->_shape = {};
        c->_attached = nullptr;
        c->_registryIndex = -1;
    }
    for (Rigidbody* b : _bodies) {
        _world->DestroyBody(b->_body);
        b->_system = nullptr;
        b->_body = {};
        b->_registryIndex = -1;
    }
    _world->ClearEvents();
    _runtime->RemoveSystem(this);
    if (gCurrent == this) {
        gCurrent = _previous;
    } else {
        for (PhysicsSystem* s = gCurrent; s; s = s->_previous) {
            if (s->_previous == this) {
                s->_previous = _previous;
                break;
            }
        }
    }
}

PhysicsSystem* PhysicsSystem::Current() {
    return gCurrent;
}

void PhysicsSystem::Add(Collider* collider) {
    if (collider->_system) return;
    collider->_system = this;
    collider->_registryIndex = int(_colliders.size());
    _colliders.push_back(collider);
    Attach(collider);
}

void PhysicsSystem::Attach(Collider* collider) {
    Rigidbody* body = collider->GetComponentInParent<Rigidbody>();
    if (body && body->_system != this) body = nullptr;
    collider->_attached = body;
    const glm::vec3 bodyPosition = body ? _world->BodyPosition(body->_body) : glm::vec3(0.0f);
    _scratch = PhysicsShapeDef{};
    collider->BuildShape(_scratch, body != nullptr, bodyPosition);
    if (collider->_shape.Valid()) {
        _world->SetShapeBody(collider->_shape, body ? body->_body : PhysicsBodyId{});
        _world->UpdateShape(collider->_shape, _scratch);
    } else {
        collider->_shape = _world->CreateShape(body ? body->_body : PhysicsBodyId{}, _scratch);
    }
}

void PhysicsSystem::Remove(Collider* collider) {
    if (collider->_system != this) return;
    const PhysicsShapeId shape = collider->_shape;
    const int index = collider->_registryIndex;
    _colliders[index] = _colliders.back();
    _colliders[index]->_registryIndex = index;
    _colliders.pop_back();
    collider->_registryIndex = -1;
    // The exits go out while both colliders are still fully there.
    _world->DestroyShape(shape);
    DeliverEvents();
    collider->_system = nullptr;
    collider->_shape = {};
    collider->_attached = nullptr;
}

void PhysicsSystem::Add(Rigidbody* body) {
    if (body->_system) return;
    PhysicsBodyDef def;
    def.type = body->_isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
    def.position = body->Transform()->Position();
    def.velocity = body->_velocity;
    def.mass = body->_mass;
    def.linearDamping = body->_drag;
    def.useGravity = body->_useGravity;
    def.userData = body;
    body->_body = _world->CreateBody(def);
    body->_lastSynced = def.position;
    body->_system = this;
    body->_registryIndex = int(_bodies.size());
    _bodies.push_back(body);
    // Colliders already in the world on this object or below now move with it.
    for (Collider* c : _colliders) {
        if (c->GetComponentInParent<Rigidbody>() == body) Attach(c);
    }
}

void PhysicsSystem::Remove(Rigidbody* body) {
    if (body->_system != this) return;
    body->_velocity = _world->BodyVelocity(body->_body);
    for (Collider* c : _colliders) {
        if (c->_attached == body) c->_attached = nullptr;  // static where they stand
    }
    _world->DestroyBody(body->_body);
    const int index = body->_registryIndex;
    _bodies[index] = _bodies.back();
    _bodies[index]->_registryIndex = index;
    _bodies.pop_back();
    body->_registryIndex = -1;
    body->_system = nullptr;
    body->_body = {};
}

void PhysicsSystem::UpdateShape(Collider* collider) {
    Rigidbody* body = collider->_attached;
    const glm::vec3 bodyPosition = body ? _world->BodyPosition(body->_body) : glm::vec3(0.0f);
    _scratch = _world->ShapeDef(collider->_shape);
    const PhysicsShapeDef before = _scratch;
    collider->BuildShape(_scratch, body != nullptr, bodyPosition);
    if (!SameShape(before, _scratch)) _world->UpdateShape(collider->_shape, _scratch);
}

void PhysicsSystem::SyncToWorld() {
    // A transform moved by game code since the last step teleports its body (a pending
    // MovePosition still applies).
    for (Rigidbody* body : _bodies) {
        const glm::vec3 position = body->Transform()->Position();
        if (position != body->_lastSynced) {
            _world->SetBodyPosition(body->_body, position);
            body->_lastSynced = position;
        }
    }
    for (Collider* collider : _colliders) UpdateShape(collider);
}

void PhysicsSystem::SyncFromWorld() {
    for (Rigidbody* body : _bodies) {
        const glm::vec3 position = _world->BodyPosition(body->_body);
        if (position == body->_lastSynced) continue;
        engine::Transform* t = body->Transform();
        t->SetPosition(position);
        body->_lastSynced = t->Position();
    }
}

void PhysicsSystem::FixedStep(float fixedDeltaTime) {
    SyncToWorld();
    _world->Step(fixedDeltaTime);
    SyncFromWorld();
    DeliverEvents();
}

void PhysicsSystem::DeliverEvents() {
    if (_delivering) return;
    _delivering = true;
    // Callbacks may disable colliders, which appends their exits: the loop reaches those too.
    // Nothing is freed during this (destruction waits for the end of the frame), so every
    // collider named by an event is still there.
    for (size_t i = 0; i < _world->Events().size(); ++i) {
        const PhysicsEvent e = _world->Events()[i];
        Collider* a = ColliderOf(e.userA);
        Collider* b = ColliderOf(e.userB);
        if (!a || !b) continue;  // shapes made directly on the world have nobody to tell
        switch (e.type) {
            case PhysicsEventType::TriggerEnter:
                SendToAll(a->GameObject(), [&](Component* c) { c->OnTriggerEnter(b); });
                SendToAll(b->GameObject(), [&](Component* c) { c->OnTriggerEnter(a); });
                break;
            case PhysicsEventType::TriggerExit:
                SendToAll(a->GameObject(), [&](Component* c) { c->OnTriggerExit(b); });
                SendToAll(b->GameObject(), [&](Component* c) { c->OnTriggerExit(a); });
                break;
            case PhysicsEventType::CollisionEnter: {
                Collision toA;
                toA.collider = b;
                toA.rigidbody = b->AttachedRigidbody();
                toA.gameObject = b->GameObject();
                toA.transform = b->Transform();
                toA.point = e.point;
                toA.normal = -e.normal;
                toA.relativeVelocity = -e.relativeVelocity;
                Collision toB = toA;
                toB.collider = a;
                toB.rigidbody = a->AttachedRigidbody();
                toB.gameObject = a->GameObject();
                toB.transform = a->Transform();
                toB.normal = e.normal;
                toB.relativeVelocity = e.relativeVelocity;
                SendToAll(a->GameObject(), [&](Component* c) { c->OnCollisionEnter(toA); });
                SendToAll(b->GameObject(), [&](Component* c) { c->OnCollisionEnter(toB); });
                break;
            }
        }
    }
    _world->ClearEvents();
    _delivering = false;
}

}  // namespace engine
