#pragma once
// Plain records shared by the ground-plane physics world and its components.
// The world works in the ground plane (x, z) with a separate height coordinate y:
// circles stand for spheres and upright capsules, boxes turn about the vertical axis.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

// Handles into the world. The generation makes a handle to a removed record read as stale.
struct PhysicsBodyId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool Valid() const { return index != UINT32_MAX; }
    bool operator==(const PhysicsBodyId&) const = default;
};

struct PhysicsShapeId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool Valid() const { return index != UINT32_MAX; }
    bool operator==(const PhysicsShapeId&) const = default;
};

enum class BodyType : uint8_t { Kinematic, Dynamic };

// The collider kinds game code tells apart (a capsule is an enemy's body, a sphere a sensor).
enum class ColliderKind : uint8_t { Sphere, Capsule, Box };

// How AddForce changes the velocity: Force and Acceleration act over the next step
// (Force divided by mass), Impulse and VelocityChange at once (Impulse divided by mass).
enum class ForceMode : uint8_t { Force, Acceleration, Impulse, VelocityChange };

struct PhysicsBodyDef {
    BodyType type = BodyType::Dynamic;
    glm::vec3 position{0.0f};  // y is the height above the ground (0 = on the ground)
    glm::vec3 velocity{0.0f};
    float mass = 1.0f;
    float linearDamping = 0.0f;
    bool useGravity = true;
    void* userData = nullptr;
};

struct PhysicsShapeDef {
    ColliderKind kind = ColliderKind::Sphere;
    float radius = 0.5f;     // sphere and capsule
    float height = 2.0f;     // capsule, full height including the caps
    glm::vec3 size{1.0f};    // box, full edge lengths
    float yaw = 0.0f;        // box turn about the vertical axis, radians
    glm::vec3 offset{0.0f};  // centre relative to the body position, world-oriented
    bool isTrigger = false;
    int layer = 0;  // 0..31
    bool enabled = true;
    // Whether anyone hears this shape's collision begins. A solid pair is followed from step to
    // step (for CollisionEnter) only when one of its shapes reports; two enemies that nobody
    // listens to jostle without the bookkeeping.
    bool reportsCollisions = true;
    void* userData = nullptr;
};

enum class PhysicsEventType : uint8_t { TriggerEnter, TriggerExit, CollisionEnter };

// One event per pair: shape a has the lower index. For CollisionEnter, `normal` points from a
// to b and `relativeVelocity` is velocity(b) - velocity(a) at the start of the contact.
struct PhysicsEvent {
    PhysicsEventType type = PhysicsEventType::TriggerEnter;
    PhysicsShapeId a, b;
    void* userA = nullptr;
    void* userB = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 relativeVelocity{0.0f};
};

struct PhysicsRayHit {
    PhysicsShapeId shape;
    void* userData = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

}  // namespace engine
