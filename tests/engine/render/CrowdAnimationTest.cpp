#include "engine/render/CrowdAnimation.h"

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"

namespace {

class CrowdAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(crowd.Load(engine::Assets::Resolve("Crowd/enemies.bake")));
        engine::CrowdRenderer::SetMain(&crowd);
    }
    void TearDown() override { engine::CrowdRenderer::SetMain(nullptr); }

    engine::CrowdRenderer crowd;
};

// An enemy as the spawner makes it: a template whose body and weapon are copied per enemy.
TEST_F(CrowdAnimationTest, CopiesFollowTheirObjectsAndEndWithThem) {
    engine::Runtime runtime;
    engine::GameObject* enemy = engine::GameObject::Create("Lancer");
    auto* body = enemy->AddComponent<engine::CrowdAnimation>("Lancer");
    auto* weapon =
        engine::GameObject::Create("Spear", enemy->Transform())->AddComponent<engine::CrowdAnimation>();
    weapon->mesh = "Spear";  // set after Awake: the instance comes at first use
    ASSERT_TRUE(body->Instance());
    EXPECT_EQ(body->prototype, crowd.Prototype());
    body->Play(0);
    body->SetSpeed(0.8f);
    ASSERT_TRUE(body->Attach(*weapon, "Bip001 R Hand"));
    EXPECT_FALSE(body->Attach(*weapon, "Bip001 Tail"));
    EXPECT_EQ(crowd.InstanceCount(), 2u);

    engine::GameObject* copy = engine::Instantiate(*enemy, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    auto* copyBody = copy->GetComponent<engine::CrowdAnimation>();
    ASSERT_NE(copyBody, nullptr);
    EXPECT_NE(copyBody->Instance(), body->Instance());  // its own instance
    EXPECT_EQ(copyBody->prototype, body->prototype);
    EXPECT_EQ(crowd.InstanceCount(), 4u);

    copy->Transform()->LookAt(glm::vec3(10, 0, 0));  // face +x: yaw 90
    runtime.Step(0.02f);
    crowd.FollowTransforms();  // what preparing a drawn frame does first
    EXPECT_EQ(crowd.Position(copyBody->Instance()), glm::vec3(5, 0, 0));
    EXPECT_NEAR(crowd.YawDegrees(copyBody->Instance()), 90.f, 1e-3f);
    EXPECT_FLOAT_EQ(copyBody->Speed(), 1.f);  // a copy starts its own clock
    crowd.Update(0.5f);
    EXPECT_NEAR(crowd.ClipTime(body->Instance()), 0.4f, 1e-4f);  // 0.5 s at speed 0.8
    EXPECT_TRUE(copyBody->visible());

    copy->SetActive(false);  // pooled: kept, not drawn
    EXPECT_TRUE(crowd.Alive(copyBody->Instance()));
    engine::Destroy(copy);
    runtime.Step(0.02f);
    EXPECT_EQ(crowd.InstanceCount(), 2u);
}

// An instance can outlive the transform it follows (one made for a template's animation, which
// never ends like a live one): the pose stays where it was, nothing is read from freed memory.
TEST_F(CrowdAnimationTest, FollowingADestroyedTransformKeepsTheLastPose) {
    engine::Runtime runtime;
    engine::GameObject* walker = engine::GameObject::Create("walker");
    walker->Transform()->SetPosition({2, 0, 3});
    const engine::CrowdInstanceId id = crowd.Create("Lancer");
    crowd.Follow(id, walker->Transform());
    crowd.FollowTransforms();
    EXPECT_EQ(crowd.Position(id), glm::vec3(2, 0, 3));

    engine::Destroy(walker);
    runtime.Step(0.02f);
    crowd.FollowTransforms();
    EXPECT_EQ(crowd.Position(id), glm::vec3(2, 0, 3));
    EXPECT_TRUE(crowd.Alive(id));
}

}  // namespace
