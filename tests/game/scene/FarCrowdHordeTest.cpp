// The endless horde's far crowd on the real scene: an enemy far from the hero is a row, walks in
// and becomes a real enemy with its life unchanged, goes far again when the hero leaves it
// behind, is reached by the bomb and the clearing, and no enemy is lost or doubled on the way.
#include <algorithm>
#include <numeric>

#include "engine/physics/PhysicsSystem.h"
#include "game/core/GameManager.h"
#include "game/core/RunStatistics.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyCreator.h"
#include "game/enemies/FarCrowd.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/PlayerManager.h"
#include "game/scene/GameScene.h"
#include "tests/game/core/GameCoreFixture.h"
#include "ui/SkillChoiceAutopilot.h"

namespace core_test {
namespace {

class FarCrowdHordeTest : public GameCoreTest {
  protected:
    // The whole scene; a run played to its end, won, and gone on as the horde, the hero unhurt.
    // `quiet`: the horde's stream is stopped and the field emptied, so a test places its own.
    void StartHorde(GameScene& scene, bool quiet) {
        std::vector<std::string> problems;
        ASSERT_TRUE(scene.LoadValues(problems)) << problems.front();
        scene.Build({});
        runtime.Step(1.0f / 60.0f);
        game = GameManager::Instance();
        player = PlayerManager::Instance();
        spawner = engine::FindObjectOfType<EnemyCreator>();
        ASSERT_TRUE(game && player && spawner);
        game->OnStartButtonDown();
        Frames(120);
        // Near the chapter's end: every difficulty level is reached, so no burst comes later.
        game->SetChapterProgressSeconds(598.0f);
        Frames(2);
        game->GameOver(EndingMode::Victory);
        Frames(1);
        ASSERT_TRUE(game->ContinueEndless());
        ASSERT_TRUE(spawner->FarCrowdOn());
        player->NotBeDamage = true;
        if (quiet) {
            spawner->StopAllCoroutines();
            game->ResetEnemy();
            Frames(1);
        }
    }
    // Frames with the skill offers answered and the stick touched (which keeps the clock going):
    // `run` holds it on a slow back and forth, else it rests below the hero's walking threshold.
    void Frames(int n, bool run = false) {
        engine::GameObject* joystick = engine::GameObject::Find(FloatingJoystick::kObjectName);
        for (int i = 0; i < n; ++i) {
            SkillChoiceAutopilot::Answer();
            if (joystick) {
                auto& stick = joystick->GetComponent<FloatingJoystick>()->Stick();
                if (run)
                    stick.SetDirect(++_stickFrame % 600 < 300 ? 1.0f : -1.0f, 0.3f);
                else
                    stick.SetDirect(0.001f, 0.0f);
            }
            runtime.Step(1.0f / 60.0f);
        }
    }
    glm::vec3 Hero() const { return player->player->Position(); }
    void MoveHero(glm::vec3 to) { player->player->SetPosition(to); }
    // A far row of template 1 with a life no table gives.
    FarCrowd::Enemy Row(glm::vec3 at) const {
        const EnemyController* kind = spawner->Enemy[1]->GetComponent<EnemyController>();
        FarCrowd::Enemy e;
        e.kind = 1;
        e.type = static_cast<std::int32_t>(kind->_EnemyType);
        e.position = at;
        const glm::vec3 d = Hero() - at;
        e.yaw = EnemyController::GroundHeading(d.x, d.z);
        e.hitPoint = 4321.5f;
        e.attack = 7.25f;
        e.strength = 3.0f;
        e.speedFactor = 1.0f;
        e.runSpeed = kind->EnemyRunSpeed;
        e.rotateSpeed = kind->EnemyRotateSpeed;
        return e;
    }
    // The real enemy with that life, or null.
    EnemyController* RealWithRowLife() const {
        for (const auto& ref : game->AllEnenmyList)
            if (engine::GameObject* enemy = ref.get())
                if (auto* c = enemy->GetComponent<EnemyController>(); c && c->HitPoint == 4321.5f) return c;
        return nullptr;
    }
    bool RowWithRowLife() const {
        for (std::size_t i = 0; i < game->FarEnemies.Count(); ++i)
            if (game->FarEnemies.At(i).hitPoint == 4321.5f) return true;
        return false;
    }

    engine::PhysicsSystem physics{runtime};
    GameManager* game = nullptr;
    PlayerManager* player = nullptr;
    EnemyCreator* spawner = nullptr;
    int _stickFrame = 0;
};

TEST_F(FarCrowdHordeTest, AFarEnemyWalksInAndBecomesRealWithItsLife) {
    GameScene scene;
    ASSERT_NO_FATAL_FAILURE(StartHorde(scene, true));
    const glm::vec3 start = Hero() + glm::vec3(0, 0, -40);
    game->FarEnemies.Add(Row(start));
    EXPECT_EQ(game->LiveEnemyCount(), 1u);
    EnemyController* real = nullptr;
    for (int i = 0; i < 20 * 60 && !real; ++i) {
        Frames(1);
        real = RealWithRowLife();
    }
    ASSERT_NE(real, nullptr) << "the row never became real";
    EXPECT_TRUE(game->FarEnemies.Empty());
    EXPECT_EQ(game->LiveEnemyCount(), 1u);
    EXPECT_EQ(real->EnemyAttack, 7.25f);
    EXPECT_EQ(real->Strength, 3.0f);
    EXPECT_EQ(real->_EnemyType, spawner->Enemy[1]->GetComponent<EnemyController>()->_EnemyType);
    // It walked in along its line and became real at the near zone's back edge.
    const glm::vec3 offset = real->Transform()->Position() - Hero();
    EXPECT_TRUE(FarCrowd::InNearZone(offset));
    EXPECT_LT(offset.z, 2.0f - FarCrowd::kNearBack);
    EXPECT_NEAR(offset.x, 0.0f, 0.5f);
}

TEST_F(FarCrowdHordeTest, AnEnemyLeftBehindGoesFarAndComesBackWithTheSameLife) {
    GameScene scene;
    ASSERT_NO_FATAL_FAILURE(StartHorde(scene, true));
    game->FarEnemies.Add(Row(Hero() + glm::vec3(0, 0, -14)));
    Frames(4);
    ASSERT_NE(RealWithRowLife(), nullptr) << "a row inside the near zone is real";

    // The hero jumps away: the enemy, now beyond the far zone, becomes a row again.
    const glm::vec3 home = Hero();
    MoveHero(home + glm::vec3(60, 0, 0));
    Frames(10);
    EXPECT_EQ(RealWithRowLife(), nullptr);
    ASSERT_TRUE(RowWithRowLife()) << "it went far with its life";
    EXPECT_EQ(game->LiveEnemyCount(), 1u);
    EXPECT_EQ(game->FarEnemies.At(0).attack, 7.25f);
    EXPECT_EQ(game->FarEnemies.At(0).strength, 3.0f);

    // And back: on screen it is real again at once, unchanged.
    MoveHero(game->FarEnemies.PositionOf(0) + glm::vec3(0, 0, 8));
    Frames(2);
    EnemyController* back = RealWithRowLife();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->EnemyAttack, 7.25f);
    EXPECT_EQ(back->Strength, 3.0f);
    EXPECT_TRUE(game->FarEnemies.Empty());
}

TEST_F(FarCrowdHordeTest, TheBombAndTheClearingReachTheFarCrowd) {
    GameScene scene;
    ASSERT_NO_FATAL_FAILURE(StartHorde(scene, true));
    for (int i = 0; i < 50; ++i) {
        FarCrowd::Enemy row = Row(Hero() + glm::vec3(-60.0f + 2.4f * static_cast<float>(i), 0, -60));
        row.hitPoint = 10.0f;
        game->FarEnemies.Add(row);
    }
    ASSERT_EQ(game->LiveEnemyCount(), 50u);
    const std::int32_t killsBefore = game->Kills;
    player->DieDieDie(RunStatistics::kBomb);
    EXPECT_TRUE(game->FarEnemies.Empty());
    EXPECT_EQ(game->Kills - killsBefore, 50);
    std::int32_t bombKills = 0;
    for (const auto& line : RunStatistics::Current().Dealers())
        if (line.source == RunStatistics::kBomb) bombKills = line.kills;
    EXPECT_EQ(bombKills, 50);

    // The horde's end keeps the rows counted (and still); leaving for the hall clears them.
    for (int i = 0; i < 5; ++i) game->FarEnemies.Add(Row(Hero() + glm::vec3(0, 0, -60.0f - 2.0f * i)));
    player->CanResurrect = false;
    player->NotBeDamage = false;
    player->HP(-1.0e9f);
    Frames(2);
    EXPECT_EQ(game->endingMode, EndingMode::Defeat);
    EXPECT_FALSE(spawner->FarCrowdOn());
    EXPECT_EQ(game->FarEnemies.Count(), 5u);
    const glm::vec3 held = game->FarEnemies.PositionOf(0);
    Frames(30);
    EXPECT_EQ(game->FarEnemies.PositionOf(0), held);
    game->GameRetryButtonDown();
    EXPECT_EQ(game->LiveEnemyCount(), 0u);
}

// The horde held at N while the hero runs back and forth and jumps: enemies cross between the
// rows and the scene all the time, and every one brought in is live or was killed.
TEST_F(FarCrowdHordeTest, AHordeOfNKeepsNThroughTheCrossings) {
    GameScene scene;
    ASSERT_NO_FATAL_FAILURE(StartHorde(scene, false));
    constexpr std::int32_t kCap = 600;
    spawner->EndlessCapLimit = kCap;
    spawner->EndlessCap = kCap;
    spawner->EndlessStep = 30;  // tough: few die
    auto created = [this] {
        return std::accumulate(spawner->CreatedByTemplate.begin(), spawner->CreatedByTemplate.end(), 0);
    };
    const std::int32_t createdAtStart = created(), killsAtStart = game->Kills;
    const auto liveAtStart = static_cast<std::int32_t>(game->LiveEnemyCount());
    std::size_t mostFar = 0, mostReal = 0, most = 0;
    for (int i = 0; i < 20 * 60; ++i) {
        Frames(1, true);
        if (i == 10 * 60) MoveHero(Hero() + glm::vec3(0, 0, 45));
        mostFar = std::max(mostFar, game->FarEnemies.Count());
        mostReal = std::max(mostReal, game->AllEnenmyList.size());
        most = std::max(most, game->LiveEnemyCount());
    }
    EXPECT_GT(mostFar, 100u);
    EXPECT_GT(mostReal, 100u);
    EXPECT_LE(most, static_cast<std::size_t>(kCap));
    EXPECT_GE(game->LiveEnemyCount(), static_cast<std::size_t>(kCap - kCap / 40 - 1 - 20));
    EXPECT_EQ(static_cast<std::int32_t>(game->LiveEnemyCount()) - liveAtStart,
              (created() - createdAtStart) - (game->Kills - killsAtStart))
        << "an enemy was lost or doubled between the rows and the scene";
}

}  // namespace
}  // namespace core_test
