#pragma once
// The plain records the stages of a physics step hand each other: what a shape is this step,
// a box in the ground plane, a pair of shapes, the solver's copy of a solid pair and of a body, and how two
// shapes stand apart. Pairs and solver pairs are written in place after their arrays grew, so growing them
// leaves the new records uninitialised instead of clearing them first.
#include <cstdint>

namespace engine::physics_step {

constexpr uint32_t kNoIndex = UINT32_MAX;

// What the pair search reads per shape, kept apart from the definitions so that a step streams
// small records; refreshed when a shape changes. Static shapes keep their world centre in the
// offset.
struct ShapeHot {
    uint32_t body = kNoIndex;
    uint8_t layer = 0;
    uint8_t flags = 0;  // kHotLive | kHotTrigger | kHotBox | kHotReports
    float offsetX = 0, offsetY = 0, offsetZ = 0;
    float radius = 0, halfY = 0, extentX = 0, extentZ = 0;
};
constexpr uint8_t kHotLive = 1, kHotTrigger = 2, kHotBox = 4, kHotReports = 16;

// Derived each step from a shape's definition and its body.
struct ShapeState {
    float cx = 0, cz = 0, yMin = 0, yMax = 0;
    float radius = 0;                        // circle radius (spheres, capsules)
    float hx = 0, hz = 0, cos = 1, sin = 0;  // box half extents and turn
    bool box = false;
};

// A box in the ground plane. The overlap test does not short-circuit on purpose: the outcome
// is unpredictable in a crowd, so one branch on the combined result is cheaper than four.
struct PlaneBox {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    bool Overlaps(const PlaneBox& o) const {
        return (minX <= o.maxX) & (o.minX <= maxX) & (minZ <= o.maxZ) & (o.minZ <= maxZ);
    }
};

struct Separation {
    float distance;  // negative: penetration depth
    float nx, nz;    // from a to b
    float px, pz;    // contact point
};

// Two shapes (a the lower index) whose boxes came within the pair margin.
struct Pair {
    uint32_t a, b;
    bool trigger;
    Pair() {}
    Pair(uint32_t a_, uint32_t b_, bool trigger_) : a(a_), b(b_), trigger(trigger_) {}
};

// The solver's compact copy of a solid pair: slots in the solver's bodies (the last slot stands
// for "no body": fixed, weight 0), offsets, and for two circles the sum of the radii. The
// four-wide passes read the first four and the next four fields as rows.
struct SolverPair {
    SolverPair() {}
    uint32_t bodyA, bodyB;
    float offsetAx, offsetAz, offsetBx, offsetBz;
    float radiusSum;
    uint32_t pair : 28;
    uint32_t reports : 1;  // one of the shapes reports collision begins: its contact is followed
    uint32_t circles : 1;
    uint32_t touching : 1;
    uint32_t near : 1;  // after the first pass, within the pair margin: solved further
};

// A body as the pair search and the solver read it (x and z first, then the velocity).
struct SolverBody {
    float x, z, vx, vz, inverseMass, y;
    uint32_t level;
};

}  // namespace engine::physics_step
