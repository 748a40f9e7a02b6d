#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Records every physics message its object receives.
struct Recorder : Component {
    std::vector<std::string> log;
    std::vector<Collider*> others;
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider* other) override {
        log.push_back("enter " + other->GameObject()->Name());
        others.push_back(other);
    }
    void OnTriggerExit(Collider* other) override { log.push_back("exit " + other->GameObject()->Name()); }
    void OnCollisionEnter(const Collision& collision) override {
        log.push_back("collide " + collision.gameObject->Name());
        collisions.push_back(collision);
    }
};

struct PhysicsScene : testing::Test {
    Runtime runtime;
    PhysicsSystem physics{runtime};

    // Frames of exactly one fixed step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(Time::kFixedDeltaTime * 1.0001f);
    }

    GameObject* Sphere(const char* name, glm::vec3 at, float radius, bool trigger, bool body,
                       bool kinematic = false) {
        GameObject* o = GameObject::Create(name);
        o->Transform()->SetPosition(at);
        if (body) {
            Rigidbody* rb = o->AddComponent<Rigidbody>();
            rb->SetUseGravity(false);
            rb->SetIsKinematic(kinematic);
        }
        SphereCollider* c = o->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        o->AddComponent<Recorder>();
        return o;
    }
};

}  // namespace

TEST_F(PhysicsScene, TriggerMessagesReachEveryComponentOfBothObjectsOncePerContact) {
    GameObject* zone = Sphere("zone", {0, 0, 0}, 1.0f, true, false);
    Recorder* second = zone->AddComponent<Recorder>();  // a second listener on the same object
    GameObject* mover = Sphere("mover", {-3, 0, 0}, 0.5f, false, true);
    Rigidbody* body = mover->GetComponent<Rigidbody>();
    body->SetVelocity({5, 0, 0});
    Steps(60);  // crosses the zone (x from -3 to 3)
    EXPECT_EQ(zone->GetComponent<Recorder>()->log, (std::vector<std::string>{"enter mover", "exit mover"}));
    EXPECT_EQ(second->log, zone->GetComponent<Recorder>()->log);
    EXPECT_EQ(mover->GetComponent<Recorder>()->log, (std::vector<std::string>{"enter zone", "exit zone"}));
    EXPECT_EQ(zone->GetComponent<Recorder>()->others[0], mover->GetComponent<Collider>());
    // The body moved its transform.
    EXPECT_NEAR(mover->Transform()->Position().x, -3 + 5 * 60 * Time::kFixedDeltaTime, 1e-3f);
}

TEST_F(PhysicsScene, LeavingTheWorldWhileTouchingDeliversTheExit) {
    struct Case {
        const char* how;
        bool exitAtOnce;  // before the next step
    };
    for (const Case c :
         {Case{"disable collider", true}, Case{"deactivate object", true}, Case{"destroy object", false}}) {
        SCOPED_TRACE(c.how);
        GameObject* zone = Sphere("zone", {0, 0, 0}, 1.0f, true, false);
        GameObject* enemy = Sphere("enemy", {0.5f, 0, 0}, 0.5f, false, true);
        Steps(1);
        Recorder* zoneLog = zone->GetComponent<Recorder>();
        Recorder* enemyLog = enemy->GetComponent<Recorder>();
        ASSERT_EQ(zoneLog->log, (std::vector<std::string>{"enter enemy"}));
        const std::string how = c.how;
        if (how == "disable collider") enemy->GetComponent<Collider>()->SetEnabled(false);
        if (how == "deactivate object") enemy->SetActive(false);
        if (how == "destroy object") {
            Destroy(enemy);
            runtime.Step(0.0f);  // destruction at the end of the frame
        }
        EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"enter enemy", "exit enemy"}));
        if (c.exitAtOnce) {
            EXPECT_EQ(enemyLog->log, (std::vector<std::string>{"enter zone", "exit zone"}));
        }
        Steps(3);
        EXPECT_EQ(zoneLog->log.size(), 2u);  // nothing more, no second exit
        if (how == "disable collider") {
            enemy->GetComponent<Collider>()->SetEnabled(true);
            Steps(1);
            EXPECT_EQ(zoneLog->log.back(), "enter enemy");
            Destroy(enemy);
        }
        if (how == "deactivate object") Destroy(enemy);
        Destroy(zone);
        runtime.Step(0.0f);
    }
}

TEST_F(PhysicsScene, KinematicHeroPushesTheCrowdAndCollisionsBeginOnce) {
    GameObject* hero = Sphere("hero", {0, 0, 0}, 1.0f, false, true, true);
    GameObject* enemy = Sphere("enemy", {1.5f, 0, 0}, 0.5f, false, true);
    Steps(1);
    EXPECT_EQ(hero->Transform()->Position(), glm::vec3(0.0f));
    EXPECT_NEAR(enemy->Transform()->Position().x, 1.5f, 1e-4f);  // pushed out to touching
    Recorder* enemyLog = enemy->GetComponent<Recorder>();
    ASSERT_EQ(enemyLog->log, (std::vector<std::string>{"collide hero"}));
    EXPECT_EQ(hero->GetComponent<Recorder>()->log, (std::vector<std::string>{"collide enemy"}));
    const Collision& hit = enemyLog->collisions[0];
    EXPECT_EQ(hit.collider, hero->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, hero->GetComponent<Rigidbody>());
    EXPECT_GT(hit.normal.x, 0.9f);  // the enemy is pushed away from the hero

    // The hero walks into the enemy with MovePosition: the enemy gives way, the hero does not.
    for (int i = 1; i <= 20; ++i) {
        hero->GetComponent<Rigidbody>()->MovePosition({0.05f * i, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(hero->Transform()->Position().x, 1.0f, 1e-4f);
    EXPECT_GE(enemy->Transform()->Position().x, 2.5f - 1e-3f);
    EXPECT_EQ(enemyLog->log.size(), 1u);  // still the same contact

    // Moving the transform by hand teleports the body.
    enemy->Transform()->SetPosition({10, 0, 0});
    Steps(1);
    EXPECT_EQ(enemy->GetComponent<Rigidbody>()->Position(), glm::vec3(10, 0, 0));
}

TEST_F(PhysicsScene, CollidersFollowScaleKindAndTheirBody) {
    GameObject* enemy = GameObject::Create("enemy");
    enemy->Transform()->SetPosition({5, 0, 5});
    enemy->Transform()->SetLocalScale({2, 3, 1});
    enemy->AddComponent<Rigidbody>()->SetUseGravity(false);
    CapsuleCollider* capsule = enemy->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);  // scaled: 1.0 in the plane
    capsule->SetHeight(1.0f);  // scaled: 3.0
    capsule->SetCenter({0, 0.5f, 0});
    GameObject* child = GameObject::Create("sensor", enemy->Transform());
    child->Transform()->SetLocalPosition({1, 0, 0});
    SphereCollider* sensor = child->AddComponent<SphereCollider>();
    sensor->SetIsTrigger(true);
    Steps(1);

    EXPECT_EQ(capsule->Kind(), ColliderKind::Capsule);
    EXPECT_EQ(sensor->Kind(), ColliderKind::Sphere);
    EXPECT_EQ(capsule->AttachedRigidbody(), enemy->GetComponent<Rigidbody>());
    EXPECT_EQ(sensor->AttachedRigidbody(), enemy->GetComponent<Rigidbody>());  // a child moves with it
    // Scaled radius: a sphere query 1.9 from the centre touches (1.0 + 0.95), 2.1 does not.
    EXPECT_EQ(Physics::OverlapSphere({5, 0.5f, 6.95f}, 0.95f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({5, 0.5f, 7.1f}, 0.95f).empty());
    // Scaled height: the capsule spans y 0..3 around its scaled centre 1.5.
    EXPECT_EQ(Physics::OverlapSphere({5, 3.4f, 5}, 0.5f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({5, 3.6f, 5}, 0.5f).empty());

    // The body carries both colliders.
    enemy->GetComponent<Rigidbody>()->SetVelocity({0, 0, -10});
    Steps(10);
    const glm::vec3 sensorAt = child->Transform()->Position();
    const std::vector<Collider*> found = Physics::OverlapSphere(sensorAt, 0.1f);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.back(), sensor);
    EXPECT_NEAR(capsule->ClosestPoint({5, 1, -20}).z, enemy->Transform()->Position().z - 1.0f, 1e-3f);
}

TEST_F(PhysicsScene, RaycastMaskAndLayerMatrixUseObjectLayers) {
    GameObject* near = Sphere("near", {3, 0, 0}, 0.5f, false, false);
    near->SetLayer(4);
    GameObject* far = GameObject::Create("far");
    far->SetLayer(5);
    far->Transform()->SetPosition({8, 0.5f, 0});
    far->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    Steps(1);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, near->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, 1u << 5));
    EXPECT_EQ(hit.transform, far->Transform());
    EXPECT_NEAR(hit.point.x, 7.5f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 2.0f));

    // Layer matrix on object layers: an ignored pair neither triggers nor collides.
    Physics::IgnoreLayerCollision(4, 6);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 4));
    GameObject* ghost = Sphere("ghost", {3.2f, 0, 0}, 0.5f, true, true);
    ghost->SetLayer(6);
    Steps(2);
    EXPECT_TRUE(ghost->GetComponent<Recorder>()->log.empty());
    ghost->SetLayer(0);  // layers are read every step
    Steps(1);
    EXPECT_EQ(ghost->GetComponent<Recorder>()->log, (std::vector<std::string>{"enter near"}));
}

TEST_F(PhysicsScene, InstantiatedCopiesJoinTheWorldTemplatesDoNot) {
    GameObject* templ = runtime.Templates().Create("Enemy");
    Rigidbody* templBody = templ->AddComponent<Rigidbody>();
    templBody->SetUseGravity(false);
    templBody->SetMass(3.0f);
    templ->AddComponent<SphereCollider>()->SetRadius(0.5f);
    GameObject* zone = Sphere("zone", {0, 0, 0}, 2.0f, true, false);
    Steps(1);
    EXPECT_TRUE(zone->GetComponent<Recorder>()->log.empty());  // the template is not in the world

    GameObject* a = Instantiate(*templ, glm::vec3(0.5f, 0, 0), glm::quat(1, 0, 0, 0));
    GameObject* b = Instantiate(*templ, glm::vec3(1.0f, 0, 0), glm::quat(1, 0, 0, 0));
    Steps(1);
    EXPECT_EQ(zone->GetComponent<Recorder>()->log.size(), 2u);
    EXPECT_EQ(a->GetComponent<Rigidbody>()->Mass(), 3.0f);
    // The two copies pushed each other apart to touching, sharing the push.
    EXPECT_NEAR(glm::length(a->Transform()->Position() - b->Transform()->Position()), 1.0f, 1e-3f);
    EXPECT_NEAR(a->Transform()->Position().x + b->Transform()->Position().x, 1.5f, 1e-3f);
}

TEST_F(PhysicsScene, GravityAndForcesThroughTheComponent) {
    GameObject* gem = GameObject::Create("gem");
    Rigidbody* body = gem->AddComponent<Rigidbody>();
    gem->AddComponent<SphereCollider>()->SetIsTrigger(true);
    Steps(1);
    body->AddForce({0, 350, 0}, ForceMode::Acceleration);  // a kick for one step: 7 units/s up
    float peak = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        peak = std::max(peak, gem->Transform()->Position().y);
    }
    EXPECT_GT(peak, 2.0f);
    EXPECT_EQ(gem->Transform()->Position().y, 0.0f);  // back on the ground
    body->AddForce({2, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(body->Velocity().x, 2.0f, 1e-5f);
    body->SetDrag(1000.0f);
    Steps(1);
    EXPECT_LT(body->Velocity().x, 0.2f);
}

// A collider on its body's own object is rebuilt only when something it depends on changed:
// each of those changes must still reach the world at the next step.
TEST_F(PhysicsScene, BodyShapesFollowSettingRotationAndLayerChanges) {
    GameObject* enemy = GameObject::Create("enemy");
    enemy->AddComponent<Rigidbody>()->SetUseGravity(false);
    BoxCollider* box = enemy->AddComponent<BoxCollider>();
    box->SetSize({4, 1, 0.5f});  // long along x
    Steps(2);
    EXPECT_EQ(Physics::OverlapSphere({1.8f, 0.0f, 0.0f}, 0.1f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0.0f, 0.0f, 1.8f}, 0.1f).empty());

    enemy->Transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    Steps(1);  // now long along z
    EXPECT_TRUE(Physics::OverlapSphere({1.8f, 0.0f, 0.0f}, 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 1.8f}, 0.1f).size(), 1u);

    box->SetSize({1, 1, 1});
    Steps(1);
    EXPECT_TRUE(Physics::OverlapSphere({0.0f, 0.0f, 1.8f}, 0.1f).empty());

    enemy->SetLayer(6);
    Steps(1);
    EXPECT_TRUE(Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 0.1f, 1 << 5).empty());
    EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 0.1f, 1 << 6).size(), 1u);

    // A round shape off the vertical axis swings round with a turn about it; one on the axis
    // stays where it is.
    GameObject* lancer = GameObject::Create("lancer");
    lancer->Transform()->SetPosition({10, 0, 0});
    lancer->AddComponent<Rigidbody>()->SetUseGravity(false);
    SphereCollider* tip = lancer->AddComponent<SphereCollider>();
    tip->SetRadius(0.3f);
    tip->SetCenter({0, 0, 2});
    lancer->AddComponent<CapsuleCollider>()->SetRadius(0.4f);
    Steps(1);
    EXPECT_EQ(Physics::OverlapSphere({10.0f, 0.0f, 2.0f}, 0.1f).size(), 1u);
    lancer->Transform()->SetRotation(
        glm::quat(std::cos(glm::radians(45.0f)), 0, std::sin(glm::radians(45.0f)), 0));
    Steps(1);  // a quarter turn: the tip now points along +x
    EXPECT_TRUE(Physics::OverlapSphere({10.0f, 0.0f, 2.0f}, 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere({12.0f, 0.0f, 0.0f}, 0.1f).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({10.0f, 0.0f, 0.0f}, 0.1f).size(), 1u);
}

// Solid contacts are followed only where a component listens for collision begins: two bodies
// nobody listens to push apart without it, and a listener added in play hears the next begin.
TEST_F(PhysicsScene, CollisionBeginsAreFollowedOnlyForListeners) {
    auto makeBall = [&](const char* name, glm::vec3 at) {
        GameObject* o = GameObject::Create(name);
        o->Transform()->SetPosition(at);
        o->AddComponent<Rigidbody>()->SetUseGravity(false);
        o->AddComponent<SphereCollider>()->SetRadius(0.5f);
        return o;
    };
    GameObject* a = makeBall("a", {0, 0, 0});
    GameObject* b = makeBall("b", {0.6f, 0, 0});
    Steps(2);
    EXPECT_GT(glm::distance(a->Transform()->Position(), b->Transform()->Position()), 0.9f);  // pushed apart
    EXPECT_EQ(physics.World().ContactCount(), 0u);

    Recorder* heard = b->AddComponent<Recorder>();
    b->Transform()->SetPosition(a->Transform()->Position() + glm::vec3(3, 0, 0));
    Steps(1);
    b->GetComponent<Rigidbody>()->SetVelocity({-20, 0, 0});
    Steps(10);
    ASSERT_FALSE(heard->log.empty());
    EXPECT_EQ(heard->log.front(), "collide a");
}

// Bodies and colliders leave and join in any order (a pool's churn); every shape left must
// still follow its object's moves, turns and settings, whether or not it kept its body.
TEST_F(PhysicsScene, ShapesKeepFollowingTheirObjectsThroughChurn) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 6; ++i) {
        objects.push_back(Sphere("o", {10.0f * float(i), 0, 0}, 0.5f, false, true));
        objects.back()->AddComponent<BoxCollider>()->SetSize({0.2f, 1, 0.2f});  // a second collider
    }
    Steps(1);
    objects[0]->GetComponent<SphereCollider>()->SetEnabled(false);  // the box stays, alone
    Destroy(objects[1]->GetComponent<Rigidbody>());                 // static from now on
    objects[2]->GetComponent<BoxCollider>()->SetEnabled(false);
    Destroy(objects[3]);
    Steps(1);
    objects[2]->GetComponent<BoxCollider>()->SetEnabled(true);  // comes back last in line
    objects.push_back(Sphere("late", {60, 0, 0}, 0.5f, false, true));
    Steps(1);

    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i == 3) continue;
        GameObject* o = objects[i];
        const glm::vec3 to{10.0f * float(i), 0, 5};
        o->Transform()->SetPosition(to);
        if (auto* sphere = o->GetComponent<SphereCollider>(); sphere && sphere->Enabled())
            sphere->SetRadius(2);
        o->Transform()->SetRotation(
            glm::quat(std::cos(glm::radians(45.0f)), 0, std::sin(glm::radians(45.0f)), 0));
    }
    Steps(1);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i == 3) continue;
        const glm::vec3 at{10.0f * float(i), 0, 5};
        const bool sphere = i != 0;
        EXPECT_EQ(Physics::OverlapSphere(at + glm::vec3(1.5f, 0, 0), 0.1f).size(), sphere ? 1u : 0u) << i;
        EXPECT_FALSE(Physics::OverlapSphere(at, 0.05f).empty()) << i;
        EXPECT_TRUE(Physics::OverlapSphere({10.0f * float(i), 0, 0}, 0.1f).empty()) << i;  // left behind
    }
}

// A collider that comes back on a body moved since the last step sits on the body, where the
// body is moved to, and stays there: the pool's order (the object back on where it died, moved
// to its spawn point, its colliders given back) and a collider turned off and on again across a
// move of its body.
TEST_F(PhysicsScene, AColliderBackOnABodyMovedSinceTheStepSitsOnTheBody) {
    for (const bool pooled : {true, false}) {
        GameObject* o = Sphere("pooled", {0, 0, 0}, 0.5f, false, true);
        Steps(1);
        o->GetComponent<SphereCollider>()->SetEnabled(false);
        if (pooled) {
            o->SetActive(false);
            Steps(1);
            o->SetActive(true);
        }
        const glm::vec3 spawn{30, 0, 20};
        o->Transform()->SetPosition(spawn);
        o->GetComponent<SphereCollider>()->SetEnabled(true);
        for (int step = 0; step < 3; ++step) {
            Steps(1);
            EXPECT_EQ(Physics::OverlapSphere(spawn, 0.1f).size(), 1u) << pooled << " step " << step;
            EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty()) << pooled << " step " << step;
            EXPECT_EQ(o->Transform()->Position(), spawn) << pooled;
        }
        o->Transform()->SetPosition(spawn + glm::vec3(5, 0, 0));  // and it follows the body on
        Steps(1);
        EXPECT_EQ(Physics::OverlapSphere(spawn + glm::vec3(5, 0, 0), 0.1f).size(), 1u) << pooled;
        Destroy(o);
        Steps(1);
    }
}

namespace {
// A body standing just above a ground slab (top at y = 0), as the game places its enemies: a
// capsule of `radius` and `height`, its centre half the height up plus a small lift.
GameObject* StandingCapsule(float radius, float height) {
    GameObject* ground = GameObject::Create("ground");
    ground->Transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    GameObject* body = GameObject::Create("boss");
    body->AddComponent<Rigidbody>()->SetUseGravity(false);
    CapsuleCollider* capsule = body->AddComponent<CapsuleCollider>();
    capsule->SetRadius(radius);
    capsule->SetHeight(height);
    capsule->SetCenter({0, 0.05f + height * 0.5f, 0});
    return body;
}
}  // namespace

// A capsule shorter than twice its radius is clamped to the round shape of its height (one
// warning), so it stays out of the ground; a proper capsule is left alone and logs nothing.
TEST_F(PhysicsScene, ACapsuleShorterThanTwiceItsRadiusStaysOutOfTheGround) {
    struct Case {
        float radius, height;
        float worldRadius;
        int warnings;
    };
    for (const Case c :
         {Case{1.2f, 2.25f, 1.125f, 1}, Case{0.4f, 1.8f, 0.4f, 0}, Case{0.5f, 1.0f, 0.5f, 0}}) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " height " << c.height);
        Log::ResetCounters();
        GameObject* body = StandingCapsule(c.radius, c.height);
        Steps(30);
        EXPECT_NEAR(glm::length(body->Transform()->Position()), 0.0f, 1e-4f) << "pushed by the ground";
        EXPECT_EQ(CapsuleCollider::FitsItsHeight(c.radius, c.height), c.warnings == 0);
        EXPECT_FLOAT_EQ(CapsuleCollider::WorldRadius(c.radius, c.height), c.worldRadius);
        EXPECT_EQ(Log::Count(LogLevel::Warning), c.warnings);
        // The round shape reaches its radius in the plane, no further.
        const float centreY = 0.05f + c.height * 0.5f;
        EXPECT_EQ(Physics::OverlapSphere({c.worldRadius + 0.09f, centreY, 0}, 0.1f).size(), 1u);
        EXPECT_TRUE(Physics::OverlapSphere({c.worldRadius + 0.11f, centreY, 0}, 0.1f).empty());
        Destroy(body);
        Destroy(GameObject::Find("ground"));
        Steps(1);
    }
}
