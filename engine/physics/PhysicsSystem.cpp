#include "engine/physics/PhysicsSystem.h"

#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

PhysicsSystem* gCurrent = nullptr;

// The transforms of a crowd are scattered over memory and each pass reads every one: asking for
// the one a few entries ahead lets those reads overlap instead of waiting one by one.
constexpr std::size_t kFetchAhead = 8;
void FetchTransform(const Transform* t) {
    t->Prefetch();
}

// A turn about the vertical axis only: such a quaternion has no x or z part. Turns the game
// makes that way (yaw only) come out with exact zeros there.
bool IsUpright(const glm::quat& q) {
    return q.x == 0.0f && q.z == 0.0f;
}

bool SameShape(const PhysicsShapeDef& a, const PhysicsShapeDef& b) {
    return a.kind == b.kind && a.radius == b.radius && a.height == b.height && a.size == b.size &&
           a.yaw == b.yaw && a.offset == b.offset && a.isTrigger == b.isTrigger && a.layer == b.layer &&
           a.reportsCollisions == b.reportsCollisions && a.userData == b.userData;
}

// Every component of the object that overrides the message hears it. Objects where none does
// are passed over without a look at their components: in a jostling crowd most collision
// begins are between two enemies that do not listen. Of the rest only the handlers are called:
// an enemy's dozen components have one, and a skill streaming through the crowd sends an
// enter and an exit to each enemy it meets.
template <typename Call>
void SendToAll(GameObject* object, ComponentMessage message, Call&& call) {
    if (!object || !(object->MessageMask() & message)) return;
    for (size_t i = 0; i < object->ComponentCount(); ++i) {
        Component* c = object->ComponentAt(i);
        if (const ComponentTypeInfo* type = c->TypeInfo(); !type || (type->messageMask & message)) call(c);
    }
}

}  // namespace

PhysicsSystem::PhysicsSystem(Runtime& runtime, PhysicsWorld* world)
    : _runtime(&runtime), _world(world ? world : &_ownWorld), _previous(gCurrent) {
    gCurrent = this;
    runtime.AddSystem(this);
}

PhysicsSystem::~PhysicsSystem() {
    // Components still in the world forget it; their shapes and bodies leave with it.
    for (ShapeEntry& entry : _colliders) {
        Collider* c = entry.collider;
        _world->DestroyShape(c->_shape);
        c->_system = nullptr;
        c->_shape = {};
        c->_attached = nullptr;
        c->_registryIndex = -1;
    }
    for (BodyEntry& entry : _bodies) {
        Rigidbody* b = entry.body;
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
    ShapeEntry entry;
    entry.collider = collider;
    entry.transform = collider->Transform();
    _colliders.push_back(entry);
    Attach(collider);
}

void PhysicsSystem::Attach(Collider* collider) {
    Rigidbody* body = collider->GetComponentInParent<Rigidbody>();
    if (body && body->_system != this) body = nullptr;
    if (collider->_attached) --collider->_attached->_attachedColliders;
    collider->_attached = body;
    if (body) ++body->_attachedColliders;
    // The offset is taken from where the body's object stands, which the next step moves the
    // body to: a pooled enemy put at its new spawn point and then given its colliders back
    // still has its body at the old place in the world, and an offset from there would keep
    // its shape that far off it (the crowd would part shapes while the enemies heap up).
    const glm::vec3 bodyPosition = body ? body->Transform()->Position() : glm::vec3(0.0f);
    _scratch = PhysicsShapeDef{};
    collider->BuildShape(_scratch, body != nullptr, bodyPosition);
    if (collider->_shape.Valid()) {
        _world->SetShapeBody(collider->_shape, body ? body->_body : PhysicsBodyId{});
        _world->UpdateShape(collider->_shape, _scratch);
    } else {
        collider->_shape = _world->CreateShape(body ? body->_body : PhysicsBodyId{}, _scratch);
    }
    RememberBuild(_colliders[std::size_t(collider->_registryIndex)]);
}

void PhysicsSystem::Remove(Collider* collider) {
    if (collider->_system != this) return;
    const PhysicsShapeId shape = collider->_shape;
    const int index = collider->_registryIndex;
    Unlink(_colliders[std::size_t(index)]);
    _colliders[std::size_t(index)] = _colliders.back();
    _colliders[std::size_t(index)].collider->_registryIndex = index;
    if (const int owner = _colliders[std::size_t(index)].linkedBody; owner >= 0)
        _bodies[std::size_t(owner)].ownShape = index;
    _colliders.pop_back();
    collider->_registryIndex = -1;
    // The exits go out while both colliders are still fully there.
    _world->DestroyShape(shape);
    DeliverEvents();
    collider->_system = nullptr;
    collider->_shape = {};
    if (collider->_attached) --collider->_attached->_attachedColliders;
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
    body->_system = this;
    body->_registryIndex = int(_bodies.size());
    BodyEntry entry;
    entry.body = body;
    entry.transform = body->Transform();
    entry.id = body->_body;
    entry.lastSynced = def.position;
    _bodies.push_back(entry);
    // Colliders already in the world on this object or below now move with it. Only this
    // hierarchy is searched: a pooled enemy coming back must not cost a walk over every collider.
    _found.clear();
    body->GameObject()->GetComponentsInChildren<Collider>(_found, true);
    for (Collider* c : _found) {
        if (c->_system == this && c->GetComponentInParent<Rigidbody>() == body) Attach(c);
    }
}

void PhysicsSystem::Remove(Rigidbody* body) {
    if (body->_system != this) return;
    body->_velocity = _world->BodyVelocity(body->_body);
    // The attached colliders stay where they stand, as static shapes. They are normally in the
    // body's own hierarchy; one moved out of it since is found by the full walk.
    _found.clear();
    body->GameObject()->GetComponentsInChildren<Collider>(_found, true);
    for (Collider* c : _found) {
        if (c->_attached != body) continue;
        c->_attached = nullptr;
        if (c->_system == this) _colliders[std::size_t(c->_registryIndex)].keyValid = false;  // static now
        --body->_attachedColliders;
    }
    if (body->_attachedColliders > 0) {
        for (ShapeEntry& entry : _colliders)
            if (entry.collider->_attached == body) {
                entry.collider->_attached = nullptr;
                entry.keyValid = false;
            }
    }
    body->_attachedColliders = 0;
    _world->DestroyBody(body->_body);
    const int index = body->_registryIndex;
    if (const int own = _bodies[std::size_t(index)].ownShape; own >= 0) Unlink(_colliders[std::size_t(own)]);
    _bodies[std::size_t(index)] = _bodies.back();
    _bodies[std::size_t(index)].body->_registryIndex = index;
    if (const int own = _bodies[std::size_t(index)].ownShape; own >= 0)
        _colliders[std::size_t(own)].linkedBody = index;
    _bodies.pop_back();
    body->_registryIndex = -1;
    body->_system = nullptr;
    body->_body = {};
}

void PhysicsSystem::UpdateShape(ShapeEntry& entry) {
    Collider* collider = entry.collider;
    const engine::Transform* t = entry.transform;
    // A collider on its body's own object moves with the body: its shape changes only with
    // the object's rotation, scale, layer or the collider's settings. The key is only valid
    // for such a collider; a change of layer or settings clears it (OnLayerChanged), so a
    // black hole moving its catch to another layer costs the rest of the crowd nothing.
    if (entry.keyValid && SameTurn(entry, t->Rotation()) && entry.builtScale == t->LossyScale() &&
        entry.builtMaskChanges == GameObject::MessageMaskChanges())
        return;
    Rigidbody* body = collider->_attached;
    const glm::vec3 bodyPosition = body ? _world->BodyPosition(body->_body) : glm::vec3(0.0f);
    _scratch = _world->ShapeDef(collider->_shape);
    const PhysicsShapeDef before = _scratch;
    collider->BuildShape(_scratch, body != nullptr, bodyPosition);
    if (!SameShape(before, _scratch)) _world->UpdateShape(collider->_shape, _scratch);
    RememberBuild(entry);
}

void PhysicsSystem::Unlink(ShapeEntry& entry) {
    if (entry.linkedBody < 0) return;
    _bodies[std::size_t(entry.linkedBody)].ownShape = -1;
    entry.linkedBody = -1;
}

bool PhysicsSystem::SameTurn(const ShapeEntry& entry, const glm::quat& rotation) {
    return entry.builtRotation == rotation || (entry.turnFree && IsUpright(rotation));
}

void PhysicsSystem::RememberBuild(ShapeEntry& entry) {
    // The key holds only for a collider on its body's own object (it moves with the body).
    const Rigidbody* body = entry.collider->_attached;
    const bool onBody = body && body->GameObject() == entry.collider->GameObject();
    entry.keyValid = onBody;
    if (!onBody) {
        Unlink(entry);
        return;
    }
    // The body's pass checks the first such collider while the transform is at hand.
    if (entry.linkedBody != body->_registryIndex) {
        Unlink(entry);
        BodyEntry& owner = _bodies[std::size_t(body->_registryIndex)];
        if (owner.ownShape < 0) {
            owner.ownShape = entry.collider->_registryIndex;
            entry.linkedBody = body->_registryIndex;
        }
    }
    entry.builtRotation = entry.transform->Rotation();
    // A round shape centred on the vertical axis is the same under any turn about that axis:
    // a crowd turning to face the hero then rebuilds nothing.
    const glm::vec3 center = entry.collider->Center();
    entry.turnFree = entry.collider->Kind() != ColliderKind::Box && center.x == 0.0f && center.z == 0.0f &&
                     IsUpright(entry.builtRotation);
    entry.builtScale = entry.transform->LossyScale();
    entry.builtMaskChanges = GameObject::MessageMaskChanges();
}

void PhysicsSystem::SettingsChanged(const Collider* collider) {
    if (collider->_system == this && collider->_registryIndex >= 0)
        _colliders[std::size_t(collider->_registryIndex)].keyValid = false;
}

void PhysicsSystem::Synced(const Rigidbody* body, glm::vec3 position) {
    if (body->_system == this && body->_registryIndex >= 0)
        _bodies[std::size_t(body->_registryIndex)].lastSynced = position;
}

void PhysicsSystem::SyncToWorld() {
    // A transform moved by game code since the last step teleports its body (a pending
    // MovePosition still applies).
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        BodyEntry& entry = _bodies[i];
        if (i + kFetchAhead < _bodies.size()) FetchTransform(_bodies[i + kFetchAhead].transform);
        const glm::vec3 position = entry.transform->Position();
        if (position != entry.lastSynced) {
            _world->SetBodyPosition(entry.id, position);
            entry.lastSynced = position;
        }
        if (entry.ownShape >= 0) UpdateShape(_colliders[std::size_t(entry.ownShape)]);
    }
    // The rest: child colliders, static ones and second colliders of one object.
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        if (i + kFetchAhead < _colliders.size() && _colliders[i + kFetchAhead].linkedBody < 0)
            FetchTransform(_colliders[i + kFetchAhead].transform);
        if (_colliders[i].linkedBody < 0) UpdateShape(_colliders[i]);
    }
}

void PhysicsSystem::SyncFromWorld() {
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        BodyEntry& entry = _bodies[i];
        if (i + kFetchAhead < _bodies.size()) FetchTransform(_bodies[i + kFetchAhead].transform);
        const glm::vec3 position = _world->BodyPosition(entry.id);
        if (position == entry.lastSynced) continue;
        entry.transform->SetPosition(position);
        entry.lastSynced = entry.transform->Position();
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
                SendToAll(a->GameObject(), kMessageTriggerEnter, [&](Component* c) { c->OnTriggerEnter(b); });
                SendToAll(b->GameObject(), kMessageTriggerEnter, [&](Component* c) { c->OnTriggerEnter(a); });
                break;
            case PhysicsEventType::TriggerExit:
                SendToAll(a->GameObject(), kMessageTriggerExit, [&](Component* c) { c->OnTriggerExit(b); });
                SendToAll(b->GameObject(), kMessageTriggerExit, [&](Component* c) { c->OnTriggerExit(a); });
                break;
            case PhysicsEventType::CollisionEnter: {
                const bool toAHears = a->GameObject()->MessageMask() & kMessageCollisionEnter;
                const bool toBHears = b->GameObject()->MessageMask() & kMessageCollisionEnter;
                if (!toAHears && !toBHears) break;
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
                SendToAll(a->GameObject(), kMessageCollisionEnter,
                          [&](Component* c) { c->OnCollisionEnter(toA); });
                SendToAll(b->GameObject(), kMessageCollisionEnter,
                          [&](Component* c) { c->OnCollisionEnter(toB); });
                break;
            }
        }
    }
    _eventsDelivered += _world->Events().size();
    _world->ClearEvents();
    _delivering = false;
}

}  // namespace engine
