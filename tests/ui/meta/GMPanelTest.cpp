// The debug panel's buttons, pressed as a developer presses them: each sends its event or sets
// its flag, and the experience button reads the level table within its 80 rows.
#include "engine/events/TypeEventSystem.h"
#include "game/enemies/EnemyEvents.h"
#include "game/world/WorldEvents.h"
#include "tests/ui/meta/MetaScreensFixture.h"
#include "ui/GMPanel.h"
#include "ui/GuiScript.h"

namespace meta_test {
namespace {

class GMPanelTest : public MetaScreensTest {
  protected:
    GMPanel* OpenGM() {
        ScreenRegistry::Open("GMPanel", engine::UILevel::PopUI);
        return engine::UIKit::GetPanel<GMPanel>();
    }
};

TEST_F(GMPanelTest, EveryButtonDoesItsOneThing) {
    StartHall(0);
    StandIn("ChestSkillPanel");
    GMPanel::another = 0;
    GMPanel* gm = OpenGM();
    ASSERT_NE(gm, nullptr);
    EXPECT_NE(GuiScript::Current(), nullptr);  // the ImGui window comes with the panel

    int planes = 0, enemies = 0;
    std::vector<float> offsets;
    auto& bus = engine::TypeEventSystem::Global();
    bus.Register<NextPlaneEvent>([&](const NextPlaneEvent&) { ++planes; })
        .UnRegisterWhenGameObjectDestroyed(player);
    bus.Register<GMCreateEnemy>([&](const GMCreateEnemy&) { ++enemies; })
        .UnRegisterWhenGameObjectDestroyed(player);
    bus.Register<VisionEvent>([&](const VisionEvent& e) { offsets.push_back(e.offset); })
        .UnRegisterWhenGameObjectDestroyed(player);

    ASSERT_TRUE(Tap(gm, "Button3"));
    EXPECT_EQ(planes, 1);
    ASSERT_TRUE(Tap(gm, "Button5"));
    EXPECT_EQ(enemies, 1);
    ASSERT_TRUE(Tap(gm, "Button4"));
    EXPECT_EQ(SaveData::JellyType(), 1);
    ASSERT_TRUE(Tap(gm, "Button6"));
    EXPECT_EQ(Host().CallsTo("sdkShowUserFeedback").size(), 1u);  // the host's rating page
    for (const char* camera : {"Button9", "Button9", "Button10", "Button9"}) ASSERT_TRUE(Tap(gm, camera));
    EXPECT_EQ(offsets, (std::vector<float>{1, 2, 0, 1}));
    ASSERT_TRUE(Tap(gm, "Button11"));
    EXPECT_TRUE(player->NotBeDamage);
    const std::int32_t coins = SaveData::Coin();
    ASSERT_TRUE(Tap(gm, "Button12"));
    EXPECT_EQ(SaveData::Coin(), coins + GMPanel::kCoins);
    ASSERT_TRUE(Tap(gm, "Button13"));
    EXPECT_TRUE(game->IsTestMode);
    ASSERT_TRUE(Tap(gm, "Button14"));
    EXPECT_EQ(opened["ChestSkillPanel"], 1);

    // In the hall the experience button does nothing; in a run it is one level's worth.
    ASSERT_TRUE(Tap(gm, "Button8"));
    EXPECT_EQ(player->Exp, 0);
    game->IsLazyTime = false;
    player->Level = 90;  // past the table: its last row
    ASSERT_TRUE(Tap(gm, "Button8"));
    EXPECT_EQ(player->Exp, player->LevelUpExpArray[PlayerManager::kMaxLevel - 1]);

    ASSERT_TRUE(Tap(gm, "Button7"));
    EXPECT_FLOAT_EQ(game->ChapterProgressSeconds(), GMPanel::kBossProgressSeconds);
    ASSERT_TRUE(Tap(gm, "Button1"));
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<GMPanel>());
    EXPECT_EQ(GuiScript::Current(), nullptr);
}

}  // namespace
}  // namespace meta_test
