#include "game/player/PlayerManager.h"

#include <gtest/gtest.h>

#include "game/enemies/EnemyController.h"
#include "game/player/PlayerEvents.h"
#include "game/world/ItemsController.h"
#include "game/world/ItemsCreator.h"
#include "tests/game/player/PlayerFixture.h"

namespace player_test {
namespace {

class PlayerManagerTest : public PlayerTest {
  protected:
    void SetUp() override {
        for (const char* name : {"ResurrectPanel", "SkillPanel", "LevelUpPanel", "WhitePanel"}) StandIn(name);
        MakeCore();
    }
    // This is the live set: defence or income changed here counts at the next hit or coin, while
    // the hit point attribute waits for StartRun or UpdataMaxHP.
    Playeroon& Set() { return *manager->ThePlayeroon; }
};

TEST_F(PlayerManagerTest, DamageIsReducedByDefenceAndHealsAreCapped) {
    Set().Defence = 0.2f;
    StartRun(150.0f);
    ASSERT_FLOAT_EQ(manager->MaxHP, 150.0f);
    manager->HP(-10.0f);
    // Defence takes its share off the hit: 10 x (1 - 0.2) = 8, so 150 falls to 142.
    EXPECT_FLOAT_EQ(manager->HitPoint, 142.0f);
    manager->HP(100.0f);
    EXPECT_FLOAT_EQ(manager->HitPoint, 150.0f);

    // While damage is off, heals are ignored as well.
    manager->HP(-10.0f);
    manager->NotBeDamage = true;
    manager->HP(-50.0f);
    manager->HP(5.0f);
    EXPECT_FLOAT_EQ(manager->HitPoint, 142.0f);
}

TEST_F(PlayerManagerTest, RunStartAddsHallUpgradesAndRunEndRemovesThem) {
    SaveData::SetMaxHitPointUp(0.3f);
    SaveData::SetAttackUp(0.2f);
    SaveData::SetIncomeUp(0.05f);
    Set().HitPoint = 0.1f;
    StartRun(100.0f);
    // The attribute and the hall upgrade are added before scaling: 100 x (1 + 0.1 + 0.3) = 140.
    // Multiplying them one after the other would give 143.
    EXPECT_NEAR(manager->MaxHP, 140.0f, 1e-3);
    EXPECT_FLOAT_EQ(manager->HitPoint, manager->MaxHP);
    EXPECT_NEAR(Set().Attack, 0.2f, 1e-6);
    EXPECT_NEAR(Set().Income, 0.05f, 1e-6);
    EXPECT_FALSE(manager->NotBeDamage);

    game->GameOver(EndingMode::Defeat);
    EXPECT_TRUE(manager->NotBeDamage);
}

TEST_F(PlayerManagerTest, ExactlyZeroLivesFirstDeathOffersReviveSecondEndsTheRun) {
    // The manager is never handed this object, so its name is what lets the manager switch it off
    // during the offer and on again after the revive.
    engine::GameObject* skills = engine::GameObject::Create("SkillManager");
    int dieCalls = 0;
    manager->PlayerDie.Add([&] { ++dieCalls; }, manager);
    StartRun(100.0f);

    // Death needs hit points below zero. Landing exactly on 0 neither raises PlayerDie nor opens
    // the revive screen.
    manager->HP(-100.0f);
    EXPECT_FLOAT_EQ(manager->HitPoint, 0.0f);
    EXPECT_EQ(dieCalls, 0);
    EXPECT_EQ(opened["ResurrectPanel"], 0);

    manager->HP(-1.0f);
    EXPECT_EQ(dieCalls, 1);
    EXPECT_EQ(opened["ResurrectPanel"], 1);
    EXPECT_TRUE(manager->AwaitingRevive());
    // The single revive is used up when it is offered, not when it is accepted.
    EXPECT_FALSE(manager->CanResurrect);
    EXPECT_FALSE(skills->ActiveSelf());
    manager->HP(-10.0f);  // the offer holds the hero: hits change nothing
    EXPECT_FLOAT_EQ(manager->HitPoint, -1.0f);
    EXPECT_EQ(game->endingMode, EndingMode::Null);

    game->IsLazyTime = true;  // as the revive screen does while it shows
    engine::TypeEventSystem::Global().Send(ResurrectEvent{true});
    EXPECT_FLOAT_EQ(manager->HitPoint, 100.0f);
    EXPECT_FALSE(game->IsLazyTime);
    EXPECT_TRUE(skills->ActiveSelf());
    EXPECT_FALSE(manager->NotBeDamage);

    // A late second answer (a video finishing after the countdown) changes nothing.
    engine::TypeEventSystem::Global().Send(ResurrectEvent{false});
    EXPECT_EQ(game->endingMode, EndingMode::Null);

    // The second death takes 100 to -1. PlayerDie is raised again, but with no revive left the run
    // ends at once and the screen stays at one opening.
    manager->HP(-101.0f);
    EXPECT_EQ(dieCalls, 2);
    EXPECT_EQ(opened["ResurrectPanel"], 1);
    EXPECT_EQ(game->endingMode, EndingMode::Defeat);
    EXPECT_TRUE(game->IsLazyTime);
}

TEST_F(PlayerManagerTest, DeclinedReviveEndsTheRunAndLateAnswersCannotReviveIt) {
    StartRun(100.0f);
    manager->HP(-200.0f);
    engine::TypeEventSystem::Global().Send(ResurrectEvent{false});
    EXPECT_EQ(game->endingMode, EndingMode::Defeat);
    EXPECT_TRUE(game->IsLazyTime);

    // The offer is already answered, so a late yes must not end lazy time, allow damage again or
    // refill the hit points of a lost run.
    engine::TypeEventSystem::Global().Send(ResurrectEvent{true});
    EXPECT_TRUE(game->IsLazyTime);
    EXPECT_TRUE(manager->NotBeDamage);
    EXPECT_LT(manager->HitPoint, 0.0f);
}

TEST_F(PlayerManagerTest, WithoutAReviveScreenTheOfferCountsAsDeclined) {
    ScreenRegistry::Clear();
    StartRun(100.0f);
    manager->HP(-200.0f);
    EXPECT_EQ(game->endingMode, EndingMode::Defeat);
    EXPECT_FALSE(manager->AwaitingRevive());
}

TEST_F(PlayerManagerTest, ResetRestoresLevelExperienceHitPointsAndTheRevive) {
    StartRun(100.0f);
    manager->ExpUp(5000);
    manager->HP(-200.0f);
    engine::TypeEventSystem::Global().Send(ResurrectEvent{false});
    // The retry goes back to level 1 with the first threshold and full hit points, and returns the
    // revive that the death above used up.
    game->GameRetryButtonDown();
    EXPECT_EQ(manager->Level, 1);
    EXPECT_EQ(manager->Exp, 0);
    EXPECT_EQ(manager->LevelUpExp, manager->LevelUpExpArray[0]);
    EXPECT_TRUE(manager->CanResurrect);
    EXPECT_FLOAT_EQ(manager->HitPoint, manager->MaxHP);
    EXPECT_FALSE(manager->IsLeveling);
}

TEST_F(PlayerManagerTest, PickUpsGiveTheirExperienceScaledByExtraExp) {
    struct Case {
        ItemsType item;
        float extra;
        std::int32_t exp;
    };
    // The bonus is applied and the fraction dropped: 10 x 1.15 = 11.5 gives 11, and 500 x 1.15
    // gives 575. A chest gives nothing, whatever the bonus.
    const Case cases[] = {
        {ItemsType::ExpGreen, 0.0f, 10}, {ItemsType::ExpBlue, 0.0f, 50},   {ItemsType::ExpYellow, 0.0f, 200},
        {ItemsType::ExpRed, 0.0f, 500},  {ItemsType::ExpGreen, 0.15f, 11}, {ItemsType::ExpRed, 0.15f, 575},
        {ItemsType::Chest, 0.15f, 0},
    };
    StartRun(100.0f);
    manager->LevelUpExp = 1000000;  // no level-up in the way
    for (const Case& c : cases) {
        manager->Exp = 0;
        Set().ExtraExp = c.extra;
        manager->Collect(c.item);
        EXPECT_EQ(manager->Exp, c.exp) << "item " << static_cast<int>(c.item) << " extra " << c.extra;
    }
}

TEST_F(PlayerManagerTest, HeartHealsThirtyPercentCappedAndTellsTheHealthBar) {
    std::vector<std::int32_t> shown;
    engine::TypeEventSystem::Global()
        .Register<HealthTextEvent>([&](const HealthTextEvent& e) { shown.push_back(e.H); })
        .UnRegisterWhenGameObjectDestroyed(manager);
    StartRun(150.0f);
    manager->HP(-20.0f);
    manager->Collect(ItemsType::Heart);
    EXPECT_FLOAT_EQ(manager->HitPoint, 150.0f);
    // The listener was in place before the hit, so a single entry shows that damage sends no
    // health text.
    ASSERT_EQ(shown.size(), 1u);
    // The text carries the full 30 percent of 150, which is 45, although the cap let only 20 of it
    // through.
    EXPECT_EQ(shown[0], 45);
}

TEST_F(PlayerManagerTest, AMagnetCallsEveryGemOnTheMapButGivesNoExperience) {
    auto* items = engine::GameObject::Create("ItemsCreator")->AddComponent<ItemsCreator>();
    std::vector<ItemsController*> gems;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* gem = engine::GameObject::Create("Gem", items->Transform());
        gems.push_back(gem->AddComponent<ItemsController>());
        // The magnet finds its gems through this list, so they are entered by hand.
        items->ExpList.emplace_back(gem);
    }
    StartRun(100.0f);
    manager->Collect(ItemsType::Magnet);
    for (ItemsController* gem : gems) EXPECT_TRUE(gem->isForceOnRnage);
    EXPECT_TRUE(manager->isMagneting);
    EXPECT_EQ(manager->Exp, 0);
}

TEST_F(PlayerManagerTest, CoinPickUpPaysTenScaledByIncome) {
    StartRun(100.0f);
    Set().Income = 0.25f;
    const std::int32_t before = game->Coin();
    manager->Collect(ItemsType::Coin);
    // Income scales the ten coins to 12.5 and the fraction is dropped.
    EXPECT_EQ(game->Coin(), before + 12);
}

TEST_F(PlayerManagerTest, VibrationHasACoolDownThatRunsOnlyWhileSwitchedOn) {
    StartRun(1000.0f);
    manager->HP(-1.0f);  // the cool-down starts at 1 s
    EXPECT_TRUE(vibrations.empty());

    game->CanVibrate = false;
    const float coolDown = manager->VibrateCD;
    // Two seconds would use up the whole cool-down if it ran while vibration is switched off.
    Seconds(2.0f);
    EXPECT_FLOAT_EQ(manager->VibrateCD, coolDown);
    game->CanVibrate = true;
    Seconds(0.5f);
    manager->HP(-1.0f);
    EXPECT_TRUE(vibrations.empty());
    // Together with the half second before, this makes 1.1 seconds switched on. The next hit may
    // therefore vibrate, for 200 ms, and starts the cool-down at 1 again.
    Seconds(0.6f);
    manager->HP(-1.0f);
    ASSERT_EQ(vibrations.size(), 1u);
    EXPECT_EQ(vibrations[0], 200);
    EXPECT_FLOAT_EQ(manager->VibrateCD, 1.0f);
    manager->HP(-1.0f);
    EXPECT_EQ(vibrations.size(), 1u);
}

TEST_F(PlayerManagerTest, RegenerationHealsEachSecondOnlyInPlayAndAboveItsThreshold) {
    StartRun(100.0f);
    Set().Regeneration = 0.05f;  // 0.5 hit points per second
    manager->HP(-50.0f);
    // The extra 0.05 seconds makes sure the third tick has happened: 50 + 3 x 0.5 = 51.5.
    Seconds(3.05f);
    EXPECT_NEAR(manager->HitPoint, 51.5f, 1e-3);

    game->IsLazyTime = true;
    Seconds(3.0f);
    EXPECT_NEAR(manager->HitPoint, 51.5f, 1e-3);
    game->IsLazyTime = false;
    // Three seconds of lazy time leave one tick owed, not three, so the hit points rise by 0.5 to
    // 52.
    Step();  // the tick held back by lazy time
    EXPECT_NEAR(manager->HitPoint, 52.0f, 1e-3);

    // This rate lies below the threshold. If it counted, three ticks would add about 0.27, far
    // more than the tolerance.
    Set().Regeneration = 0.0089f;
    Seconds(3.0f);
    EXPECT_NEAR(manager->HitPoint, 52.0f, 1e-3);
}

TEST_F(PlayerManagerTest, UpdataMaxHPHealsTheGainInMaximum) {
    StartRun(100.0f);
    manager->HP(-30.0f);
    Set().HitPoint += 0.1f;
    manager->UpdataMaxHP();
    EXPECT_NEAR(manager->MaxHP, 110.0f, 1e-3);
    // The maximum grows by 10, and the same 10 is added to the 70 hit points left.
    EXPECT_NEAR(manager->HitPoint, 80.0f, 1e-3);
}

// --- level-ups ---

class LevelUpTest : public PlayerManagerTest {
  protected:
    // Entry i of the table becomes 100 x (i + 1), so the tests can reckon in round numbers.
    // `LevelUpExp` is a separate value and has to be set along with the table.
    void SetUp() override {
        PlayerManagerTest::SetUp();
        StartRun(100.0f);
        for (std::size_t i = 0; i < manager->LevelUpExpArray.size(); ++i)
            manager->LevelUpExpArray[i] = static_cast<std::int32_t>(100 * (i + 1));
        manager->LevelUpExp = manager->LevelUpExpArray[0];
        opened.clear();  // the run start's own first-skill offer
    }
    // The skill screen's choice.
    void Choose() { manager->IsLeveling = false; }
};

TEST_F(LevelUpTest, TheLevelIsShownAfterASecondAndWaitsForTheChoice) {
    // The level is due at once and sets `IsLeveling`, but the level, the cost and both screens
    // follow only after the one-second display.
    manager->ExpUp(100);
    EXPECT_TRUE(manager->IsLeveling);
    Seconds(0.9f);
    EXPECT_EQ(manager->Level, 1);
    EXPECT_EQ(opened["SkillPanel"], 0);
    Seconds(0.2f);
    EXPECT_EQ(manager->Level, 2);
    EXPECT_EQ(manager->Exp, 0);
    EXPECT_EQ(opened["SkillPanel"], 1);
    EXPECT_EQ(opened["LevelUpPanel"], 1);

    // A gain while the choice is open only adds experience.
    manager->ExpUp(50);
    Seconds(1.0f);
    EXPECT_EQ(manager->Exp, 50);
    EXPECT_EQ(opened["SkillPanel"], 1);
    Choose();
    Step(2);
    EXPECT_FALSE(manager->IsLeveling);
    EXPECT_EQ(manager->Level, 2);
}

TEST_F(LevelUpTest, OneLargeGainGivesSeveralLevelsEachWithItsChoiceAndTheThresholdRule) {
    // Leaving level 1 costs entry 0, level 2 entry 0 again, level 3 entry 1.
    manager->ExpUp(100 + 100 + 200 + 30);
    Seconds(1.1f);
    EXPECT_EQ(manager->Level, 2);
    EXPECT_EQ(manager->LevelUpExp, 100);
    Choose();
    // Only the first level waits out the display second; the later ones follow within two frames
    // of each choice.
    Step(2);
    EXPECT_EQ(manager->Level, 3);
    EXPECT_EQ(manager->LevelUpExp, 200);
    Choose();
    Step(2);
    EXPECT_EQ(manager->Level, 4);
    EXPECT_EQ(manager->Exp, 30);
    // The new threshold is the entry at the level just left, minus one: leaving level 3 picks
    // entry 2, which is 300. The 30 left over stays below it.
    EXPECT_EQ(manager->LevelUpExp, 300);
    Choose();
    Step(2);
    EXPECT_EQ(opened["SkillPanel"], 3);
    EXPECT_FALSE(manager->IsLeveling);
}

TEST_F(LevelUpTest, AMagnetDelaysTheLevelUpDisplayToFiveSeconds) {
    // With the magnet active the display waits five seconds instead of one, and the flag is
    // cleared by the time the level is shown.
    manager->Collect(ItemsType::Magnet);
    EXPECT_TRUE(manager->isMagneting);
    manager->ExpUp(100);
    Seconds(4.9f);
    EXPECT_EQ(opened["SkillPanel"], 0);
    Seconds(0.2f);
    EXPECT_EQ(opened["SkillPanel"], 1);
    EXPECT_FALSE(manager->isMagneting);
}

TEST_F(LevelUpTest, AtTheTopLevelTheChoiceStillComesAndTheLevelStays) {
    manager->Level = 80;
    manager->LevelUpExp = 10;
    manager->ExpUp(10);
    Seconds(1.1f);
    EXPECT_EQ(manager->Level, 80);
    // The level left and the level reached are both 80 here, so the usual rule picks entry 79. The
    // table must therefore hold at least 80 entries.
    EXPECT_EQ(manager->LevelUpExp, manager->LevelUpExpArray[79]);
    EXPECT_EQ(opened["SkillPanel"], 1);
}

TEST_F(LevelUpTest, GainsInTheSameFrameShareOneRoutineAndOneChoiceAtATime) {
    manager->ExpUp(50);   // no level due: the routine waits a frame
    // The total of 300 pays 100 for level 1 and 100 for level 2. The remaining 100 is short of the
    // 200 that level 3 asks.
    manager->ExpUp(250);  // now two are due
    Step(2);
    EXPECT_EQ(opened["SkillPanel"], 1);
    // Two seconds without an answer must not open the second choice over the first.
    Step(120);
    EXPECT_EQ(opened["SkillPanel"], 1);
    Choose();
    Step(2);
    EXPECT_EQ(opened["SkillPanel"], 2);
    EXPECT_EQ(manager->Level, 3);
}

TEST_F(LevelUpTest, ALevelUpCutShortByTheRunEndDoesNotBlockTheNextRun) {
    manager->ExpUp(100);
    Seconds(0.5f);
    manager->HP(-1000.0f);
    engine::TypeEventSystem::Global().Send(ResurrectEvent{false});
    // If the flag stayed set, gains in the next run would only add experience and never start a
    // level-up.
    EXPECT_FALSE(manager->IsLeveling);
    game->GameRetryButtonDown();
    StartRun(100.0f);
    // The new run start makes its own skill offer, which must not be counted below.
    opened.clear();
    manager->ExpUp(100);
    Seconds(1.1f);
    EXPECT_EQ(opened["SkillPanel"], 1);
    EXPECT_EQ(manager->Level, 2);
}

TEST_F(LevelUpTest, LazyTimeHoldsALevelUpUntilTheNextGain) {
    manager->ExpUp(100);
    game->IsLazyTime = true;  // a bomb flash over the display second
    Seconds(1.1f);
    EXPECT_EQ(opened["SkillPanel"], 0);
    // The routine gives up when its display second ends in lazy time. The experience is kept,
    // though, so the next gain finds 110, pays 100 and leaves 10.
    EXPECT_FALSE(manager->IsLeveling);
    game->IsLazyTime = false;
    manager->ExpUp(10);
    Seconds(1.1f);
    EXPECT_EQ(opened["SkillPanel"], 1);
    EXPECT_EQ(manager->Exp, 10);
}

TEST_F(LevelUpTest, WithoutASkillScreenLevelsStillRise) {
    ScreenRegistry::Clear();
    // This is exactly the cost of leaving levels 1, 2 and 3. With no screen to wait for, all three
    // levels pass soon after the single display second.
    manager->ExpUp(100 + 100 + 200);
    Seconds(1.2f);
    EXPECT_EQ(manager->Level, 4);
    EXPECT_FALSE(manager->IsLeveling);
}

}  // namespace
}  // namespace player_test

namespace player_test {
namespace {

TEST_F(PlayerManagerTest, ABombClearsEveryOrdinaryEnemyButNeverABossAndNeverStalls) {
    struct Entry {
        const char* name;
        const char* tag;
        float hitPoint;
    };
    // A tough enemy needs several hits; an untagged one dies but stays listed; the last one dies too.
    const Entry entries[] = {{"E1", "Enemy", 100.0f},
                             {"Boss", "Boss", 100.0f},
                             {"Tough", "Enemy", 5000.0f},
                             {"Stuck", "Untagged", 1.0f},
                             {"Last", "Enemy", 100.0f}};
    std::vector<EnemyController*> enemies;
    for (const Entry& e : entries) {
        engine::GameObject* object = engine::GameObject::Create(e.name);
        object->SetTag(e.tag);
        enemies.push_back(object->AddComponent<EnemyController>());
        game->AddEnemy(object);
    }
    StartRun(100.0f);
    Step();  // the enemies start (and read their rows)
    // Starting overwrites the hit points from the table, so the test's own values can only be set
    // after that frame.
    for (std::size_t i = 0; i < enemies.size(); ++i) enemies[i]->HitPoint = entries[i].hitPoint;

    manager->Collect(ItemsType::Bomb);
    EXPECT_EQ(opened["WhitePanel"], 1);
    // Only the boss and the untagged enemy remain. The clearing must neither wait for the list to
    // empty nor skip an entry when one before it is removed, or "Last" would survive.
    ASSERT_EQ(game->AllEnenmyList.size(), 2u);
    EXPECT_EQ(game->AllEnenmyList[0].get(), enemies[1]->GameObject());
    EXPECT_EQ(game->AllEnenmyList[1].get(), enemies[3]->GameObject());
    // The untagged enemy counts as a kill although it stays listed, so every enemy but the boss is
    // counted.
    EXPECT_EQ(game->Kills, 4);
    EXPECT_FLOAT_EQ(enemies[1]->HitPoint, 100.0f);
}

}  // namespace
}  // namespace player_test
