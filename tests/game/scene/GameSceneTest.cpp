#include <glm/geometric.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SceneCamera.h"
#include "engine/ui/UIKit.h"
#include "framework/backend/Constant.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/enemies/EnemyController.h"
#include "game/player/FloatingJoystick.h"
#include "game/scene/GameScene.h"
#include "tests/game/core/GameCoreFixture.h"
#include "ui/SkillChoiceAutopilot.h"
#include "ui/VictoryPanel.h"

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

namespace core_test {
namespace {

// The whole scene, a run skipped to the end of its chapter: the boss comes, dies, and the run
// ends in victory once; leaving the victory screen raises the saved chapter. Every template's
// capsule fits its height.
TEST_F(GameSceneTest, TheChaptersBossDiesAndTheRunEndsInVictoryRaisingTheChapter) {
    GameScene scene;
    std::vector<std::string> problems;
    ASSERT_TRUE(scene.LoadValues(problems)) << problems.front();
    scene.Build({});
    EXPECT_EQ(GameScene::CapsulesThatDoNotFit(), std::vector<std::string>{});
    GameReports::SetSink(
        [this](const std::string& name, const std::string& param, const nlohmann::ordered_json& ext) {
            reports.push_back({name, param, ext});
        });
    runtime.Step(1.0f / 60.0f);
    GameManager* game = GameManager::Instance();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(SaveData::Chapter(), 0);
    game->OnStartButtonDown();
    game->SetChapterProgressSeconds(593.0f);
    // The player answers the first offer and holds the stick (which restarts the clock).
    engine::GameObject* stick = engine::GameObject::Find(FloatingJoystick::kObjectName);
    ASSERT_NE(stick, nullptr);
    EnemyController* boss = nullptr;
    for (int frame = 0; frame < 20 * 60 && !boss; ++frame) {
        SkillChoiceAutopilot::Answer();
        stick->GetComponent<FloatingJoystick>()->Stick().SetDirect(1.0f, 0.0f);
        runtime.Step(1.0f / 60.0f);
        for (const auto& enemy : game->AllEnenmyList)
            if (engine::GameObject* e = enemy.get(); e && e->CompareTag(EnemyController::kBossTag))
                boss = e->GetComponent<EnemyController>();
    }
    ASSERT_NE(boss, nullptr) << "the boss comes past 99 % of the chapter ";
    const glm::vec3 arrived = boss->Transform()->Position();
    runtime.Run(120, 1.0f / 60.0f);
    // Two seconds of walking, no more: the ground does not throw its body away.
    EXPECT_LT(glm::distance(boss->Transform()->Position(), arrived), 2.2f * boss->EnemyRunSpeed);
    EXPECT_NEAR(boss->Transform()->Position().y, 0.0f, 0.05f);
    EXPECT_EQ(game->endingMode, EndingMode::Null);
    boss->Damage(1.0e7f, false);
    runtime.Run(2, 1.0f / 60.0f);
    EXPECT_EQ(game->endingMode, EndingMode::Victory);
    EXPECT_TRUE(engine::UIKit::IsOpen<VictoryPanel>());
    auto wins =
        std::count_if(reports.begin(), reports.end(), [](const Report& r) { return r.name == "Win"; });
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(SaveData::Chapter(), 0) << "the chapter rises when the victory screen is left";
    game->GameRetryButtonDown();
    runtime.Step(1.0f / 60.0f);
    EXPECT_EQ(SaveData::Chapter(), 1);
}

}  // namespace
}  // namespace core_test
