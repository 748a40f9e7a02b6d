#pragma once
// The crowd every physics benchmark steps: N enemies steered at a hero walking a circle, stepped
// at 0.02 s until packed around it. Each enemy has a solid circle (radius 0.4) and a trigger
// (radius 0.6); the hero is kinematic with a solid circle and a trigger of radius 2.5. Shared by
// physics_bench (ours and Box2D 2.4.1) and physics_v3_bench (ours and Box2D v3.1), which cannot
// live in one executable as both Box2D versions use the same names.
#include "engine/physics/PhysicsWorld.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace crowd {

constexpr float kDt = 0.02f;
constexpr float kEnemyRadius = 0.4f, kEnemySense = 0.6f, kHeroRadius = 0.6f, kHeroSense = 2.5f;
constexpr float kEnemySpeed = 3.0f;
constexpr int kWarmUpSteps = 150;

enum Layer { kEnemy = 0, kEnemySenseLayer = 1, kPlayer = 2 };

// The hero walks a circle of radius 6 at 1.5 units per second.
inline glm::vec2 HeroAt(int step) {
    const float t = float(step) * kDt * (1.5f / 6.0f);
    return {6.0f * std::cos(t), 6.0f * std::sin(t)};
}

// Start positions: a loose hexagonal patch about the packed size of the crowd, jittered.
inline std::vector<glm::vec2> StartPositions(int n) {
    std::vector<glm::vec2> out;
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> jitter(-0.1f, 0.1f);
    const float spacing = 1.0f;
    const float radius = std::sqrt(float(n) * spacing * spacing * 0.866f / 3.14159f) + 2.0f;
    const glm::vec2 hero = HeroAt(0);
    for (int row = -int(radius / (spacing * 0.866f)) - 1; int(out.size()) < n; ++row) {
        for (float x = -radius; x <= radius && int(out.size()) < n; x += spacing) {
            const glm::vec2 p{x + (row & 1) * spacing * 0.5f + jitter(rng),
                              row * spacing * 0.866f + jitter(rng)};
            if (glm::length(p) < kHeroRadius + kEnemyRadius + 0.2f) continue;
            out.push_back(hero + p);
        }
    }
    return out;
}

// The velocity that steers an enemy at `p` toward the hero at `h`.
inline glm::vec2 Steer(glm::vec2 p, glm::vec2 h) {
    glm::vec2 d = h - p;
    const float len = glm::length(d);
    return len > 1e-4f ? d * (kEnemySpeed / len) : glm::vec2(0.0f);
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The crowd in our PhysicsWorld.
struct OurScene {
    engine::PhysicsWorld world;
    engine::PhysicsBodyId hero;
    std::vector<engine::PhysicsBodyId> enemies;
    int step = 0;
    long enters = 0, exits = 0;
    size_t collisionsLastStep = 0;

    explicit OurScene(int n) {
        using namespace engine;
        world.IgnoreLayerCollision(kEnemySenseLayer, kEnemySenseLayer);
        world.IgnoreLayerCollision(kEnemySenseLayer, kEnemy);
        PhysicsBodyDef hd;
        hd.type = BodyType::Kinematic;
        const glm::vec2 h = HeroAt(0);
        hd.position = {h.x, 0, h.y};
        hero = world.CreateBody(hd);
        PhysicsShapeDef s;
        s.radius = kHeroRadius;
        s.layer = kPlayer;
        world.CreateShape(hero, s);
        s.radius = kHeroSense;
        s.isTrigger = true;
        world.CreateShape(hero, s);
        for (const glm::vec2& p : StartPositions(n)) {
            PhysicsBodyDef d;
            d.position = {p.x, 0, p.y};
            d.useGravity = false;
            const PhysicsBodyId b = world.CreateBody(d);
            PhysicsShapeDef body;
            body.kind = ColliderKind::Capsule;
            body.radius = kEnemyRadius;
            body.height = 2.0f;
            body.offset = {0, 1, 0};
            body.layer = kEnemy;
            world.CreateShape(b, body);
            PhysicsShapeDef sense;
            sense.radius = kEnemySense;
            sense.offset = {0, 0.5f, 0};
            sense.isTrigger = true;
            sense.layer = kEnemySenseLayer;
            world.CreateShape(b, sense);
            enemies.push_back(b);
        }
        for (int i = 0; i < kWarmUpSteps; ++i) Step();
        enters = exits = 0;
    }

    void Step() {
        const glm::vec2 h = HeroAt(++step);
        world.MovePosition(hero, {h.x, 0, h.y});
        for (engine::PhysicsBodyId e : enemies) {
            const glm::vec3 p = world.BodyPosition(e);
            const glm::vec2 v = Steer({p.x, p.z}, h);
            world.SetBodyVelocity(e, {v.x, 0, v.y});
        }
        world.Step(kDt);
        collisionsLastStep = 0;
        for (const engine::PhysicsEvent& ev : world.Events()) {
            collisionsLastStep += ev.type == engine::PhysicsEventType::CollisionEnter;
            enters += ev.type == engine::PhysicsEventType::TriggerEnter;
            exits += ev.type == engine::PhysicsEventType::TriggerExit;
        }
        world.ClearEvents();
    }
};

}  // namespace crowd
