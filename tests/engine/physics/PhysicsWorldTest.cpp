/*
 * Runs PhysicsWorld on its own, with no components around it, and holds its results against
 * hand-worked numbers, brute-force answers or a second world. A test creates bodies, hangs shapes
 * on them (an empty body id makes a static shape placed by its offset), calls Step with one fixed
 * time, then reads positions, contacts and the event list. Tests clear that list before the phase
 * whose events they count, since older events would be counted too. QueryReference recomputes
 * overlaps and rays from the shape definitions, while TwinWorlds steps a world with a kept pair
 * list beside one that rebuilds it. Random scenes use fixed seeds, so a failure repeats and two
 * runs can be compared exactly.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <utility>

using namespace engine;

namespace {

// Expected step numbers, distances and speeds below are worked out for this step length, so
// changing it shifts them: at 5 units/s a body covers 0.1 per step.
constexpr float kDt = 0.02f;

// Gravity is off unless asked for, so a body keeps the height a test gave it and moves only by its
// velocity, forces and pushes. Mass stays at the default, which the mass-sharing test counts on
// being 1.
PhysicsBodyDef Dynamic(glm::vec3 p, bool gravity = false) {
    PhysicsBodyDef d;
    d.type = BodyType::Dynamic;
    d.position = p;
    d.useGravity = gravity;
    return d;
}

// For bodies that push others but are themselves expected to stay put under forces and solid
// contacts.
PhysicsBodyDef Kinematic(glm::vec3 p) {
    PhysicsBodyDef d;
    d.type = BodyType::Kinematic;
    d.position = p;
    return d;
}

// Seen from above this is a disc, but it also reaches its radius up and down, so two of them at
// the same x and z still miss each other when their heights are far enough apart.
PhysicsShapeDef Circle(float r, bool trigger = false, int layer = 0) {
    PhysicsShapeDef s;
    s.kind = ColliderKind::Sphere;
    s.radius = r;
    s.isTrigger = trigger;
    s.layer = layer;
    return s;
}

// Counts over everything in the event list, so events of several steps add up unless the list was
// cleared in between.
int CountEvents(const PhysicsWorld& w, PhysicsEventType type) {
    int n = 0;
    for (const PhysicsEvent& e : w.Events()) n += e.type == type;
    return n;
}

}  // namespace

// After step n (0-based) the mover stands at x = -5 + 0.1 * (n + 1), which gives the expected step
// numbers below.
TEST(PhysicsWorld, TriggerEnterAndExitOncePerContact) {
    PhysicsWorld world;
    // The zone is created before the mover's shape and so has the lower index; the check that it
    // is named first in each event relies on this.
    const PhysicsShapeId zone = world.CreateShape({}, [] {
        PhysicsShapeDef s = Circle(1.0f, true);
        s.offset = {0, 0, 0};
        return s;
    }());
    const PhysicsBodyId mover = world.CreateBody(Dynamic({-5, 0, 0}));
    const PhysicsShapeId moverShape = world.CreateShape(mover, Circle(0.5f));
    world.SetBodyVelocity(mover, {5, 0, 0});  // 0.1 per step: crosses the zone in ~30 steps

    std::vector<int> enterSteps, exitSteps;
    for (int step = 0; step < 200; ++step) {
        // By now the mover has reached x = 5, well clear of the zone. Turning round gives a second
        // crossing, entering near step 134 and leaving near step 165, inside the 200 steps.
        if (step == 100) world.SetBodyVelocity(mover, {-5, 0, 0});  // come back through
        world.Step(kDt);
        for (const PhysicsEvent& e : world.Events()) {
            // The pair is reported once, lower index first, with both shapes named.
            EXPECT_EQ(e.a, zone);
            EXPECT_EQ(e.b, moverShape);
            if (e.type == PhysicsEventType::TriggerEnter) enterSteps.push_back(step);
            if (e.type == PhysicsEventType::TriggerExit) exitSteps.push_back(step);
            EXPECT_NE(e.type, PhysicsEventType::CollisionEnter);
        }
        // Without clearing, an event would be seen again at the next step and recorded under the
        // wrong step number.
        world.ClearEvents();
    }
    // These stop the test on a wrong count, because the lines below index both entries.
    ASSERT_EQ(enterSteps.size(), 2u);
    ASSERT_EQ(exitSteps.size(), 2u);
    // Enters when the gap closes: x + 0.5 >= -1 at x = -1.5 (step 34, 0-based).
    EXPECT_NEAR(enterSteps[0], 34, 1);
    // At step 64 the mover is at x = 1.5 and the circles just touch; at step 65 it is at 1.6 and
    // clear. Rounding may decide the touching step either way, hence the tolerance of one step.
    EXPECT_NEAR(exitSteps[0], 65, 1);
    EXPECT_LT(enterSteps[0], exitSteps[0]);
    EXPECT_LT(exitSteps[0], enterSteps[1]);
    EXPECT_LT(enterSteps[1], exitSteps[1]);
}

// The body rests 0.5 from the centre of a zone of radius 2, deep inside it, so the contact can end
// only through the removal being tested and not by movement.
TEST(PhysicsWorld, RemovingOrDisablingWhileTouchingDeliversExitOnce) {
    for (const char* how : {"destroy shape", "disable shape", "destroy body then shape"}) {
        SCOPED_TRACE(how);
        PhysicsWorld world;
        const PhysicsShapeId zone = world.CreateShape({}, Circle(2.0f, true));
        const PhysicsBodyId body = world.CreateBody(Dynamic({0.5f, 0, 0}));
        const PhysicsShapeId shape = world.CreateShape(body, Circle(0.5f));
        world.Step(kDt);
        ASSERT_EQ(CountEvents(world, PhysicsEventType::TriggerEnter), 1);
        // Drops the enter, so that Events()[0] further down is the exit.
        world.ClearEvents();

        const std::string mode = how;
        if (mode == "destroy shape") {
            world.DestroyShape(shape);
        } else if (mode == "disable shape") {
            world.SetShapeEnabled(shape, false);
        } else {
            world.DestroyBody(body);  // the shape stays, static now: static-static pairs end
            // This way gets one step before the exit is looked for; the other two are checked with
            // no step in between.
            world.Step(kDt);
        }
        // The exit is there at once (before any further step) for removal and disabling.
        ASSERT_EQ(CountEvents(world, PhysicsEventType::TriggerExit), 1);
        EXPECT_EQ(world.Events()[0].a, zone);
        EXPECT_EQ(world.Events()[0].b, shape);
        world.ClearEvents();
        // Further steps must not raise the exit again, and the contact count shows that no trace
        // of the pair is kept.
        for (int i = 0; i < 5; ++i) world.Step(kDt);
        EXPECT_TRUE(world.Events().empty());
        EXPECT_EQ(world.ContactCount(), 0u);

        if (mode == "disable shape") {
            // A disabled shape keeps its handle and its place on the body. Since it still lies in
            // the zone, enabling it must begin a new contact at the next step.
            world.SetShapeEnabled(shape, true);
            world.Step(kDt);
            EXPECT_EQ(CountEvents(world, PhysicsEventType::TriggerEnter), 1);
        }
    }
}

TEST(PhysicsWorld, LayerMatrixFiltersTriggersAndSolids) {
    struct Case {
        int layerA, layerB;
        bool ignore;
        bool expectContact;
    };
    // 3/7 and 7/3 show that the order of the two layers does not matter; 31/31 covers both the top
    // bit of a 32-bit layer mask and a layer set against itself.
    const Case cases[] = {
        {0, 0, false, true}, {3, 7, false, true},   {3, 7, true, false},
        {7, 3, true, false}, {31, 31, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layerA << "/" << c.layerB << " ignore=" << c.ignore);
        for (bool trigger : {true, false}) {
            PhysicsWorld world;
            // Also called with false for the pairs that should meet, which must leave them
            // meeting.
            world.IgnoreLayerCollision(c.layerA, c.layerB, c.ignore);
            EXPECT_EQ(world.GetIgnoreLayerCollision(c.layerB, c.layerA), c.ignore);  // symmetric
            const PhysicsBodyId a = world.CreateBody(Dynamic({0, 0, 0}));
            world.CreateShape(a, Circle(0.5f, trigger, c.layerA));
            // Centres 0.6 apart with radii adding up to 1.0 overlap by 0.4. Two equal dynamic
            // bodies must share that push, which brings the gap to 1.0 when the pair is solid and
            // not ignored.
            const PhysicsBodyId b = world.CreateBody(Dynamic({0.6f, 0, 0}));
            world.CreateShape(b, Circle(0.5f, false, c.layerB));
            world.Step(kDt);
            const auto type = trigger ? PhysicsEventType::TriggerEnter : PhysicsEventType::CollisionEnter;
            EXPECT_EQ(CountEvents(world, type), c.expectContact ? 1 : 0);
            const float gap = glm::length(world.BodyPosition(b) - world.BodyPosition(a));
            if (!trigger && c.expectContact)
                EXPECT_NEAR(gap, 1.0f, 1e-3f);  // pushed apart to touching
            else
                EXPECT_NEAR(gap, 0.6f, 1e-5f);  // triggers and ignored pairs pass through
        }
    }
    PhysicsWorld world;
    world.IgnoreLayerCollision(2, 2, true);
    // The pair names one layer twice, so setting and clearing work on the same entry, and clearing
    // must still undo it.
    world.IgnoreLayerCollision(2, 2, false);  // re-enabling clears it
    EXPECT_FALSE(world.GetIgnoreLayerCollision(2, 2));
    world.IgnoreLayerCollision(40, 2, true);  // out of range: refused
    EXPECT_FALSE(world.GetIgnoreLayerCollision(40, 2));
}

// Circle a sits at x = 0 and b at 0.8 with radii of 0.5, so they overlap by 1.0 - 0.8 = 0.2, and
// one step must remove all of it.
TEST(PhysicsWorld, SeparationSharesByMassAndNeverMovesKinematicOrStatic) {
    struct Case {
        const char* name;
        BodyType typeB;  // body a is dynamic, mass 1
        float massB;
        bool staticB;
        float expectMoveA, expectMoveB;  // overlap 0.2 split
    };
    // Each body's share is its inverse mass over the sum of both. With masses 1 and 3, a takes 1 /
    // (1 + 1/3) = 0.75 of 0.2, which is 0.15, and b the remaining 0.05. A kinematic or static b
    // counts as inverse mass 0, leaving the whole 0.2 to a.
    const Case cases[] = {
        {"equal dynamic", BodyType::Dynamic, 1.0f, false, 0.1f, 0.1f},
        {"heavier b", BodyType::Dynamic, 3.0f, false, 0.15f, 0.05f},
        {"kinematic b", BodyType::Kinematic, 1.0f, false, 0.2f, 0.0f},
        {"static b", BodyType::Dynamic, 1.0f, true, 0.2f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        const PhysicsBodyId a = world.CreateBody(Dynamic({0, 0, 0}));
        world.CreateShape(a, Circle(0.5f));
        PhysicsBodyId b;
        PhysicsShapeId sb;
        // A static shape has no body to place it, so the 0.8 goes into its offset.
        if (c.staticB) {
            PhysicsShapeDef def = Circle(0.5f);
            def.offset = {0.8f, 0, 0};
            sb = world.CreateShape({}, def);
        } else {
            PhysicsBodyDef bd =
                c.typeB == BodyType::Dynamic ? Dynamic({0.8f, 0, 0}) : Kinematic({0.8f, 0, 0});
            bd.mass = c.massB;
            b = world.CreateBody(bd);
            sb = world.CreateShape(b, Circle(0.5f));
        }
        world.Step(kDt);
        // a lies on the left and is pushed towards -x. b is read through its shape's centre, which
        // works with and without a body.
        EXPECT_NEAR(world.BodyPosition(a).x, -c.expectMoveA, 1e-4f);
        EXPECT_NEAR(world.ShapeCenter(sb).x, 0.8f + c.expectMoveB, 1e-4f);
        EXPECT_EQ(CountEvents(world, PhysicsEventType::CollisionEnter), 1);
        // A resting contact is not reported again.
        world.ClearEvents();
        // The push leaves the circles right at touching, where rounding could end and begin the
        // contact again; ten more steps must show no second begin.
        for (int i = 0; i < 10; ++i) world.Step(kDt);
        EXPECT_EQ(CountEvents(world, PhysicsEventType::CollisionEnter), 0);
    }
    // Kinematic against kinematic or static: no push and no collision event.
    PhysicsWorld world;
    // Both circles share one centre, the deepest overlap they can have, and still nothing may be
    // pushed or reported.
    const PhysicsBodyId k = world.CreateBody(Kinematic({0, 0, 0}));
    world.CreateShape(k, Circle(0.5f));
    world.CreateShape({}, Circle(0.5f));
    world.Step(kDt);
    EXPECT_TRUE(world.Events().empty());
    EXPECT_EQ(world.BodyPosition(k), glm::vec3(0.0f));
}

// The scene lives in a lambda that builds its own world, so it can be run twice and the outputs
// compared.
TEST(PhysicsWorld, CrowdPacksAroundKinematicHeroWithoutOverlap) {
    // Enemies steered at a hero that walks slowly; after the crowd forms, no two bodies
    // overlap by more than a few percent of a radius and nobody is inside the hero.
    auto run = [](std::vector<glm::vec3>& finalPositions, std::vector<PhysicsEvent>& allEvents) {
        PhysicsWorld world;
        const float r = 0.4f, heroR = 0.8f;
        const PhysicsBodyId hero = world.CreateBody(Kinematic({0, 0, 0}));
        world.CreateShape(hero, Circle(heroR));
        // A wide sensor on the hero. As a trigger it pushes nobody, but enemies reaching it add
        // enter events to the list that the replay check compares.
        world.CreateShape(hero, Circle(2.5f, true, 1));
        std::vector<PhysicsBodyId> enemies;
        // A fixed seed gives both runs the same starting places.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-12.0f, 12.0f);
        for (int i = 0; i < 300; ++i) {
            const PhysicsBodyId e = world.CreateBody(Dynamic({u(rng), 0, u(rng)}));
            world.CreateShape(e, Circle(r));
            enemies.push_back(e);
        }
        glm::vec3 heroPos{0.0f};
        for (int step = 0; step < 600; ++step) {
            // The hero advances 0.01 per step, 6 units over the run. The target is set before
            // Step, which carries the body there; adding it up here in float gives the very value
            // compared after the loop.
            heroPos.x += 0.5f * kDt;
            world.MovePosition(hero, heroPos);
            for (PhysicsBodyId e : enemies) {
                glm::vec3 d = heroPos - world.BodyPosition(e);
                d.y = 0;
                const float len = glm::length(d);
                // The heading is worked out afresh each step, because the hero walks on and pushes
                // shift the enemies. An enemy exactly on the hero's position has no direction, so
                // it gets zero velocity instead of a division by zero.
                world.SetBodyVelocity(e, len > 1e-4f ? d / len * 3.0f : glm::vec3(0.0f));
            }
            world.Step(kDt);
            allEvents.insert(allEvents.end(), world.Events().begin(), world.Events().end());
            world.ClearEvents();
        }
        // The crowd has been pressing on the hero for 600 steps; it must still stand exactly where
        // it was sent and not be shoved sideways.
        EXPECT_NEAR(world.BodyPosition(hero).x, heroPos.x, 1e-5f);
        EXPECT_EQ(world.BodyPosition(hero).z, 0.0f);
        float worstPair = 0, worstHero = 0, nearHero = 0, overlapSum = 0;
        int touching = 0;
        for (size_t i = 0; i < enemies.size(); ++i) {
            const glm::vec3 pi = world.BodyPosition(enemies[i]);
            finalPositions.push_back(pi);
            // Positive when an enemy is inside the hero. The running maximum starts at 0, so
            // enemies standing clear do not count.
            worstHero = std::max(worstHero, heroR + r - glm::length(pi - heroPos));
            nearHero += glm::length(pi - heroPos) < 11.0f ? 1.0f : 0.0f;
            for (size_t j = i + 1; j < enemies.size(); ++j) {
                const float overlap = 2 * r - glm::length(pi - world.BodyPosition(enemies[j]));
                worstPair = std::max(worstPair, overlap);
                // Neighbours up to 0.02 apart count as touching, since a solved pair may end a
                // hair open: with radius 0.4 that is any distance below 0.82. Only real overlap is
                // added to the sum, so such gaps enter the average as 0.
                if (overlap > -0.02f) {
                    ++touching;
                    overlapSum += std::max(0.0f, overlap);
                }
            }
        }
        // The crowd keeps pressing in every step; what is left after a step is a sliver.
        EXPECT_LT(worstPair, 0.25f * r);
        EXPECT_LT(worstHero, 0.25f * r);
        EXPECT_GT(touching, 300);  // packed: most bodies touch two or more others
        // The average over touching pairs must stay below 0.012, so a few deep pairs are tolerated
        // but a generally squashed crowd is not.
        EXPECT_LT(overlapSum / float(touching), 0.03f * r);
        // Packed: 300 discs of radius 0.4 fill a disc of radius ~8 (loosely ~9) around the hero.
        EXPECT_GT(nearHero, 0.95f * float(enemies.size()));
    };
    std::vector<glm::vec3> first, second;
    std::vector<PhysicsEvent> firstEvents, secondEvents;
    run(first, firstEvents);
    run(second, secondEvents);
    // Same inputs, same result: positions and event order replay exactly.
    ASSERT_EQ(first.size(), second.size());
    // Compared without tolerance on purpose: any dependence on addresses, timing or leftover state
    // would show as a difference in some last digit.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]);
    ASSERT_EQ(firstEvents.size(), secondEvents.size());
    for (size_t i = 0; i < firstEvents.size(); ++i) {
        EXPECT_EQ(firstEvents[i].type, secondEvents[i].type);
        EXPECT_EQ(firstEvents[i].a, secondEvents[i].a);
        EXPECT_EQ(firstEvents[i].b, secondEvents[i].b);
    }
}

// The bodies here have no shapes, so nothing can touch and a velocity changes only through forces
// and damping.
TEST(PhysicsWorld, ForceModesAndDamping) {
    struct Case {
        ForceMode mode;
        glm::vec3 force;
        float mass;
        bool stepFirst;  // Force and Acceleration act during the step
        glm::vec3 expectVelocity;
    };
    // With mass 2, an impulse of 4 gives 4 / 2 = 2 and a velocity change of 4 gives 4 whatever the
    // mass. Over one step of 0.02, a force of 100 gives 100 / 2 * 0.02 = 1 and an acceleration of
    // 100 gives 2.
    const Case cases[] = {
        {ForceMode::Impulse, {4, 0, 2}, 2.0f, false, {2, 0, 1}},
        {ForceMode::VelocityChange, {4, 0, 2}, 2.0f, false, {4, 0, 2}},
        {ForceMode::Force, {100, 0, 0}, 2.0f, true, {100 / 2.0f * kDt, 0, 0}},
        {ForceMode::Acceleration, {100, 0, 0}, 2.0f, true, {100 * kDt, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        PhysicsWorld world;
        PhysicsBodyDef def = Dynamic({0, 0, 0});
        def.mass = c.mass;
        const PhysicsBodyId b = world.CreateBody(def);
        world.AddForce(b, c.force, c.mode);
        // Impulse and VelocityChange are read with no step at all, which shows that they act at
        // once.
        if (c.stepFirst) world.Step(kDt);
        const glm::vec3 v = world.BodyVelocity(b);
        EXPECT_NEAR(v.x, c.expectVelocity.x, 1e-5f);
        EXPECT_NEAR(v.z, c.expectVelocity.z, 1e-5f);
        // Continuous modes do not carry over into the following step.
        world.Step(kDt);
        // A force kept for a second step would double the speed, for example from 1 to 2.
        EXPECT_NEAR(world.BodyVelocity(b).x, c.expectVelocity.x, 1e-5f);

        // Kinematic bodies ignore forces.
        const PhysicsBodyId k = world.CreateBody(Kinematic({0, 0, 0}));
        world.AddForce(k, c.force, c.mode);
        world.Step(kDt);
        EXPECT_EQ(world.BodyVelocity(k), glm::vec3(0.0f));
    }

    // Damping: each step divides the velocity by (1 + drag * dt).
    PhysicsWorld world;
    PhysicsBodyDef def = Dynamic({0, 0, 0});
    // Damping of 2 with a step of 0.02 divides the speed by 1.04 each step.
    def.linearDamping = 2.0f;
    def.velocity = {10, 0, 0};
    const PhysicsBodyId b = world.CreateBody(def);
    float expectX = 0, expectV = 10;
    for (int i = 0; i < 50; ++i) {
        world.Step(kDt);
        // The speed is damped first and the damped speed then moves the body, and the expected
        // position depends on that order: the first step gives 10 / 1.04 = 9.615 and a move of
        // 0.192, not 0.2.
        expectV /= 1.0f + 2.0f * kDt;
        expectX += expectV * kDt;
    }
    EXPECT_NEAR(world.BodyVelocity(b).x, expectV, 1e-3f);
    EXPECT_NEAR(world.BodyPosition(b).x, expectX, 1e-3f);
    // Fifty steps make one second. Exact decay would leave 10 * e^-2 = 1.35, the stepwise division
    // leaves about 1.41, and the bound is 1.49.
    EXPECT_LT(world.BodyVelocity(b).x, 10 * std::exp(-2.0f) * 1.1f);
}

TEST(PhysicsWorld, KickedBodyRisesFallsAndLandsOnTheGround) {
    PhysicsWorld world;
    // No ground shape is created, so the stop at y = 0 tested here is the world's own. The gem's
    // only shape is a trigger, which holds nothing up.
    const PhysicsBodyId gem = world.CreateBody(Dynamic({0, 0, 0}, true));
    world.CreateShape(gem, Circle(0.3f, true));
    // An upward kick given as an acceleration for one step: 350 * 0.02 = 7 units/s.
    world.AddForce(gem, {0, 350, 3 * 350}, ForceMode::Acceleration);
    float peak = 0;
    int landedStep = -1;
    for (int step = 0; step < 150; ++step) {
        world.Step(kDt);
        const glm::vec3 p = world.BodyPosition(gem);
        EXPECT_GE(p.y, 0.0f);
        peak = std::max(peak, p.y);
        // Step 0 is left out so that a gem which has not yet risen is not taken for a landed one.
        // The comparison is exact because landing must put the height at 0 itself, not near it.
        if (landedStep < 0 && step > 0 && p.y == 0.0f) landedStep = step;
    }
    // v0 = 7 - 9.81 * 0.02 after the first step; peak about v0^2 / 2g = 2.5 m.
    EXPECT_NEAR(peak, 2.35f, 0.15f);
    // Up and down takes 2 * 7 / 9.81 = 1.43 s, around step 71; the tolerance covers three steps.
    EXPECT_NEAR(landedStep * kDt, 2 * 7.0f / 9.81f, 0.06f);
    EXPECT_EQ(world.BodyPosition(gem).y, 0.0f);
    EXPECT_EQ(world.BodyVelocity(gem).y, 0.0f);
    // It keeps its horizontal speed on the ground (no damping set).
    EXPECT_NEAR(world.BodyVelocity(gem).z, 3 * 350 * kDt, 1e-3f);

    // A body without gravity stays at its height.
    const PhysicsBodyId floating = world.CreateBody(Dynamic({0, 2, 0}, false));
    world.Step(kDt);
    EXPECT_EQ(world.BodyPosition(floating).y, 2.0f);
}

TEST(PhysicsWorld, HeightSeparatesShapesThatShareTheGroundPosition) {
    PhysicsWorld world;
    // This sphere spans y 4.5 to 5.5, far above the capsule's top at 2, although both stand at x =
    // 0, z = 0.
    const PhysicsBodyId high = world.CreateBody(Dynamic({0, 5, 0}));
    world.CreateShape(high, Circle(0.5f, true));
    const PhysicsBodyId low = world.CreateBody(Dynamic({0, 0, 0}));
    PhysicsShapeDef capsule = Circle(0.5f);
    capsule.kind = ColliderKind::Capsule;
    capsule.height = 2.0f;
    capsule.offset = {0, 1, 0};  // spans y 0..2
    world.CreateShape(low, capsule);
    world.Step(kDt);
    EXPECT_TRUE(world.Events().empty());
    // Moving only the height is enough to make the pair meet, so a world that paired by x and z
    // alone would have failed the check before this.
    world.SetBodyPosition(high, {0, 2.4f, 0});  // sphere spans 1.9..2.9: touches the capsule top
    world.Step(kDt);
    EXPECT_EQ(CountEvents(world, PhysicsEventType::TriggerEnter), 1);
}

TEST(PhysicsWorld, RaycastFindsNearestHitWithinMaskAndDistance) {
    PhysicsWorld world;
    // Fills in the measures of all three kinds and lets each kind use its own. The shapes are
    // static, so the offset is their place in the world.
    auto place = [&](ColliderKind kind, glm::vec3 at, int layer, bool trigger = false, float yaw = 0) {
        PhysicsShapeDef s;
        s.kind = kind;
        s.radius = 0.5f;
        s.height = 2.0f;
        s.size = {1, 2, 1};
        s.yaw = yaw;
        s.offset = at;
        s.layer = layer;
        s.isTrigger = trigger;
        return world.CreateShape({}, s);
    };
    const auto near = place(ColliderKind::Sphere, {3, 0.5f, 0}, 1);
    const auto trig = place(ColliderKind::Sphere, {6, 0.5f, 0}, 2, true);
    const auto box = place(ColliderKind::Box, {10, 1, 0}, 2, false, 0.7853982f);  // turned 45°
    const auto capsule = place(ColliderKind::Capsule, {30, 1, 0}, 3);
    const auto behind = place(ColliderKind::Sphere, {-3, 0.5f, 0}, 1);

    struct Case {
        const char* name;
        glm::vec3 origin, direction;
        float maxDistance;
        uint32_t mask;
        bool hitTriggers;
        PhysicsShapeId expect;
        float expectDistance;
    };
    // The ray along z = 0 meets the turned box at its corner, half a diagonal from the centre: 10
    // - 0.707 = 9.293, where an unturned box would be hit at 9.5.
    const float boxFace = 10.0f - std::sqrt(2.0f) * 0.5f;  // corner of the turned box
    // An empty id stands for an expected miss. The direction (2, 0, 0) must give 5.5 and not half
    // of it, so distances are in world units whatever the direction's length. A limit of 2.4 stops
    // just before the nearest surface at 2.5. The ray at height 1.5 passes over the spheres, whose
    // tops are at 1, and the downward one meets the capsule's top at 5 - 2 = 3.
    const Case cases[] = {
        {"nearest", {0, 0.5f, 0}, {1, 0, 0}, 100, ~0u, true, near, 2.5f},
        {"mask skips nearest", {0, 0.5f, 0}, {2, 0, 0}, 100, 1u << 2, true, trig, 5.5f},
        {"triggers ignored", {0, 0.5f, 0}, {1, 0, 0}, 100, 1u << 2, false, box, boxFace},
        {"far capsule across many cells", {0, 1.5f, 0}, {1, 0, 0}, 100, 1u << 3, true, capsule, 29.5f},
        {"too short", {0, 0.5f, 0}, {1, 0, 0}, 2.4f, ~0u, true, {}, 0},
        {"above everything", {0, 2.5f, 0}, {1, 0, 0}, 100, ~0u, true, {}, 0},
        {"down onto the capsule", {30, 5, 0}, {0, -1, 0}, 100, ~0u, true, capsule, 3.0f},
        {"from inside does not hit itself", {3, 0.5f, 0}, {1, 0, 0}, 100, 1u << 1, true, {}, 0},
        {"backwards", {0, 0.5f, 0}, {-1, 0, 0}, 100, ~0u, true, behind, 2.5f},
        {"zero direction", {0, 0.5f, 0}, {0, 0, 0}, 100, ~0u, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsRayHit hit;
        const bool got = world.Raycast(c.origin, c.direction, c.maxDistance, c.mask, hit, c.hitTriggers);
        EXPECT_EQ(got, c.expect.Valid());
        // On a miss there is no hit to examine; a wrong answer has already been reported by the
        // line above.
        if (!got || !c.expect.Valid()) continue;
        EXPECT_EQ(hit.shape, c.expect);
        EXPECT_NEAR(hit.distance, c.expectDistance, 1e-3f);
        const glm::vec3 dir = glm::normalize(c.direction);
        // Ties the two outputs together: the point must lie on the ray at the reported distance,
        // measured along the unit direction.
        EXPECT_NEAR(glm::length(hit.point - (c.origin + dir * hit.distance)), 0.0f, 1e-4f);
        EXPECT_LT(glm::dot(hit.normal, dir), 0.0f);  // the normal faces the ray
    }
}

TEST(PhysicsWorld, GridFindsExactlyTheBruteForcePairsAndOverlaps) {
    // Mixed sizes (including volumes bigger than the oversize limit), turned boxes, far
    // coordinates and several cell sizes: trigger enters must equal the brute-force pairs.
    for (float cell : {0.5f, 2.0f, 7.0f}) {
        SCOPED_TRACE(cell);
        // The cells range from smaller than many of the shapes to larger than nearly all of them,
        // and the cell size must not change which pairs are found.
        PhysicsWorld world(cell);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> pos(-30, 30), size(0.1f, 1.5f), angle(0, 6.28f);
        std::vector<PhysicsShapeId> shapes;
        for (int i = 0; i < 400; ++i) {
            PhysicsShapeDef s;
            s.kind =
                i % 3 == 0 ? ColliderKind::Box : (i % 3 == 1 ? ColliderKind::Sphere : ColliderKind::Capsule);
            s.radius = size(rng);
            s.size = {size(rng) * 2, 1, size(rng) * 2};
            s.height = 1;
            // True for five of the 400 shapes (0, 97, 194, 291 and 388), and among them are all
            // three kinds.
            if (i % 97 == 0) {  // a few huge volumes
                s.radius = 25;
                s.size = {40, 1, 55};
            }
            s.yaw = angle(rng);
            s.isTrigger = true;
            // Eight shapes are moved 100000 units out along x, where neighbouring floats are about
            // 0.008 apart and cell coordinates become large.
            s.offset = {pos(rng) + (i % 50 == 0 ? 1.0e5f : 0.0f), 0, pos(rng)};
            // The random place goes to the body and the shape's own offset is reset to zero, so
            // the shape's centre is the body's position. Kinematic bodies without a target stay
            // there through the step.
            const PhysicsBodyId b = world.CreateBody(Kinematic(s.offset));
            s.offset = {0, 0, 0};
            shapes.push_back(world.CreateShape(b, s));
        }
        world.Step(kDt);
        std::set<std::pair<uint32_t, uint32_t>> found;
        for (const PhysicsEvent& e : world.Events()) {
            ASSERT_EQ(e.type, PhysicsEventType::TriggerEnter);
            // insert reports false for a pair already in the set, which catches a pair found
            // through several shared cells and reported more than once.
            EXPECT_TRUE(found.insert({e.a.index, e.b.index}).second) << "pair reported twice";
        }
        // Brute force: every shape queried against all by the overlap query's exact test.
        std::set<std::pair<uint32_t, uint32_t>> expected;
        std::vector<PhysicsShapeId> hits;
        size_t circleChecks = 0;
        for (PhysicsShapeId s : shapes) {
            const PhysicsShapeDef& d = world.ShapeDef(s);
            // The query volume is itself a circle, so a box cannot be put in as the asker. Pairs
            // of two boxes are therefore missing from the expected set, and the reverse check
            // below leaves them out.
            if (d.kind == ColliderKind::Box) continue;
            // A circle's overlaps from the query must match the pairs of the step.
            world.OverlapCircle(world.ShapeCenter(s), d.radius, ~0u, hits);
            for (PhysicsShapeId h : hits) {
                // A shape always overlaps its own query and is skipped. The pair is stored lower
                // index first to match the order used in events.
                if (h.index != s.index)
                    expected.insert({std::min(s.index, h.index), std::max(s.index, h.index)});
            }
            ++circleChecks;
        }
        // 134 of the 400 shapes are boxes, which leaves 266 circles to ask with.
        ASSERT_GT(circleChecks, 200u);
        for (const auto& pair : expected) {
            EXPECT_TRUE(found.count(pair)) << pair.first << "," << pair.second;
        }
        // Pairs between two circles found by the step must be found by the query too.
        for (const auto& pair : found) {
            // Index and position in the list agree here because nothing was destroyed, so slots
            // were handed out in creation order.
            const bool aBox = world.ShapeDef(shapes[pair.first]).kind == ColliderKind::Box;
            const bool bBox = world.ShapeDef(shapes[pair.second]).kind == ColliderKind::Box;
            if (!aBox || !bBox) {
                EXPECT_TRUE(expected.count(pair)) << pair.first << "," << pair.second;
            }
        }
        // Keeps the comparison from passing on nearly empty sets.
        EXPECT_GT(found.size(), 100u);
    }
}

TEST(PhysicsWorld, OverlapCircleRespectsMaskTriggersAndHeight) {
    PhysicsWorld world;
    auto at = [&](glm::vec3 p, int layer, bool trigger) {
        PhysicsShapeDef s = Circle(0.5f, trigger, layer);
        s.offset = p;
        return world.CreateShape({}, s);
    };
    // With a query of radius 1 and circles of 0.5, centres up to 1.5 away count: this one at 1 and
    // the next at 1.2 do, the one at 3 does not.
    const auto a = at({1, 0, 0}, 0, false);
    const auto b = at({0, 0, 1.2f}, 1, true);
    at({3, 0, 0}, 0, false);  // too far
    at({0, 5, 0}, 0, false);  // above
    const auto off = at({0.5f, 0, 0}, 0, false);
    // This circle lies well inside the query, so only being disabled keeps it out of the results.
    world.SetShapeEnabled(off, false);
    std::vector<PhysicsShapeId> out;
    EXPECT_EQ(world.OverlapCircle({0, 0, 0}, 1.0f, ~0u, out), 2u);
    // The results must come in rising index order, and a was created before b.
    EXPECT_EQ(out, (std::vector<PhysicsShapeId>{a, b}));
    EXPECT_EQ(world.OverlapCircle({0, 0, 0}, 1.0f, 1u << 1, out), 1u);
    // The list holds just this one entry, so a query replaces earlier contents and does not append
    // to them.
    EXPECT_EQ(out[0], b);
    EXPECT_EQ(world.OverlapCircle({0, 0, 0}, 1.0f, ~0u, out, false), 1u);
    EXPECT_EQ(out[0], a);
}

namespace {

// The queries' answers worked out over every shape from the definitions alone: shapes are
// vertical prisms (circles, turned boxes) over their height range.
struct QueryReference {
    // Both members are references, so each call sees the world as it is now and shapes added to
    // the list later. The two must outlive this object.
    const PhysicsWorld& world;
    const std::vector<PhysicsShapeId>& shapes;

    // A capsule is at least as tall as its round part: with height 0.5 and radius 0.6 the half
    // height is 0.6, not 0.25. Negative sizes count by their absolute value and a negative radius
    // as 0.
    static void Heights(const PhysicsShapeDef& d, float cy, float& y0, float& y1) {
        const float r = std::max(0.0f, d.radius);
        const float half = d.kind == ColliderKind::Box       ? std::abs(d.size.y) * 0.5f
                           : d.kind == ColliderKind::Capsule ? std::max(d.height * 0.5f, r)
                                                             : r;
        y0 = cy - half;
        y1 = cy + half;
    }
    // A point relative to the box centre in the box's own frame.
    static glm::vec2 Local(const PhysicsShapeDef& d, float dx, float dz) {
        // Turns by the opposite of the box's yaw, after which the box is an upright rectangle. At
        // a yaw of 90 degrees the world offset (1, 0) becomes (0, 1). The result's y holds the
        // local z. Lengths do not change, so ray directions can go through it as well.
        const float c = std::cos(d.yaw), s = std::sin(d.yaw);
        return {c * dx - s * dz, s * dx + c * dz};
    }
    // Mask bit n stands for layer n, so a mask of 6 takes in layers 1 and 2. The layer must lie in
    // 0 to 31 for the shift to be defined.
    bool Counts(const PhysicsShapeDef& d, uint32_t mask, bool triggers) const {
        return d.enabled && ((mask >> d.layer) & 1u) && (triggers || !d.isTrigger);
    }

    std::vector<PhysicsShapeId> Overlap(glm::vec3 c, float radius, uint32_t mask, bool triggers) const {
        std::vector<PhysicsShapeId> out;
        for (const PhysicsShapeId id : shapes) {
            // The list keeps ids of destroyed shapes, whose definitions must not be read.
            if (!world.IsValid(id)) continue;
            const PhysicsShapeDef& d = world.ShapeDef(id);
            if (!Counts(d, mask, triggers)) continue;
            const glm::vec3 at = world.ShapeCenter(id);
            float y0, y1;
            Heights(d, at.y, y0, y1);
            // Height ranges that only touch do not count, while touching in the plane does, as the
            // test of the gap against 0 shows. The world's query is held to the same edges.
            if (!(c.y - radius < y1 && y0 < c.y + radius)) continue;
            float gap;
            if (d.kind == ColliderKind::Box) {
                const glm::vec2 l = Local(d, c.x - at.x, c.z - at.z);
                const float hx = std::abs(d.size.x) * 0.5f, hz = std::abs(d.size.z) * 0.5f;
                // Clamping gives the rectangle's nearest point: with half sizes 1 and 0.5, the
                // point (2, 0) clamps to (1, 0), at distance 1. A centre inside clamps to itself,
                // so its gap is -radius.
                gap = glm::length(l - glm::clamp(l, glm::vec2(-hx, -hz), glm::vec2(hx, hz))) - radius;
            } else {
                gap = glm::length(glm::vec2(c.x - at.x, c.z - at.z)) - radius - std::max(0.0f, d.radius);
            }
            if (gap <= 0.0f) out.push_back(id);
        }
        // Reused slots mean that list order is not index order, and the caller compares whole
        // lists with the query's, which come sorted by index.
        std::sort(out.begin(), out.end(),
                  [](PhysicsShapeId l, PhysicsShapeId r) { return l.index < r.index; });
        return out;
    }

    // The entry distance of the ray into the prism, if it enters (not starting inside).
    static bool Enter(const PhysicsShapeDef& d, glm::vec3 at, glm::vec3 o, glm::vec3 dir, float& t) {
        float y0, y1;
        Heights(d, at.y, y0, y1);
        // The ray starts as an endless interval of distances and each bounding surface cuts it
        // down. Whatever is left between enter and exit lies inside the prism; enter beyond exit
        // means a miss.
        float enter = -INFINITY, exit = INFINITY;
        auto slab = [&](float origin, float step, float lo, float hi) {
            // A ray parallel to the slab is either outside for good, marked by an exit no enter
            // can reach, or inside for good and not limited. Returning here also avoids dividing
            // by almost zero.
            if (std::abs(step) < 1e-8f) {
                if (origin < lo || origin > hi) exit = -INFINITY;
                return;
            }
            // A ray against the axis meets the upper bound first, hence the min and max. Straight
            // down from height 5 onto a range of 0 to 2 gives 5 and 3, so it enters at 3 and
            // leaves at 5.
            const float a = (lo - origin) / step, b = (hi - origin) / step;
            enter = std::max(enter, std::min(a, b));
            exit = std::min(exit, std::max(a, b));
        };
        slab(o.y, dir.y, y0, y1);
        if (d.kind == ColliderKind::Box) {
            // Start and direction are turned into the box's frame together, so the distances found
            // there hold in the world too.
            const glm::vec2 lo = Local(d, o.x - at.x, o.z - at.z), ld = Local(d, dir.x, dir.z);
            slab(lo.x, ld.x, -std::abs(d.size.x) * 0.5f, std::abs(d.size.x) * 0.5f);
            slab(lo.y, ld.y, -std::abs(d.size.z) * 0.5f, std::abs(d.size.z) * 0.5f);
        } else {
            const float r = std::max(0.0f, d.radius);
            const glm::vec2 f{o.x - at.x, o.z - at.z}, v{dir.x, dir.z};
            // Solves |f + v t| = r for t, that is a t^2 + 2 b t + c = 0. Using half of the middle
            // factor as b drops the 4 and the 2 from the usual formula.
            const float a = glm::dot(v, v), c = glm::dot(f, f) - r * r;
            // A vertical ray cannot cross the round wall. It is inside the circle all the way or
            // not at all, and then the height slab alone sets the distance.
            if (a < 1e-12f) {
                if (c > 0) return false;
            } else {
                const float b = glm::dot(f, v), disc = b * b - a * c;
                // No real solution: the ray's line passes beside the circle.
                if (disc < 0) return false;
                enter = std::max(enter, (-b - std::sqrt(disc)) / a);
                exit = std::min(exit, (-b + std::sqrt(disc)) / a);
            }
        }
        t = enter;
        // A start inside the prism, or a prism behind the start, makes enter negative and counts
        // as no hit.
        return enter <= exit && enter >= 0.0f;
    }

    PhysicsShapeId Ray(glm::vec3 o, glm::vec3 dir, float maxDistance, uint32_t mask, bool triggers,
                       float& best) const {
        // With a unit direction the values of t are distances and can be compared with
        // maxDistance.
        dir = glm::normalize(dir);
        PhysicsShapeId hit;
        best = maxDistance;
        for (const PhysicsShapeId id : shapes) {
            if (!world.IsValid(id) || !Counts(world.ShapeDef(id), mask, triggers)) continue;
            float t;
            // Only a strictly greater distance is dropped, so a hit exactly at maxDistance still
            // counts.
            if (!Enter(world.ShapeDef(id), world.ShapeCenter(id), o, dir, t) || t > best) continue;
            // At equal distances the lower index wins, whatever the order of the list. The Valid
            // test matters for a first hit exactly at maxDistance, which has no rival yet.
            if (t == best && hit.Valid() && id.index > hit.index) continue;
            best = t;
            hit = id;
        }
        return hit;
    }
};

}  // namespace

TEST(PhysicsWorld, QueriesMatchTheBruteForceReferenceAsTheWorldChanges) {
    // Random worlds of dynamic, kinematic and static shapes (circles, turned boxes, some wider
    // than the cells, four layers, triggers), stepped with drifting bodies; between steps some
    // bodies are teleported near and far, shapes created, disabled, re-enabled, destroyed and
    // reshaped, and a body changes type. After each change the overlap and ray queries must give
    // what the brute-force reference gives, whether the step's tables are current, stale or
    // not yet built.
    for (const float cell : {1.5f, 0.6f}) {
        for (const float skin : {0.2f, 0.0f}) {
            SCOPED_TRACE(testing::Message() << "cell " << cell << " skin " << skin);
            PhysicsWorld world(cell);
            world.SetPairSkin(skin);
            // The seed depends on both settings, so each combination gets a different world.
            std::mt19937 rng(unsigned(cell * 10 + skin * 100));
            std::uniform_real_distribution<float> unit(0, 1), pos(-12, 12);
            std::vector<PhysicsShapeId> shapes;
            std::vector<PhysicsBodyId> bodies;
            auto randomShape = [&] {
                PhysicsShapeDef s;
                const float kind = unit(rng);
                s.kind = kind < 0.5f    ? ColliderKind::Sphere
                         : kind < 0.75f ? ColliderKind::Capsule
                                        : ColliderKind::Box;
                s.radius = 0.15f + 0.5f * unit(rng);
                s.height = 0.5f + 2.0f * unit(rng);
                s.size = {0.3f + 1.2f * unit(rng), 0.5f + 2.0f * unit(rng), 0.3f + 1.2f * unit(rng)};
                // About one shape in twenty becomes eight times as wide, with a radius of up to
                // 5.2 against cells of 1.5 and 0.6.
                if (unit(rng) < 0.05f) {  // a sensor or volume wider than the cells
                    s.radius *= 8.0f;
                    s.size *= glm::vec3(8.0f, 1.0f, 8.0f);
                }
                s.yaw = 6.28f * unit(rng);
                // The shape sits off its body in x and height, so a query that used the body's
                // position in place of the shape's would give wrong answers.
                s.offset = {0.3f * unit(rng), 2.0f * unit(rng), 0.0f};
                s.layer = int(rng() % 4);
                s.isTrigger = unit(rng) < 0.3f;
                return s;
            };
            auto addBody = [&](BodyType type) {
                PhysicsBodyDef d = Dynamic({pos(rng), 0, pos(rng)});
                d.type = type;
                const PhysicsBodyId b = world.CreateBody(d);
                bodies.push_back(b);
                shapes.push_back(world.CreateShape(b, randomShape()));
                // Some bodies carry two shapes, and both must be found and must follow the body.
                if (unit(rng) < 0.3f) shapes.push_back(world.CreateShape(b, randomShape()));
            };
            for (int i = 0; i < 150; ++i) addBody(i % 15 == 0 ? BodyType::Kinematic : BodyType::Dynamic);
            for (int i = 0; i < 25; ++i) {
                PhysicsShapeDef s = randomShape();
                // Static shapes get a place in the world as their offset but keep the random
                // height.
                s.offset = {pos(rng), s.offset.y, pos(rng)};
                shapes.push_back(world.CreateShape({}, s));
            }
            const QueryReference reference{world, shapes};
            // The lists keep ids of destroyed bodies and shapes, so picks may be stale. The calls
            // made with them must then change nothing in the world.
            auto pickBody = [&] { return bodies[rng() % bodies.size()]; };
            auto pickShape = [&] { return shapes[rng() % shapes.size()]; };
            int compared = 0, hits = 0;
            auto check = [&](const char* when) {
                SCOPED_TRACE(when);
                std::vector<PhysicsShapeId> got;
                for (int q = 0; q < 40; ++q) {
                    const glm::vec3 c{pos(rng), 3.0f * unit(rng), pos(rng)};
                    // Every tenth query may be up to 15 wide and reach across most of the scene,
                    // where the others touch only a few cells.
                    const float radius = q % 10 == 0 ? 15.0f * unit(rng) : 2.0f * unit(rng);
                    // The shapes use layers 0 to 3, so 16 random values cover every mix of them,
                    // including 0, which must find nothing.
                    const uint32_t mask = q % 3 == 0 ? ~0u : uint32_t(rng() % 16);
                    const bool triggers = q % 2 == 0;
                    world.OverlapCircle(c, radius, mask, got, triggers);
                    ASSERT_EQ(got, reference.Overlap(c, radius, mask, triggers)) << "overlap " << q;
                    const glm::vec3 o{pos(rng), 3.0f * unit(rng), pos(rng)};
                    glm::vec3 dir{unit(rng) - 0.5f, q % 4 == 0 ? unit(rng) - 0.5f : 0.0f, unit(rng) - 0.5f};
                    // Rays along x or z have one component of exactly zero, the case where a walk
                    // through the grid never crosses cells in one direction.
                    if (q % 7 == 0)
                        dir = q % 2 ? glm::vec3(dir.x, 0, 0) : glm::vec3(0, 0, dir.z);  // along an axis
                    // A ray without an end must still stop once it has left the shapes behind.
                    const float maxDistance = q % 5 == 0 ? INFINITY : 20.0f * unit(rng);
                    float expectDistance;
                    const PhysicsShapeId expect =
                        reference.Ray(o, dir, maxDistance, mask, triggers, expectDistance);
                    PhysicsRayHit hit;
                    ASSERT_EQ(world.Raycast(o, dir, maxDistance, mask, hit, triggers), expect.Valid())
                        << "ray " << q;
                    if (expect.Valid()) {
                        EXPECT_EQ(hit.shape, expect) << "ray " << q;
                        // A grazing ray meets a circle ill-conditioned: a few float steps apart.
                        EXPECT_NEAR(hit.distance, expectDistance, 2e-3f) << "ray " << q;
                        ++hits;
                    }
                    // Overlap results and ray hits share one counter, used at the end to show that
                    // the comparisons were not mostly of empty answers.
                    hits += int(got.size());
                    ++compared;
                }
            };
            check("before the first step");
            for (int round = 0; round < 12; ++round) {
                for (const PhysicsBodyId b : bodies) {
                    // Up to 4 units/s on each axis is 0.24 over the three steps, so the fastest
                    // bodies outrun a skin of 0.2 within a round.
                    world.SetBodyVelocity(b, {8.0f * (unit(rng) - 0.5f), 0, 8.0f * (unit(rng) - 0.5f)});
                }
                for (int s = 0; s < 3; ++s) world.Step(kDt);
                world.ClearEvents();
                check("after steps");
                for (int k = 0; k < 3; ++k) {
                    const PhysicsBodyId b = pickBody();
                    // A nudge of about 0.11 stays under the larger skin, while the next teleport
                    // can land anywhere in the scene; both must show in queries before any step is
                    // taken.
                    world.SetBodyPosition(b, world.BodyPosition(b) + glm::vec3(0.1f, 0, -0.05f));
                }
                world.SetBodyPosition(pickBody(), {pos(rng), 0, pos(rng)});
                check("after teleports");
                shapes.push_back(world.CreateShape(pickBody(), randomShape()));
                const PhysicsShapeId toggled = pickShape();
                world.SetShapeEnabled(toggled, false);
                // The shape picked here can be the one just disabled. Enabling it further down
                // then goes through a dead handle and must do nothing.
                world.DestroyShape(pickShape());
                check("after creating, disabling and destroying");
                world.SetShapeEnabled(toggled, true);
                world.Step(kDt);
                check("after re-enabling and a step");
                if (round % 3 == 0) {
                    const PhysicsShapeId reshaped = pickShape();
                    // An already destroyed pick is left out, because reshaping is meant for a live
                    // shape here.
                    if (world.IsValid(reshaped)) world.UpdateShape(reshaped, randomShape());
                    // This branch runs in rounds 0, 3, 6 and 9: the odd ones make a body
                    // kinematic, the even ones dynamic.
                    world.SetBodyType(pickBody(), round % 2 ? BodyType::Kinematic : BodyType::Dynamic);
                    world.SetBodyPosition(pickBody(), {pos(rng), 0, pos(rng)});
                    // No step is taken since the reshaping, the type change and the teleport, so
                    // the queries must answer correctly from what the last step left behind.
                    check("with a stale list");
                }
                if (round == 5) {
                    // The destroyed body's shapes are not removed from the list; the reference
                    // keeps checking those the world still calls valid.
                    world.DestroyBody(pickBody());
                    check("after destroying a body");
                }
            }
            // 54 checks of 40 queries make 2160 comparisons, so this also fails if a check was
            // left early.
            EXPECT_GT(compared, 2000);
            EXPECT_GT(hits, 2000);
        }
    }
}

TEST(PhysicsWorld, StaleHandlesAreHarmless) {
    PhysicsWorld world;
    const PhysicsBodyId body = world.CreateBody(Dynamic({0, 0, 0}));
    const PhysicsShapeId shape = world.CreateShape(body, Circle(1));
    world.DestroyShape(shape);
    world.DestroyBody(body);
    const PhysicsBodyId reused = world.CreateBody(Dynamic({1, 0, 0}));
    // The new body takes the freed slot and its index, so only the other part of the handle tells
    // old from new.
    EXPECT_EQ(reused.index, body.index);
    EXPECT_FALSE(world.IsValid(body));
    EXPECT_FALSE(world.IsValid(shape));
    // If the index alone were checked, this would move the new body, which has the same one.
    world.SetBodyPosition(body, {9, 9, 9});  // ignored
    world.DestroyShape(shape);
    EXPECT_EQ(world.BodyPosition(reused), glm::vec3(1, 0, 0));
    // A shape asked for on a dead body must be refused with an empty id, not created as a static
    // one.
    EXPECT_FALSE(world.CreateShape(body, Circle(1)).Valid());
}

TEST(PhysicsWorld, ContactsOfRemovedShapesDoNotCarryOverToTheirReusedSlots) {
    // Two resting solid circles touch, plus a trigger zone over both. Each way of ending a
    // shape's contacts (destroy and re-create in the same slot, disable and re-enable) must
    // give a fresh begin the next step, while the untouched pairs begin nothing again.
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroy and re-create" : "disable and re-enable");
        PhysicsWorld world;
        const PhysicsShapeId zone = world.CreateShape({}, Circle(3.0f, true, 1));
        const PhysicsBodyId a = world.CreateBody(Dynamic({0, 0, 0}));
        // At 0.995 apart the circles overlap by just 0.005, so the push hardly moves them and they
        // stay at rest against each other.
        const PhysicsBodyId b = world.CreateBody(Dynamic({0.995f, 0, 0}));
        world.CreateShape(a, Circle(0.5f));
        PhysicsShapeId shapeB = world.CreateShape(b, Circle(0.5f));
        world.Step(kDt);
        EXPECT_EQ(CountEvents(world, PhysicsEventType::CollisionEnter), 1);
        EXPECT_EQ(CountEvents(world, PhysicsEventType::TriggerEnter), 2);
        // The three are circle with circle and the zone with each circle.
        EXPECT_EQ(world.ContactCount(), 3u);
        world.ClearEvents();
        // Unchanged contacts must begin nothing again, so whatever begins later comes from the
        // change below.
        world.Step(kDt);
        EXPECT_TRUE(world.Events().empty());

        if (destroy) {
            world.DestroyShape(shapeB);
            EXPECT_EQ(world.ContactCount(), 1u);  // only the zone and the other circle remain
            // The new shape goes into the slot just freed, at the same place on the same body.
            // Contacts remembered by index alone would look unbroken and give no new begin.
            shapeB = world.CreateShape(b, Circle(0.5f));
        } else {
            world.SetShapeEnabled(shapeB, false);
            EXPECT_EQ(world.ContactCount(), 1u);
            world.SetShapeEnabled(shapeB, true);
        }
        // Two contacts ended but only one exit is expected, the zone's: the end of a solid contact
        // raises no event.
        ASSERT_EQ(CountEvents(world, PhysicsEventType::TriggerExit), 1);
        EXPECT_EQ(world.Events()[0].a, zone);
        world.ClearEvents();
        world.Step(kDt);
        EXPECT_EQ(CountEvents(world, PhysicsEventType::CollisionEnter), 1);
        EXPECT_EQ(CountEvents(world, PhysicsEventType::TriggerEnter), 1);
        EXPECT_EQ(CountEvents(world, PhysicsEventType::TriggerExit), 0);
        EXPECT_EQ(world.ContactCount(), 3u);
        // A begin between the zone and the untouched circle would mean that its contact had been
        // lost along the way.
        for (const PhysicsEvent& e : world.Events()) EXPECT_TRUE(e.a == shapeB || e.b == shapeB);
    }
}

TEST(PhysicsWorld, PairsFollowShapesChangedBetweenSteps) {
    // A ring of small triggers keeps the table's cells small. A shape that grows, moves to a
    // layer that had no shapes, or is created between steps must meet the two ring members
    // next to it at the following step; a new cell size must keep every pair as it was.
    struct Case {
        const char* name;
        float startRadius;
        int startLayer;
        int firstEnters, secondEnters;
    };
    // The body stands at (0.5, 0.5), which is 0.707 from its two nearest ring members of radius
    // 0.1. A radius of 0.1 reaches 0.2 and misses, while 0.7 reaches 0.8 and touches both. A start
    // radius of -1 means that there is no shape in the first step.
    const Case cases[] = {
        {"grown", 0.1f, 0, 0, 2},
        {"moved to an empty layer", 0.7f, 5, 0, 2},
        {"created", -1.0f, 0, 0, 2},
        {"cell size changed", 0.7f, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        // Lets the shape on layer 5 start at full size without touching the ring.
        world.IgnoreLayerCollision(5, 0);
        for (int i = -10; i <= 10; ++i) {
            PhysicsShapeDef ring = Circle(0.1f, true);
            ring.offset = {float(i), 0, 0};
            world.CreateShape({}, ring);
        }
        const PhysicsBodyId body = world.CreateBody(Kinematic({0.5f, 0, 0.5f}));
        PhysicsShapeId shape;
        if (c.startRadius > 0) shape = world.CreateShape(body, Circle(c.startRadius, true, c.startLayer));
        world.Step(kDt);
        EXPECT_EQ(CountEvents(world, PhysicsEventType::TriggerEnter), c.firstEnters);
        world.ClearEvents();

        const PhysicsShapeDef grown = Circle(0.7f, true, 1);  // 0.71 from (0, 0) and (1, 0)
        // The kind of change follows from the case's numbers: no shape yet means create, no
        // contacts so far means reshape, and a shape that already touches gets the new cell size.
        if (c.startRadius < 0)
            shape = world.CreateShape(body, grown);
        else if (c.firstEnters == 0)
            world.UpdateShape(shape, grown);
        else
            world.SetCellSize(4.0f);
        world.Step(kDt);
        EXPECT_EQ(CountEvents(world, PhysicsEventType::TriggerEnter), c.secondEnters);
        // Rebuilding the cells must not drop pairs and find them again, which would show as exits
        // here and as new enters above.
        EXPECT_EQ(CountEvents(world, PhysicsEventType::TriggerExit), 0);
        EXPECT_EQ(world.ContactCount(), 2u);
        for (const PhysicsEvent& e : world.Events()) EXPECT_TRUE(e.a == shape || e.b == shape);
    }
}

TEST(PhysicsWorld, MixedCrowdOfBoxesOffsetsAndMassesSeparatesAndReplays) {
    // Circles with offsets and unequal masses, turned boxes and a static pillar among them:
    // the pairs that cannot be solved four at a time (boxes, shared bodies) are solved one by
    // one within the same order. Nobody may stay deep inside another and replays match.
    auto run = [](std::vector<glm::vec3>& finalPositions) {
        PhysicsWorld world;
        const PhysicsBodyId hero = world.CreateBody(Kinematic({0, 0, 0}));
        // The hero gets no target, so it holds the origin while the others press towards it.
        world.CreateShape(hero, Circle(0.8f));
        PhysicsShapeDef pillar;
        pillar.kind = ColliderKind::Box;
        pillar.size = {1.0f, 2.0f, 1.0f};
        pillar.yaw = 0.5f;
        pillar.offset = {3.0f, 0, 0};
        const PhysicsShapeId pillarShape = world.CreateShape({}, pillar);
        std::vector<PhysicsBodyId> bodies;
        std::vector<PhysicsShapeId> circles;
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-9.0f, 9.0f);
        for (int i = 0; i < 240; ++i) {
            PhysicsBodyDef d = Dynamic({u(rng), 0, u(rng)});
            d.mass = i % 3 == 0 ? 3.0f : 1.0f;
            const PhysicsBodyId b = world.CreateBody(d);
            // 35 of the 240 bodies carry boxes and the other 205 carry circles.
            if (i % 7 == 0) {
                PhysicsShapeDef box;
                box.kind = ColliderKind::Box;
                box.size = {0.7f, 1.0f, 0.5f};
                box.yaw = float(i) * 0.3f;
                world.CreateShape(b, box);
            } else {
                PhysicsShapeDef s = Circle(0.35f);
                // Off-centre circles make the solver use the shape's place and not the body's; the
                // mix includes centred ones and ones shifted in x, in z or in both.
                s.offset = {i % 2 ? 0.1f : 0.0f, 0, i % 5 ? 0.0f : -0.1f};
                circles.push_back(world.CreateShape(b, s));
            }
            bodies.push_back(b);
        }
        for (int step = 0; step < 400; ++step) {
            for (PhysicsBodyId b : bodies) {
                // The bodies head for the origin, where the hero stands, and a body exactly there
                // gets no velocity.
                glm::vec3 d = -world.BodyPosition(b);
                d.y = 0;
                const float len = glm::length(d);
                world.SetBodyVelocity(b, len > 1e-4f ? d / len * 3.0f : glm::vec3(0.0f));
            }
            world.Step(kDt);
            world.ClearEvents();
        }
        float worstPair = 0, worstPillar = 0;
        for (size_t i = 0; i < circles.size(); ++i) {
            // The overlap is measured between shape centres, because the bodies' positions differ
            // from them by the offsets.
            const glm::vec3 ci = world.ShapeCenter(circles[i]);
            for (size_t j = i + 1; j < circles.size(); ++j)
                worstPair = std::max(worstPair, 0.7f - glm::length(ci - world.ShapeCenter(circles[j])));
            // The nearest point of the pillar is compared in the plane only, since pushes are
            // sideways: 0.3 away with a radius of 0.35 is an overlap of 0.05.
            glm::vec3 gap = world.ClosestPoint(pillarShape, ci) - ci;
            gap.y = 0;
            worstPillar = std::max(worstPillar, 0.35f - glm::length(gap));
        }
        EXPECT_LT(worstPair, 0.1f);
        EXPECT_LT(worstPillar, 0.1f);
        EXPECT_GT(world.ContactCount(), 240u);  // packed
        for (PhysicsBodyId b : bodies) finalPositions.push_back(world.BodyPosition(b));
    };
    std::vector<glm::vec3> first, second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    // Exact equality again, here over the mix of shapes solved together and one by one.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]);
}

namespace {

// The same scene in a world that keeps its pair list between steps and in one that builds it
// anew every step (no skin). Triggers push nothing, so both move alike and must report the
// same events in the same order and hold the same contacts after every step.
struct TwinWorlds {
    PhysicsWorld kept, fresh;
    TwinWorlds() {
        kept.SetPairSkin(0.25f);
        fresh.SetPairSkin(0.0f);
    }
    // The change runs once per world, so it must do the same both times. Random numbers drawn
    // inside it from a shared generator would make the worlds differ; draw them before the call or
    // seed the generator inside.
    template <typename Change>
    void Both(Change&& change) {
        change(kept);
        change(fresh);
    }
    void StepAndCompare(int step) {
        kept.Step(kDt);
        fresh.Step(kDt);
        SCOPED_TRACE(step);
        // A failed assertion leaves only this method, with the events of both worlds still
        // uncleared, so a caller with a long loop has to test for the failure itself.
        ASSERT_EQ(kept.Events().size(), fresh.Events().size());
        for (size_t i = 0; i < kept.Events().size(); ++i) {
            const PhysicsEvent& k = kept.Events()[i];
            const PhysicsEvent& f = fresh.Events()[i];
            EXPECT_EQ(k.type, f.type);
            EXPECT_EQ(k.a, f.a);
            EXPECT_EQ(k.b, f.b);
        }
        // Counts are compared as well because the end of a solid contact raises no event and would
        // otherwise go unseen.
        EXPECT_EQ(kept.ContactCount(), fresh.ContactCount());
        kept.ClearEvents();
        fresh.ClearEvents();
    }
};

}  // namespace

TEST(PhysicsWorld, KeptPairListPicksUpEveryChangeBetweenSteps) {
    // A row of dynamic bodies with trigger circles 0.1 apart (the fifth one wide enough to touch
    // its neighbours) and two solid spheres whose heights barely overlap. Each change is made
    // after the list was built and must show at once, as in a world that builds it every step.
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld&, int step)> change;  // called at every step from the third
        bool structural;  // rebuilds the kept list: no fewer rebuilds to expect
    };
    constexpr int kRow = 12;
    // Handles are written by hand: in a new world the i-th body or shape created gets index i, and
    // 1 marks a slot's first use. The scene below must therefore keep its order of creation, or
    // the changes would hit other bodies.
    auto body = [](int i) { return PhysicsBodyId{uint32_t(i), 1}; };
    auto shape = [](int i) { return PhysicsShapeId{uint32_t(i), 1}; };
    const Case cases[] = {
        {"teleported onto another",
         [&](PhysicsWorld& w, int step) {
             // At 7.3 the circle overlaps those at 7 and 8, 0.3 and 0.7 away against a reach of
             // 0.9, although neither was near it when the list was built.
             if (step == 3) w.SetBodyPosition(body(2), {7.3f, 0, 0});
         },
         false},
        {"moved past the skin",
         [&](PhysicsWorld& w, int step) {
             // 0.06 per step takes the body past the skin of 0.25 in five steps and on through its
             // neighbours.
             if (step == 3) w.SetBodyVelocity(body(2), {3.0f, 0, 0.4f});
         },
         false},
        {"shape grown",
         [&](PhysicsWorld& w, int step) {
             // The reach to the neighbours becomes 0.6 + 0.45 = 1.05, more than the spacing of 1,
             // so two contacts begin.
             if (step == 3) w.UpdateShape(shape(7), Circle(0.6f, true));
         },
         true},
        {"shape created",
         [&](PhysicsWorld& w, int step) {
             // A second circle on body 8 touches bodies 7 and 9 but must not pair with the circle
             // already on its own body.
             if (step == 3) w.CreateShape(body(8), Circle(0.6f, true));
             if (step == 6)
                 w.CreateShape({}, [] {
                     PhysicsShapeDef s = Circle(0.7f, true);
                     s.offset = {10.5f, 0, 0};
                     return s;
                 }());
         },
         false},
        {"shape destroyed and its slot reused",
         [&](PhysicsWorld& w, int step) {
             // Shape 4 is the wide one and touches 3 and 5, so two contacts end here. Its index
             // then comes back on body 9, where pairs kept for the old place would be wrong.
             if (step == 3) w.DestroyShape(shape(4));
             if (step == 5) {
                 PhysicsShapeDef s = Circle(0.6f, true);
                 s.offset = {0, 0, 0};
                 w.CreateShape(body(9), s);  // takes the freed slot
             }
         },
         false},
        {"disabled and enabled again",
         [&](PhysicsWorld& w, int step) {
             if (step == 3) w.SetShapeEnabled(shape(4), false);
             if (step == 6) w.SetShapeEnabled(shape(4), true);
         },
         false},
        {"layer changed",
         [&](PhysicsWorld& w, int step) {
             // The shape stays as wide as it was; only the layer, which the scene sets to ignore
             // layer 0, ends its contacts.
             if (step == 3) w.UpdateShape(shape(4), Circle(0.6f, true, 1));
         },
         true},
        {"layer matrix changed",
         [&](PhysicsWorld& w, int step) {
             // All shapes are on layer 0, so this ends all contacts at once, the two solid
             // spheres' included, and three steps later they must return.
             if (step == 3) w.IgnoreLayerCollision(0, 0);
             if (step == 6) w.IgnoreLayerCollision(0, 0, false);
         },
         true},
        {"made kinematic and walked",
         [&](PhysicsWorld& w, int step) {
             // From step 3 on the body is given a target 0.1 further each step, starting at 2.3,
             // and so passes through the row.
             if (step == 3) w.SetBodyType(body(2), BodyType::Kinematic);
             w.MovePosition(body(2), {2.0f + 0.1f * float(step), 0, 0});
         },
         true},
        {"held: made kinematic, its shape turned every step, let go again",
         [&](PhysicsWorld& w, int step) {
             // As a black hole holds an enemy: kinematic, its tilted shape circling the body
             // while the hole spins it, pressed onto a solid neighbour, then dynamic again.
             if (step == 3) w.SetBodyType(body(kRow + 1), BodyType::Kinematic);
             // The shape changes in each of steps 3 to 19, and yet this case is held to the low
             // rebuild count: a turning shape alone must not force a rebuild every step.
             if (step < 20) {
                 PhysicsShapeDef turned = Circle(0.5f);
                 const float angle = 0.7f * float(step);
                 turned.offset = {0.15f * std::cos(angle), 0, 0.15f * std::sin(angle)};
                 w.UpdateShape(shape(kRow + 1), turned);
             }
             if (step == 20) w.SetBodyType(body(kRow + 1), BodyType::Dynamic);
         },
         false},
        {"held on a layer of its own: kinematic there, then dynamic and back on its layer",
         [&](PhysicsWorld& w, int step) {
             // As a black hole holds an enemy off the crowd's layer: the layer comes back a
             // step after the body is dynamic again, while its shape is still paired afresh.
             if (step == 3) w.SetBodyType(body(kRow + 1), BodyType::Kinematic);
             // On layer 1 the held sphere no longer meets the lower one on layer 0. At step 16 it
             // returns, and the pair has to be found again.
             if (step == 4) w.UpdateShape(shape(kRow + 1), Circle(0.5f, false, 1));
             if (step == 15) w.SetBodyType(body(kRow + 1), BodyType::Dynamic);
             if (step == 16) w.UpdateShape(shape(kRow + 1), Circle(0.5f));
         },
         false},
        {"shape moved to another body",
         [&](PhysicsWorld& w, int step) {
             // Body 2 is left without a shape and body 7 has two. Moving body 7 a step later shows
             // whether the moved shape follows its new body.
             if (step == 3) w.SetShapeBody(shape(2), body(7));
             if (step == 4) w.SetBodyPosition(body(7), {7.0f, 0, 0.9f});
         },
         true},
        {"body destroyed, its shape left static",
         [&](PhysicsWorld& w, int step) {
             // The pairs of shape 4 now have a static side; body 3 then sets off in that direction
             // and must still be tested against it.
             if (step == 3) w.DestroyBody(body(4));
             if (step == 4) w.SetBodyVelocity(body(3), {2.0f, 0, 0});
         },
         false},
        {"strayed, then lifted off its neighbour",
         [&](PhysicsWorld& w, int step) {
             if (step == 3) w.SetBodyVelocity(body(2), {3.0f, 0, 0});
             // Nine steps have carried the body 0.54, to about 2.54, where it overlaps body 3.
             // Lifting it by 3 must end that contact although nothing changes in the plane.
             if (step == 12) w.SetBodyPosition(body(2), w.BodyPosition(body(2)) + glm::vec3(0, 3.0f, 0));
         },
         false},
        {"lifted apart within the skin",
         [&](PhysicsWorld& w, int step) {
             // At height 1.05 the upper sphere begins at 0.55, above the lower one's top at 0.5.
             // The two are close in the plane and apart only in height, so a kept pair must have
             // its heights tested anew.
             if (step == 3) w.SetBodyPosition(body(kRow + 1), {0.2f, 1.05f, 5.0f});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwinWorlds twins;
        twins.Both([&](PhysicsWorld& w) {
            for (int i = 0; i < kRow; ++i) {
                w.CreateBody(Dynamic({float(i), 0, 0}));
                // Ordinary neighbours reach 0.9 and stay 0.1 short of touching; the wide one at
                // index 4 reaches 1.05 and touches both of its own.
                w.CreateShape(body(i), Circle(i == 4 ? 0.6f : 0.45f, true));
            }
            w.IgnoreLayerCollision(1, 0);
            // Solid spheres 0.2 apart in the plane whose heights overlap by 0.05.
            w.CreateBody(Dynamic({0, 0, 5.0f}));
            w.CreateBody(Dynamic({0.2f, 0.95f, 5.0f}));
            PhysicsShapeDef low = Circle(0.5f), high = Circle(0.5f);
            w.CreateShape(body(kRow), low);
            w.CreateShape(body(kRow + 1), high);
        });
        for (int step = 0; step < 30; ++step) {
            // Steps 0 to 2 run unchanged, so the kept list already exists when the change arrives.
            if (step >= 3) twins.Both([&](PhysicsWorld& w) { c.change(w, step); });
            twins.StepAndCompare(step);
        }
        // Structural cases are free of this bound, but even they must rebuild less often than the
        // world that does so each step.
        if (!c.structural) {
            EXPECT_LT(twins.kept.PairListRebuilds(), 10u);
        }
        EXPECT_LT(twins.kept.PairListRebuilds(), twins.fresh.PairListRebuilds());
    }
}

TEST(PhysicsWorld, KeptPairListFollowsARespawningCrowdAsARebuiltOne) {
    // A crowd of trigger discs wandering about with a kinematic hero and its wide sensor, a
    // static box, some enemies dying and respawning far away each step and now and then one
    // teleported: the kept list must report what a list built every step reports, while
    // rebuilding far less often.
    TwinWorlds twins;
    std::vector<PhysicsBodyId> bodies;
    std::vector<PhysicsShapeId> shapes;
    PhysicsBodyId hero;
    twins.Both([&](PhysicsWorld& w) {
        // This runs once per world, so the lists start empty each time. Both worlds create in the
        // same order and hand out the same handles, which is why one list serves both.
        bodies.clear();
        shapes.clear();
        // Seeded inside the lambda, so that both worlds draw the same positions.
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> pos(-10.0f, 10.0f);
        hero = w.CreateBody(Kinematic({0, 0, 0}));
        w.CreateShape(hero, Circle(0.5f, true));
        w.CreateShape(hero, Circle(3.0f, true, 1));
        PhysicsShapeDef box;
        box.kind = ColliderKind::Box;
        box.size = {3.0f, 2.0f, 0.5f};
        box.yaw = 0.4f;
        box.isTrigger = true;
        box.offset = {4.0f, 0, -3.0f};
        w.CreateShape({}, box);
        for (int i = 0; i < 400; ++i) {
            bodies.push_back(w.CreateBody(Dynamic({pos(rng), 0, pos(rng)})));
            PhysicsShapeDef s = Circle(0.3f + 0.05f * float(i % 4), true);
            s.offset = {0, 0.5f, 0};
            shapes.push_back(w.CreateShape(bodies.back(), s));
        }
    });
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<size_t> pick(0, 399);
    for (int step = 0; step < 200; ++step) {
        // The hero circles at radius 3 and moves about 0.15 per step, after a first jump of 3 from
        // the origin.
        const glm::vec3 heroAt{3.0f * std::cos(float(step) * 0.05f), 0, 3.0f * std::sin(float(step) * 0.05f)};
        // All random numbers of a step are drawn here, outside the change, so that both worlds
        // receive the same ones.
        std::vector<glm::vec3> velocities(bodies.size());
        for (glm::vec3& v : velocities) v = {3.0f * unit(rng), 0, 3.0f * unit(rng)};
        const size_t dying = pick(rng), teleported = pick(rng);
        const glm::vec3 respawn{unit(rng) * 10.0f, 0, unit(rng) * 10.0f};
        // Copied before the change because the lambda overwrites this entry. The second world
        // would otherwise destroy the handle just created instead of the old one.
        const PhysicsShapeId dead = shapes[dying];
        twins.Both([&](PhysicsWorld& w) {
            w.MovePosition(hero, heroAt);
            for (size_t i = 0; i < bodies.size(); ++i) w.SetBodyVelocity(bodies[i], velocities[i]);
            // Dies and comes back elsewhere from the pool: shape destroyed, the body moved,
            // a new shape made (the same handle in both worlds).
            w.DestroyShape(dead);
            w.SetBodyPosition(bodies[dying], respawn);
            PhysicsShapeDef s = Circle(0.35f, true);
            s.offset = {0, 0.5f, 0};
            shapes[dying] = w.CreateShape(bodies[dying], s);
            // Placed 0.5 from the respawned body, within the reach of at least 0.35 + 0.3 = 0.65,
            // so the two overlap at once unless both picks are the same body.
            if (step % 10 == 0) w.SetBodyPosition(bodies[teleported], respawn + glm::vec3(0.5f, 0, 0));
        });
        twins.StepAndCompare(step);
        // Stops at the first step that differs, because the later ones would only repeat the
        // failure.
        if (HasFatalFailure()) return;
    }
    // Shows that the crowd really was in contact, so the equal event lists were not just empty.
    EXPECT_GT(twins.kept.ContactCount(), 50u);
    // Fewer than one rebuild in two steps, although a body respawns elsewhere in each of the 200.
    EXPECT_LT(twins.kept.PairListRebuilds(), 100u);
}
