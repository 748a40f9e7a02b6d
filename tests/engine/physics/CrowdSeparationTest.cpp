#include "engine/physics/CrowdSeparation.h"

#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr float kDt = 0.02f;
constexpr int kCrowd = 3, kOther = 4;

PhysicsShapeDef Circle(float r, int layer, bool trigger = false) {
    PhysicsShapeDef s;
    s.kind = ColliderKind::Sphere;
    s.radius = r;
    s.layer = layer;
    s.isTrigger = trigger;
    s.reportsCollisions = true;
    return s;
}

PhysicsBodyDef Body(glm::vec3 p, BodyType type = BodyType::Dynamic) {
    PhysicsBodyDef d;
    d.type = type;
    d.position = p;
    d.useGravity = false;
    return d;
}

// The deepest overlap between any two of `bodies` (radius r each) over the sum of the radii.
float DeepestOverlap(const PhysicsWorld& w, const std::vector<PhysicsBodyId>& bodies, float r) {
    float deepest = 0.0f;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const glm::vec3 a = w.BodyPosition(bodies[i]);
        for (size_t j = i + 1; j < bodies.size(); ++j) {
            const glm::vec3 b = w.BodyPosition(bodies[j]);
            const float d = std::hypot(b.x - a.x, b.z - a.z);
            deepest = std::max(deepest, (2.0f * r - d) / (2.0f * r));
        }
    }
    return deepest;
}

// A packed square of crowd members (layer kCrowd) walking towards the origin each step, where a
// fixed post of another layer stands; they walk by MovePosition, as the game's enemies do.
struct PressingCrowd {
    PhysicsWorld world;
    std::vector<PhysicsBodyId> bodies;
    static constexpr float kRadius = 0.4f, kSpeed = 3.0f;

    explicit PressingCrowd(int side, bool crowdRule) {
        if (crowdRule) world.SetCrowdLayer(kCrowd);
        world.CreateShape({}, Circle(1.0f, kOther));  // the post
        for (int i = 0; i < side; ++i) {
            for (int k = 0; k < side; ++k) {
                const glm::vec3 p{(float(i) - side / 2.0f) * 0.7f + 3.0f, 0.0f,
                                  (float(k) - side / 2.0f) * 0.7f};
                bodies.push_back(world.CreateBody(Body(p)));
                world.CreateShape(bodies.back(), Circle(kRadius, kCrowd));
            }
        }
    }
    void Walk(int steps) {
        for (int s = 0; s < steps; ++s) {
            for (const PhysicsBodyId b : bodies) {
                const glm::vec3 p = world.BodyPosition(b);
                const float d = std::hypot(p.x, p.z);
                const glm::vec3 next = d > 1e-3f ? p - glm::vec3(p.x, 0, p.z) * (kSpeed * kDt / d) : p;
                world.MovePosition(b, next);
            }
            world.Step(kDt);
            world.ClearEvents();
        }
    }
};

}  // namespace

TEST(CrowdSeparation, PushesAPairApartByItsShareOfTheInverseMass) {
    // Two members overlapping by 0.2: an equal pair moves 0.1 each; against an immovable member
    // (inverse mass 0) the movable one takes all of it.
    struct Case {
        float wA, wB, expectA, expectB;
    };
    for (const Case c :
         {Case{1.0f, 1.0f, -0.1f, 1.1f}, Case{0.0f, 1.0f, 0.0f, 1.2f}, Case{1.0f, 3.0f, -0.05f, 1.15f}}) {
        CrowdSeparation crowd;
        crowd.SetPasses(1);
        crowd.Set(7, 0, 0.0f, 0.0f, 0.6f);
        crowd.Set(9, 1, 0.0f, 0.0f, 0.6f);
        std::vector<physics_step::SolverBody> bodies = {{0.0f, 0.0f, 0, 0, c.wA, 0, 0},
                                                        {1.0f, 0.0f, 0, 0, c.wB, 0, 0}};
        crowd.Separate(bodies);
        EXPECT_NEAR(bodies[0].x, c.expectA, 1e-5f) << c.wA << " " << c.wB;
        EXPECT_NEAR(bodies[1].x, c.expectB, 1e-5f) << c.wA << " " << c.wB;
        EXPECT_EQ(bodies[0].z, 0.0f);
        EXPECT_EQ(crowd.Overlaps(), 1u);
        EXPECT_NEAR(crowd.MeanOverlapRatio(), 0.2f / 1.2f, 1e-5f);
    }
}

TEST(CrowdSeparation, MembersComeAndGoAndAWideOneMeetsTheSmallOnes) {
    CrowdSeparation crowd;
    crowd.SetPasses(1);
    // A heap of small members on one point spreads out; a wide one (a boss) among them is met
    // through its range, not by widening every cell.
    std::vector<physics_step::SolverBody> bodies;
    for (uint32_t i = 0; i < 20; ++i) {
        bodies.push_back({5.0f, 5.0f, 0, 0, 1.0f, 0, 0});
        crowd.Set(i, i, 0.0f, 0.0f, 0.4f);
    }
    bodies.push_back({7.0f, 5.0f, 0, 0, 1.0f, 0, 0});
    crowd.Set(20, 20, 0.0f, 0.0f, 2.5f);
    crowd.Remove(3);
    crowd.Remove(3);  // twice changes nothing
    EXPECT_EQ(crowd.MemberCount(), 20u);
    EXPECT_FALSE(crowd.Contains(3));
    crowd.Separate(bodies);
    EXPECT_EQ(bodies[3].x, 5.0f);  // no longer a member: not moved
    int moved = 0;
    for (uint32_t i = 0; i < 20; ++i) moved += i != 3 && (bodies[i].x != 5.0f || bodies[i].z != 5.0f);
    EXPECT_EQ(moved, 19);
    EXPECT_NE(bodies[20].x, 7.0f);  // the wide member was pushed by the heap it covers
    crowd.Clear();
    EXPECT_EQ(crowd.MemberCount(), 0u);
}

TEST(CrowdSeparation, APressingCrowdStaysApartAboutAsWellAsTheSolverKeepsIt) {
    // 400 members pressing on a post for four seconds: with the crowd rule they overlap a little
    // more than through the solver, but no pair sinks far into another, and none into the post.
    PressingCrowd solved(20, false), soft(20, true);
    solved.Walk(200);
    soft.Walk(200);
    const float solverDeepest = DeepestOverlap(solved.world, solved.bodies, PressingCrowd::kRadius);
    const float softDeepest = DeepestOverlap(soft.world, soft.bodies, PressingCrowd::kRadius);
    EXPECT_LT(softDeepest, 0.35f) << "solver " << solverDeepest;
    for (const PhysicsBodyId b : soft.bodies) {
        const glm::vec3 p = soft.world.BodyPosition(b);
        EXPECT_GT(std::hypot(p.x, p.z), 1.0f + PressingCrowd::kRadius - 0.05f);
    }
    // The crowd's own pairs never reach the pair finder: only those with the post do.
    EXPECT_LT(soft.world.SolidPairCount(), 60u);
    EXPECT_GT(solved.world.SolidPairCount(), 400u);
    EXPECT_EQ(soft.world.Crowd().MemberCount(), 400u);
}

TEST(PhysicsWorld, CrowdLayerMeetsOtherLayersAsBeforeAndItsOwnOnlyThroughTheCrowd) {
    PhysicsWorld world;
    world.IgnoreLayerCollision(kCrowd, kCrowd, false);
    world.SetCrowdLayer(kCrowd);
    EXPECT_FALSE(world.GetIgnoreLayerCollision(kCrowd, kCrowd));  // the game's own rule is kept aside
    const PhysicsBodyId a = world.CreateBody(Body({0, 0, 0}));
    const PhysicsBodyId b = world.CreateBody(Body({0.5f, 0, 0}));
    world.CreateShape(a, Circle(0.4f, kCrowd));
    world.CreateShape(b, Circle(0.4f, kCrowd));
    // A hero's body and a sensor of another layer still meet the members through pairs: the
    // hero is blocked, the sensor sees them.
    const PhysicsBodyId hero = world.CreateBody(Body({0, 0, -0.7f}));
    world.CreateShape(hero, Circle(0.4f, kOther));
    const PhysicsBodyId sensor = world.CreateBody(Body({0.25f, 0, 3}, BodyType::Kinematic));
    world.CreateShape(sensor, Circle(3.5f, kOther, true));
    world.Step(kDt);
    int enters = 0, collisions = 0;
    for (const PhysicsEvent& e : world.Events()) {
        enters += e.type == PhysicsEventType::TriggerEnter;
        if (e.type == PhysicsEventType::CollisionEnter) {
            ++collisions;
            EXPECT_TRUE(e.a.index == 2 || e.b.index == 2);  // only with the hero's shape
        }
    }
    EXPECT_EQ(enters, 3);  // the sensor meets both members and the hero
    EXPECT_GE(collisions, 1);
    EXPECT_EQ(world.Crowd().MemberCount(), 2u);
    const float apart = world.BodyPosition(b).x - world.BodyPosition(a).x;
    EXPECT_GT(apart, 0.75f);  // pushed (nearly) out of each other in one step
    const glm::vec3 fromHero = world.BodyPosition(a) - world.BodyPosition(hero);
    EXPECT_GT(std::hypot(fromHero.x, fromHero.z), 0.7f);

    // Off again: the layer meets itself through the solver, and the game's rule is back.
    world.SetCrowdLayer(-1);
    EXPECT_EQ(world.Crowd().MemberCount(), 0u);
    EXPECT_FALSE(world.GetIgnoreLayerCollision(kCrowd, kCrowd));
    world.SetBodyPosition(b, world.BodyPosition(a) + glm::vec3(0.3f, 0, 0));
    world.Step(kDt);
    EXPECT_GT(world.SolidPairCount(), 1u);
}
