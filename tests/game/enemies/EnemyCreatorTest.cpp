// The spawner: the main stream by level and its cap, the level-up bursts, the ring, pooled
// reuse, the one boss, and the reset at the end of a run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/log/Log.h"
#include "framework/PoolManager.h"
#include "game/core/GameEvents.h"
#include "game/enemies/EnemyEvents.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace enemies_test {
namespace {

class EnemyCreatorTest : public EnemyTest {
  protected:
    void SetUp() override {
        MakeWorld();
        engine::TypeEventSystem::Global().Register<BossCreatedEvent>(
            [this](const BossCreatedEvent&) { ++bosses; });
    }

    // Live ordinary enemies by kind, bosses apart.
    std::array<int, 7> LiveByKind() const {
        // Slots follow the EnemyType values, and the boss counts in slot 6. List entries whose
        // object is gone give null and are passed over.
        std::array<int, 7> out{};
        for (const auto& e : game->AllEnenmyList)
            if (const engine::GameObject* o = e.get())
                ++out[static_cast<std::size_t>(o->GetComponent<EnemyController>()->_EnemyType)];
        return out;
    }
    // A run whose progress clock stands still, so no level-up interferes.
    void StartFrozenRun() {
        StartRun();
        // This must follow StartRun, which puts the run in play and ends lazy time.
        game->IsLazyTime = true;
    }
    int bosses = 0;
};

TEST_F(EnemyCreatorTest, TheMainStreamPicksOnlyUnlockedKinds) {
    StartFrozenRun();
    // Just over one frame of 1/60 s, so an enemy comes about every second frame: some 30 in the
    // second, with room above the 20 expected.
    spawner->TimeToCreate = 0.02f;
    Seconds(1.0f);
    std::array<int, 7> live = LiveByKind();
    EXPECT_GT(live[0], 20);
    for (int k = 1; k < 7; ++k) EXPECT_EQ(live[static_cast<std::size_t>(k)], 0) << k;

    game->ResetEnemy();
    // Level 3 unlocks kinds 0 to 3. The level is set after the reset, which would otherwise take
    // it back.
    spawner->gameLevel = 3;
    spawner->TimeToCreate = 0.001f;  // one a frame
    Seconds(3.0f);
    live = LiveByKind();
    const int total = live[0] + live[1] + live[2] + live[3];
    EXPECT_GT(total, 120);
    // 180 frames give about 180 enemies, still under the cap, so each kind should have about 45.
    // The tolerance of 12% of the total allows some 21 either way for chance.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(live[static_cast<std::size_t>(k)], total / 4.0, total * 0.12) << k;
    EXPECT_EQ(live[4] + live[5] + live[6], 0);
}

TEST_F(EnemyCreatorTest, AtTheCapTheMainStreamWaitsWhileABurstGoesOn) {
    StartFrozenRun();
    // CreateEnemy called directly fills the field to the cap of 200. From there the stream adds
    // nothing, so what comes after the level-up is the burst's, all of kind 1.
    for (int i = 0; i < EnemyCreator::kMainStreamCap; ++i) spawner->CreateEnemy(0);
    spawner->TimeToCreate = 0.02f;
    Seconds(1.0f);
    EXPECT_EQ(game->AllEnenmyList.size(), 200u);
    engine::TypeEventSystem::Global().Send(GameLevelUpEvent{1});
    Seconds(1.0f);
    EXPECT_GT(game->AllEnenmyList.size(), 220u);
    EXPECT_GT(LiveByKind()[1], 20);
}

TEST_F(EnemyCreatorTest, TheFirstLevelUpShortensTheIntervalAndBurstsTwoHundred) {
    // Frames of 0.01 s: the burst's 0.1892 s step takes 19 frames.
    engine::TypeEventSystem::Global().Send(GameLevelUpEvent{0});
    // Each level-up cuts the interval by 12%: 0.5 s becomes 0.44 s. No run was started, so the
    // counts below are the burst's alone.
    EXPECT_FLOAT_EQ(spawner->TimeToCreate, 0.5f * 0.88f);
    EXPECT_NE(engine::Log::LastLine(engine::LogLevel::Debug).find("难度：0---Enemies/Normal"),
              std::string::npos);
    runtime->Run(100, 0.01f);
    // The first enemy comes without a wait and 100 frames hold five waits of 19, which makes six.
    EXPECT_EQ(game->AllEnenmyList.size(), 6u);
    spawner->TimeToCreate = 0.001f;  // the rest of the burst at one per frame
    // 194 enemies are left and 250 frames run, so the spare frames show that the burst stops at
    // 200.
    Step(250);
    EXPECT_EQ(game->AllEnenmyList.size(), 200u);
    EXPECT_EQ(LiveByKind()[0], 200);
    EXPECT_NE(engine::Log::LastLine(engine::LogLevel::Debug).find("结束"), std::string::npos);
}

TEST_F(EnemyCreatorTest, LevelFiveBurstsByChapter) {
    // The chapter limits the level reached: the event asks for 5, but chapters 0 and 5 stop at
    // level 4 with 320 of kind 4, while chapter 6 gets level 5 with 350 of kind 5.
    const struct {
        int chapter;
        int level;
        int kind;
        int count;
    } cases[] = {{5, 4, 4, 320}, {6, 5, 5, 350}, {0, 4, 4, 320}};
    for (const auto& c : cases) {
        game->ResetEnemy();
        SaveData::SetChapter(c.chapter);
        spawner->TimeToCreate = 0.001f;
        engine::TypeEventSystem::Global().Send(GameLevelUpEvent{5});
        EXPECT_EQ(spawner->gameLevel, c.level) << c.chapter;
        // The 20 extra frames would let a burst that overran its count show itself.
        Step(c.count + 20);
        EXPECT_EQ(LiveByKind()[static_cast<std::size_t>(c.kind)], c.count) << c.chapter;
        EXPECT_EQ(game->AllEnenmyList.size(), static_cast<std::size_t>(c.count)) << c.chapter;
    }
}

TEST_F(EnemyCreatorTest, SpawnPointsLieOnTheFlattenedRing) {
    hero->Transform()->SetPosition({5, 0, -3});
    for (int i = 0; i < 2000; ++i) {
        const glm::vec3 p = spawner->TargetPosion();
        // The ring is narrowed to 0.8 along x, so dividing by 0.8 makes it round again. A point 20
        // units to the hero's side counts as radius 25, inside the 24 to 26 band.
        const float dx = (p.x - 5) / 0.8f, dz = p.z + 3;
        const float r = std::sqrt(dx * dx + dz * dz);
        ASSERT_GE(r, 24.0f - 1e-3);
        ASSERT_LT(r, 26.0f + 1e-3);
        ASSERT_EQ(p.y, 0.0f);
    }
}

TEST_F(EnemyCreatorTest, AnEmptyPoolMakesACopyFacingTheHeroAPooledOneIsReused) {
    engine::GameObject* first = spawner->CreateEnemy(2);
    // The hero stands at the origin, so the negated position points to it.
    const glm::vec3 toHero = glm::normalize(-first->Transform()->Position());
    EXPECT_NEAR(glm::dot(first->Transform()->Forward(), toHero), 1.0f, 1e-4);
    EXPECT_EQ(first->Transform()->Parent(), spawner->Transform());
    Step();
    first->GetComponent<EnemyController>()->Damage(1e6f, false);
    engine::GameObject* again = spawner->CreateEnemy(2);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->ActiveSelf());
    // A pooled enemy comes back unturned, unlike a new copy, and has to turn to the hero by
    // walking.
    EXPECT_EQ(again->Transform()->Rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(again->GetComponent<EnemyController>()->isDestroy);
    // The pool held one enemy, now in use again, so a further call makes a new copy. Kind 9 does
    // not exist and gives null.
    EXPECT_NE(spawner->CreateEnemy(2), first);
    EXPECT_EQ(spawner->CreateEnemy(9), nullptr);
}

TEST_F(EnemyCreatorTest, ProgressPastNinetyNineBringsOneBossAndEndsTheStream) {
    StartRun();
    game->SetChapterProgressSeconds(0.995f * game->TotalProgress());
    // Freezing the clock keeps progress at 99.5% for all the frames below, so the boss condition
    // holds throughout and must still bring only one.
    game->IsLazyTime = true;
    Seconds(3.0f);
    EXPECT_EQ(bosses, 1);
    EXPECT_EQ(opened["BossPanel"], 1);
    EXPECT_TRUE(spawner->isBossAlive);
    EXPECT_EQ(LiveByKind()[6], 1);
    const std::size_t live = game->AllEnenmyList.size();
    Seconds(3.0f);
    EXPECT_EQ(game->AllEnenmyList.size(), live);
}

TEST_F(EnemyCreatorTest, TheEndOfARunResetsLevelIntervalAndBoss) {
    // An interval other than the default shows that the end of the run restores 0.5 s, not the
    // value the run began with.
    spawner->TimeToCreate = 0.7f;
    StartRun();
    engine::TypeEventSystem::Global().Send(GameLevelUpEvent{2});
    spawner->isBossAlive = true;
    Seconds(0.5f);
    game->GameOver(EndingMode::Defeat);
    EXPECT_EQ(spawner->gameLevel, 0);
    EXPECT_FLOAT_EQ(spawner->TimeToCreate, 0.5f);
    EXPECT_FALSE(spawner->isBossAlive);
    // Counted after the game over. The level-up's burst was still under way, so an unchanged count
    // two seconds later shows that both it and the main stream have stopped.
    const std::size_t live = game->AllEnenmyList.size();
    Seconds(2.0f);
    EXPECT_EQ(game->AllEnenmyList.size(), live);
}

}  // namespace
}  // namespace enemies_test
