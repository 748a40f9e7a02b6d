/*
 * Checks the models behind the shared container: the row index of the chosen hero, and the three
 * upgrades that a command raises by one level. Each command changes level, effect and cost, stores
 * the gain as a fraction and sends an event; a restart rebuilds the levels from the stored
 * fractions alone.
 */
#include "game/core/GameEvents.h"
#include "game/core/GameSkillLevelUpCommand.h"
#include "game/core/GameSkillModel.h"
#include "game/core/Globbit.h"
#include "game/core/JellyModel.h"
#include "game/core/PlayerModel.h"
#include "tests/game/core/GameCoreFixture.h"

namespace core_test {
namespace {

class GameModelsTest : public GameCoreTest {
  protected:
    // Looks the model up at every call, so no test keeps a reference to it across Restart().
    static GameSkillModel& Upgrades() { return *Globbit::Interface().GetModel<GameSkillModel>(); }
};

TEST_F(GameModelsTest, ContainerHoldsTheThreeModelsInitialised) {
    JellyModel* jelly = Globbit::Interface().GetModel<JellyModel>();
    ASSERT_NE(jelly, nullptr);
    ASSERT_NE(Globbit::Interface().GetModel<PlayerModel>(), nullptr);
    EXPECT_EQ(jelly->Cost, 100);
    EXPECT_EQ(jelly->Index(), 0);
    // Each type takes 11 rows and a level below 0 counts as 0: 3 * 11 + 0 = 33, and with level 4
    // it is 37.
    jelly->JellyType.SetValue(3);
    jelly->JellyLevel.SetValue(-2);  // locked heroes read their level-0 row
    EXPECT_EQ(jelly->Index(), 33);
    jelly->JellyLevel.SetValue(4);
    EXPECT_EQ(jelly->Index(), 37);
    EXPECT_EQ(Upgrades().cost, (std::array<int, 3>{10, 15, 20}));
    EXPECT_EQ(Upgrades().effect, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(GameModelsTest, ThreeHitPointUpgrades) {
    int events = 0;
    Globbit::Interface().RegisterEvent<GameSkillLevelUpEvent>(
        [&](const GameSkillLevelUpEvent&) { ++events; });
    for (int i = 0; i < 3; ++i) Globbit::Interface().SendCommand<GameSkillLevelUpCommand>(0);
    EXPECT_EQ(Upgrades().level[0].Value(), 3);
    EXPECT_EQ(Upgrades().effect[0], 30);
    // The cost grows by its starting value per level, 10 + 3 * 10 = 40; the effect is the stored
    // fraction in per cent.
    EXPECT_EQ(Upgrades().cost[0], 40);
    EXPECT_EQ(Store().LoadFloat("MaxHitPointUp"), 0.3f);
    EXPECT_EQ(SaveData::MaxHitPointUp(), 3 * 0.1f);
    EXPECT_EQ(events, 3);
    // The others are untouched.
    EXPECT_EQ(Upgrades().level[1].Value(), 0);
    EXPECT_EQ(Store().LoadFloat("AttackUp"), 0.0f);
}

TEST_F(GameModelsTest, UpgradeLevelsComeBackAfterARestart) {
    for (int i = 0; i < 15; ++i) Globbit::Interface().SendCommand<GameSkillLevelUpCommand>(2);
    for (int i = 0; i < 4; ++i) Globbit::Interface().SendCommand<GameSkillLevelUpCommand>(1);
    EXPECT_EQ(SaveData::IncomeUp(), 15 * 0.01f);
    Restart();

    EXPECT_EQ(Upgrades().level[2].Value(), 15);
    EXPECT_EQ(Upgrades().effect[2], 15);
    // By the same rule 20 + 15 * 20 = 320, and 15 + 4 * 15 = 75 for upgrade 1.
    EXPECT_EQ(Upgrades().cost[2], 320);
    EXPECT_EQ(Upgrades().level[1].Value(), 4);
    EXPECT_EQ(Upgrades().cost[1], 75);
    EXPECT_EQ(Upgrades().level[0].Value(), 0);
    EXPECT_EQ(SaveData::IncomeUp(), 15 * 0.01f) << "restoring writes back the same fraction";
}

// The stored fraction of every level of every upgrade reads back as that level.
TEST_F(GameModelsTest, EveryStoredLevelRestoresExactly) {
    // Fractions such as 0.01 have no exact binary form, so the way back must not lose a level to
    // rounding.
    for (int upgrade = 0; upgrade < GameSkillModel::kUpgrades; ++upgrade)
        for (int level = 0; level <= 1000; ++level)
            ASSERT_EQ(GameSkillModel::LevelOf(upgrade, GameSkillModel::FractionOf(upgrade, level)), level)
                << "upgrade " << upgrade;
}

TEST_F(GameModelsTest, UnknownUpgradeIsRefused) {
    int events = 0;
    Globbit::Interface().RegisterEvent<GameSkillLevelUpEvent>(
        [&](const GameSkillLevelUpEvent&) { ++events; });
    // Valid upgrades are 0 to 2, so 3 is the first one past the end.
    Globbit::Interface().SendCommand<GameSkillLevelUpCommand>(3);
    EXPECT_EQ(events, 0);
    EXPECT_GE(engine::Log::Count(engine::LogLevel::Error), 1);
}

}  // namespace
}  // namespace core_test
