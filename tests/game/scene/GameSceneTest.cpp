#include <glm/geometric.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SceneCamera.h"
#include "framework/backend/Constant.h"
#include "game/core/GameManager.h"
#include "game/scene/GameScene.h"
#include "tests/game/core/GameCoreFixture.h"

namespace core_test {
namespace {

class GameSceneTest : public GameCoreTest {
  protected:
    engine::PhysicsSystem physics{runtime};
};

TEST_F(GameSceneTest, CornerRaysFindTheGroundSeenAtTheScreenCorners) {
    GameScene scene;
    scene.Build({});
    runtime.Step(0.02f);
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);

    // The ray hits must agree with the camera's own ground projection.
    ASSERT_NE(scene.MainCamera(), nullptr);
    const engine::Camera& camera = scene.MainCamera()->Sync();
    const float w = static_cast<float>(camera.ScreenWidth()), h = static_cast<float>(camera.ScreenHeight());
    const std::pair<glm::vec2, glm::vec3> corners[] = {{{0, h}, manager->LeftUp},
                                                       {{w, h}, manager->RightUp},
                                                       {{w, 0}, manager->RightDown},
                                                       {{0, 0}, manager->LeftDown}};
    for (const auto& [screen, corner] : corners) {
        glm::vec3 expected;
        ASSERT_TRUE(camera.ScreenPointToGround(screen, 0.0f, expected));
        EXPECT_LT(glm::distance(corner, expected), 1e-3f) << screen.x << "," << screen.y;
    }
    // A camera behind and above the hero, looking ahead: a trapezoid wider far away.
    EXPECT_NEAR(manager->LeftUp.x, -manager->RightUp.x, 1e-3f);
    EXPECT_GT(manager->RightUp.x - manager->LeftUp.x, manager->RightDown.x - manager->LeftDown.x);
    EXPECT_GT(manager->LeftUp.z, manager->LeftDown.z);
    EXPECT_TRUE(manager->CheckInCamera({0, 0, 0}, 0));
    EXPECT_FALSE(manager->CheckInCamera({0, 0, 60}, 0));
}

// Ground only far ahead: the near corners' rays miss it, and what is not on layer 0 is not ground.
TEST_F(GameSceneTest, ACornerRayThatMissesLeavesItsCornerAtTheOrigin) {
    auto* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->Transform()->SetPosition({0.0f, GameScene::kCameraHeight, GameScene::kCameraBack});
    cameraObject->Transform()->LookAt(glm::vec3(0.0f));
    cameraObject->AddComponent<engine::SceneCamera>();
    auto* farGround = engine::GameObject::Create("Far ground");
    farGround->SetActive(false);
    auto* box = farGround->AddComponent<engine::BoxCollider>();
    box->SetSize({200.0f, 1.0f, 100.0f});
    box->SetCenter({0.0f, -0.5f, 60.0f});  // from z = 10 on
    farGround->SetActive(true);
    auto* wall = engine::GameObject::Create("Near wall");
    wall->SetActive(false);
    wall->SetLayer(3);
    wall->AddComponent<engine::BoxCollider>()->SetSize({200.0f, 1.0f, 20.0f});
    wall->SetActive(true);
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    runtime.Step(0.02f);

    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_GT(manager->LeftUp.z, 10.0f);
    EXPECT_GT(manager->RightUp.z, 10.0f);
    EXPECT_EQ(manager->RightDown, glm::vec3(0.0f));
    EXPECT_EQ(manager->LeftDown, glm::vec3(0.0f));
}

}  // namespace
}  // namespace core_test
