// The chest reward: its real-time spin and buttons while the game is stopped, the reward lists
// for one, two, three and no skills to raise, and the get-all price.
#include <algorithm>
#include <map>

#include "engine/time/Time.h"
#include "game/core/ScreenRegistry.h"
#include "tests/ui/skills/SkillScreensFixture.h"

namespace skillscreens_test {
namespace {

class ChestSkillPanelTest : public SkillScreensTest {
  protected:
    // A run whose skills in effect are the first skill and `passives` (types 15, 16, ...), with
    // the first skill at `firstLevel`; the game going on, then a chest touched.
    ChestSkillPanel* OpenChest(int passives, std::int32_t tickets = 0, std::int32_t firstLevel = 0) {
        StartRun(0, tickets);
        first = TakeFirstSkill();
        if (firstLevel > 0) Raise(first, firstLevel);
        for (int p = 0; p < passives; ++p) Raise(SkillManager::kFirstPassiveType + p);
        game->OnContinueButtonDown();
        Step();
        ScreenRegistry::Open("ChestSkillPanel", engine::UILevel::Common);
        return engine::UIKit::GetPanel<ChestSkillPanel>();
    }
    std::map<std::int32_t, int> Levels() {
        std::map<std::int32_t, int> levels;
        for (auto& object : skills->SkillsInEffect)
            if (Skill* s = object ? object->GetComponent<Skill>() : nullptr)
                levels[s->SkillType()] = s->Level();
        return levels;
    }

    std::int32_t first = -1;
};

TEST_F(ChestSkillPanelTest, SpinsAndShowsItsButtonsOnRealTimeWhileTheGameIsStopped) {
    ChestSkillPanel* chest = OpenChest(3);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(player->CanContinue);
    EXPECT_FALSE(Active(chest, "GetOneButton"));
    EXPECT_FALSE(Active(chest, "GetAllButton"));
    const std::string result = chest->ChestSkillImage->Sprite();  // the reward's icon, shown at once

    Seconds(0.75f);
    EXPECT_FALSE(chest->StopRandomAnim);
    Seconds(0.2f);  // past 0.35 x 1.25^4 s
    EXPECT_TRUE(chest->StopRandomAnim);
    EXPECT_EQ(chest->ChestSkillImage->Sprite(), result);
    EXPECT_EQ(result, "SI" + std::to_string(chest->Skills[0]->SkillType()));
    EXPECT_FALSE(Active(chest, "GetAllButton"));
    Seconds(0.6f);  // 1.55 s
    EXPECT_TRUE(Active(chest, "GetAllButton"));
    EXPECT_FALSE(Active(chest, "GetOneButton"));
    Seconds(1.5f);  // 3.05 s
    EXPECT_TRUE(Active(chest, "GetOneButton"));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    // The free button: the centre reward only.
    const std::int32_t type = chest->Skills[0]->SkillType();
    const auto before = Levels();
    ASSERT_TRUE(Tap(chest, "GetOneButton"));
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<ChestSkillPanel>());
    auto expected = before;
    ++expected[type];
    EXPECT_EQ(Levels(), expected);
    EXPECT_TRUE(player->CanContinue);
}

struct RewardCase {
    const char* name;
    int passives;             // skills in effect besides the first
    std::int32_t firstLevel;  // 9: the first skill cannot rise any more
    int different;            // different skills among the rewards
    int coins;                // coin rewards
};

class ChestRewardTest : public ChestSkillPanelTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(ChestRewardTest, GetAllForATicketGrantsTheThreeRewards) {
    const RewardCase& c = GetParam();
    ChestSkillPanel* chest = OpenChest(c.passives, 1, c.firstLevel);
    ASSERT_NE(chest, nullptr);
    ASSERT_EQ(chest->Skills.size(), 3u);
    std::map<std::int32_t, int> rewarded;
    int coins = 0;
    for (auto& entry : chest->Skills) {
        if (entry)
            ++rewarded[entry->SkillType()];
        else
            ++coins;
    }
    EXPECT_EQ(static_cast<int>(rewarded.size()), c.different);
    EXPECT_EQ(coins, c.coins);
    if (c.different == 2) {
        EXPECT_EQ(rewarded[chest->Skills[0]->SkillType()], 2) << "the chosen one twice";
    }
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(chest->SkillsIcon[i]->Sprite(),
                  chest->Skills[i] ? "SI" + std::to_string(chest->Skills[i]->SkillType()) : "SI24");

    const auto before = Levels();
    Seconds(1.6f);
    ASSERT_TRUE(Tap(chest, "GetAllButton"));
    Step();
    EXPECT_FALSE(engine::UIKit::IsOpen<ChestSkillPanel>());
    EXPECT_EQ(SaveData::Ticket(), 0);
    EXPECT_TRUE(Host().CallsTo("sdkShowAd").empty());
    auto expected = before;
    for (const auto& [type, times] : rewarded) expected[type] += times;
    EXPECT_EQ(Levels(), expected);
    EXPECT_EQ(game->Coin(), 15 * c.coins);
}

INSTANTIATE_TEST_SUITE_P(Candidates, ChestRewardTest,
                         ::testing::Values(RewardCase{"One", 0, 0, 1, 0}, RewardCase{"Two", 1, 0, 2, 0},
                                           RewardCase{"Three", 3, 0, 3, 0}, RewardCase{"None", 0, 9, 0, 3}),
                         [](const ::testing::TestParamInfo<RewardCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(ChestSkillPanelTest, WithoutTicketsGetAllNeedsAWatchedVideoAndAFailedOneGrantsNothing) {
    ChestSkillPanel* chest = OpenChest(2);
    ASSERT_NE(chest, nullptr);
    Host().ScriptRewardedOutcome(Quorva::RewardedOutcome::CloseWithoutReward);
    const auto before = Levels();
    Seconds(1.6f);
    ASSERT_TRUE(Tap(chest, "GetAllButton"));
    WatchVideo();
    EXPECT_TRUE(engine::UIKit::IsOpen<ChestSkillPanel>());
    EXPECT_EQ(Levels(), before);
    EXPECT_EQ(LastToast(), "AD is Not Ready");

    // Tried again and watched: the three rewards.
    ASSERT_TRUE(Tap(chest, "GetAllButton"));
    WatchVideo();
    EXPECT_FALSE(engine::UIKit::IsOpen<ChestSkillPanel>());
    int raised = 0;
    for (const auto& [type, level] : Levels()) raised += level - before.at(type);
    EXPECT_EQ(raised, 3);
    EXPECT_FLOAT_EQ(game->TimeToWaitInsertAd, 30.0f);
}

}  // namespace
}  // namespace skillscreens_test
