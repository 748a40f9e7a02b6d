#include <glm/geometric.hpp>

#include "framework/backend/Constant.h"
#include "game/core/GameManager.h"
#include "game/scene/GameScene.h"
#include "tests/game/core/GameCoreFixture.h"

namespace core_test {
namespace {

using GameSceneTest = GameCoreTest;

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
    EXPECT_EQ(Constant::CUR_SERVER.empty(), Constant::SERVERS.empty()) << "the backend selector ran";
}

TEST_F(GameSceneTest, ACornerRayThatMissesLeavesItsCornerAtTheOrigin) {
    GameScene scene;
    scene.Build({});
    auto groundRay = GameServices::Raycast;
    int call = 0;
    // Only the top corners see ground.
    GameServices::Raycast = [&](const glm::vec3& o, const glm::vec3& d, float max, std::uint32_t mask,
                                glm::vec3& p) { return call++ < 2 && groundRay(o, d, max, mask, p); };
    runtime.Step(0.02f);
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->LeftUp, glm::vec3(0.0f));
    EXPECT_NE(manager->RightUp, glm::vec3(0.0f));
    EXPECT_EQ(manager->RightDown, glm::vec3(0.0f));
    EXPECT_EQ(manager->LeftDown, glm::vec3(0.0f));
}

}  // namespace
}  // namespace core_test
