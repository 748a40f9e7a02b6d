// The endless horde's far crowd on its own: its rows walk as a real enemy walks, keep apart from
// each other and out of the real enemies at the border, and the bomb's blast kills and counts
// them as it does real ones.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/RunStatistics.h"
#include "game/enemies/FarCrowd.h"
#include "game/world/WorldEvents.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace enemies_test {
namespace {

glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

FarCrowd::Enemy Row(glm::vec3 at, float yaw = 0.0f, float hitPoint = 100.0f) {
    FarCrowd::Enemy e;
    e.position = at;
    e.yaw = yaw;
    e.hitPoint = hitPoint;
    e.runSpeed = 3.0f;
    e.rotateSpeed = 5.0f;
    e.radius = 0.5f;
    return e;
}

class FarCrowdTest : public EnemyTest {
  protected:
    void SetUp() override { MakeWorld(false); }
};

// A row and a real enemy of the same kind, both turned away from the hero, walk the same path:
// the same turn with its hysteresis, the same speed and distance factor.
TEST_F(FarCrowdTest, ARowWalksTheWayARealEnemyWalks) {
    const struct {
        glm::vec3 start;
        float yaw;
    } cases[] = {{{0, 0, -30}, 0.0f}, {{8, 0, -14}, 140.0f}, {{-25, 0, 5}, 300.0f}};
    for (const auto& c : cases) {
        EnemyController* enemy = MakeEnemy(EnemyType::Normal, c.start);
        Step();
        enemy->Transform()->SetRotation(Yaw(c.yaw));
        enemy->isRotating = false;
        FarCrowd far;
        FarCrowd::Enemy row = Row(enemy->Transform()->Position(), c.yaw);
        row.runSpeed = enemy->EnemyRunSpeed;
        row.rotateSpeed = enemy->EnemyRotateSpeed;
        row.speedFactor = enemy->RunSpeedFactor;
        far.Add(row);
        for (int i = 0; i < 50; ++i) {
            runtime->Run(1, 0.02f);
            far.Walk(hero->Transform()->Position(), 0.02f);
        }
        const glm::vec3 real = enemy->Transform()->Position();
        const glm::vec3 walked = far.PositionOf(0);
        EXPECT_GT(glm::length(walked - c.start), 2.0f) << c.yaw;
        EXPECT_NEAR(walked.x, real.x, 0.02f) << c.yaw;
        EXPECT_NEAR(walked.z, real.z, 0.02f) << c.yaw;
        EXPECT_NEAR(far.At(0).yaw, EnemyController::YawDegrees(enemy->Transform()->Rotation()), 0.1f)
            << c.yaw;
        engine::Destroy(enemy->GameObject());
        Step();
    }
}

TEST_F(FarCrowdTest, RowsKeepApartAndOutOfTheRealEnemiesAtTheBorder) {
    FarCrowd far;
    // Three rows on one point and one sunk halfway into a real enemy, which must not move.
    for (int i = 0; i < 3; ++i) far.Add(Row({40, 0, 0}));
    far.Add(Row({50.5f, 0, 0}));
    const std::vector<FarCrowd::Fixed> fixed = {{50.0f, 0.0f, 0.5f}};
    for (int pass = 0; pass < 20; ++pass) far.Separate(fixed);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = i + 1; j < 3; ++j)
            EXPECT_GT(glm::length(far.PositionOf(i) - far.PositionOf(j)), 0.9f) << i << " " << j;
    EXPECT_GT(std::hypot(far.PositionOf(3).x - 50.0f, far.PositionOf(3).z), 0.95f);
    const glm::vec3 last = far.PositionOf(3);
    far.Remove(0);
    ASSERT_EQ(far.Count(), 3u);
    EXPECT_EQ(far.PositionOf(0), last) << "the last row moved into the gap";
}

TEST_F(FarCrowdTest, TheBlastKillsEveryRowCountsItAndDropsItsGem) {
    int drops = 0;
    engine::TypeEventSystem::Global()
        .Register<DropsExpEvent>([&drops](const DropsExpEvent&) { ++drops; })
        .UnRegisterWhenGameObjectDestroyed(game->GameObject());
    RunStatistics::Current().Reset();
    FarCrowd far;
    // A weak row, one that needs three blows of 400, and one no ten blows can kill.
    far.Add(Row({40, 0, 0}, 0.0f, 50.0f));
    far.Add(Row({-40, 0, 0}, 0.0f, 1000.0f));
    far.Add(Row({0, 0, 40}, 0.0f, 1.0e6f));
    const std::int32_t killsBefore = game->Kills;
    EXPECT_EQ(far.KillAll(400.0f, 10, RunStatistics::kBomb), 2);
    EXPECT_EQ(game->Kills - killsBefore, 2);
    EXPECT_EQ(drops, 2);
    ASSERT_EQ(far.Count(), 1u) << "the one it could not kill stays";
    EXPECT_FLOAT_EQ(far.At(0).hitPoint, 1.0e6f - 4000.0f);
    double damage = 0.0;
    std::int32_t kills = 0;
    for (const auto& line : RunStatistics::Current().Dealers())
        if (line.source == RunStatistics::kBomb) {
            damage = line.damage;
            kills = line.kills;
        }
    EXPECT_EQ(kills, 2);
    EXPECT_DOUBLE_EQ(damage, 50.0 + 1000.0 + 4000.0) << "each blow counts the hit points it took";
}

TEST_F(FarCrowdTest, TheZonesNestAndCoverTheScreen) {
    const struct {
        glm::vec3 offset;
        bool onScreen, near, beyondFar;
    } cases[] = {{{0, 0, 0}, true, true, false},     {{12, 0, 20}, true, true, false},
                 {{-12, 0, -12}, true, true, false}, {{15, 0, 0}, false, true, false},
                 {{0, 0, -15}, false, true, false},  {{0, 0, 23}, false, true, false},
                 {{17, 0, 0}, false, false, false},  {{0, 0, 26}, false, false, false},
                 {{20, 0, 0}, false, false, true},   {{0, 0, -20}, false, false, true},
                 {{0, 0, 28}, false, false, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(FarCrowd::OnScreen(c.offset), c.onScreen) << c.offset.x << "," << c.offset.z;
        EXPECT_EQ(FarCrowd::InNearZone(c.offset), c.near) << c.offset.x << "," << c.offset.z;
        EXPECT_EQ(FarCrowd::BeyondFarZone(c.offset), c.beyondFar) << c.offset.x << "," << c.offset.z;
    }
}

}  // namespace
}  // namespace enemies_test
