#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/physics/SphereCollider.h"
#include "game/enemies/EnemyEvents.h"
#include "game/skills/AuraBullet.h"
#include "game/skills/BulletController.h"
#include "game/skills/BulletCreator.h"
#include "game/skills/LighteningBullet.h"
#include "game/skills/LightningCreator.h"
#include "game/skills/SpinBullet.h"
#include "game/skills/Spins.h"
#include "tests/game/skills/SkillFixture.h"

namespace skills_test {
namespace {

template <typename T>
int CountUnder(engine::GameObject* root) {
    std::vector<T*> found;
    root->GetComponentsInChildren(found);
    return static_cast<int>(found.size());
}

float Yaw(const engine::Transform* t) {
    float y = EnemyController::YawDegrees(t->Rotation());
    return std::fmod(y + 360.0f, 360.0f);
}

// Records every damage number: what each enemy was dealt.
struct DamageLog {
    std::vector<DamageTextEvent> hits;
    engine::UnRegisterHandle handle;
    DamageLog() {
        handle = engine::TypeEventSystem::Global().Register<DamageTextEvent>(
            [this](const DamageTextEvent& e) { hits.push_back(e); });
    }
    ~DamageLog() { handle.UnRegister(); }
};

using EmitterTest = SkillTest;

TEST_F(EmitterTest, JellyBallVolleysHitAndKillTheEnemiesAround) {
    MakeSkills();
    manager->ThePlayeroon->Attack = 0.25f;  // a factor of 1: each hit deals SkillValue
    std::vector<EnemyController*> enemies;
    std::map<std::int32_t, float> hitPoints;  // by life (HashID)
    for (glm::vec3 at : {glm::vec3(6, 0, 0), glm::vec3(-6, 0, 2), glm::vec3(0, 0, -7)}) {
        enemies.push_back(StillEnemy(at, 15.0f));
        hitPoints[enemies.back()->HashID] = 15.0f;
    }
    DamageLog damage;
    Skill* ball = Take(0);
    ASSERT_NE(ball, nullptr);
    Step();
    auto* creator = ball->GetComponent<BulletCreator>();
    // The first volley leaves on the first frame, one bullet every 0.1 s.
    EXPECT_EQ(CountUnder<BulletController>(ball->GameObject()), 1);
    Step(6 * (creator->skillData.SkillAmount - 1) + 1);
    EXPECT_EQ(CountUnder<BulletController>(ball->GameObject()), creator->skillData.SkillAmount);
    Seconds(10.0f);
    ASSERT_FALSE(damage.hits.empty());
    EXPECT_FLOAT_EQ(damage.hits.front().damage, creator->skillData.SkillValue);
    for (const auto& hit : damage.hits)
        if (auto it = hitPoints.find(hit.targetID); it != hitPoints.end()) it->second -= hit.damage;
    // Each of the three lives was hit down to zero (and so counted and sent back to the pool).
    for (const auto& [life, left] : hitPoints) EXPECT_LE(left, 0.0f) << "life " << life;
    EXPECT_GE(game->Kills, 3);
}

TEST_F(EmitterTest, VolleysLeaveEveryIntervalShortenedByCoolDown) {
    EditTable([](DataRoot& d) {
        Row(d, 2, 0).CoolTime = 2.0f;
        Row(d, 2, 0).SkillAmount = 4;
    });
    MakeSkills();
    manager->ThePlayeroon->CoolDown = 0.2f;
    manager->ThePlayeroon->SkillCpoies = 0.0f;
    Skill* fan = Take(2);
    std::vector<float> volleyTimes;
    std::vector<float> yaws;
    std::vector<float> bulletTimes;
    int seen = 0;
    float t = 0.0f;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        Step();
        t += kFrame;
        std::vector<BulletController*> bullets;
        fan->GameObject()->GetComponentsInChildren(bullets);
        auto* creator = fan->GetComponent<BulletCreator>();
        if (creator->timer < kFrame * 0.5f) volleyTimes.push_back(t);
        // Bullets of the first volley, in the order made.
        for (std::size_t i = seen; i < bullets.size() && yaws.size() < 4; ++i) {
            yaws.push_back(Yaw(bullets[i]->Transform()));
            bulletTimes.push_back(t);
            ++seen;
        }
        seen = static_cast<int>(bullets.size());
    }
    ASSERT_GE(volleyTimes.size(), 3u);
    EXPECT_NEAR(volleyTimes[1] - volleyTimes[0], 1.6f, 2 * kFrame);
    EXPECT_NEAR(volleyTimes[2] - volleyTimes[1], 1.6f, 2 * kFrame);
    ASSERT_EQ(yaws.size(), 4u);
    const float expected[] = {0.0f, 110.0f, 220.0f, 330.0f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(yaws[i], expected[i], 0.5f) << i;
    EXPECT_NEAR(bulletTimes[3] - bulletTimes[0], 0.3f, 2 * kFrame);
}

TEST_F(EmitterTest, LightningStrikesTheOnlyEnemyOnScreenOncePerStrike) {
    EditTable([](DataRoot& d) {
        Row(d, 5, 0).SkillAmount = 3;
        Row(d, 5, 0).CoolTime = 5.0f;
        Row(d, 5, 0).SkillValue = 1.0f;
    });
    MakeSkills();
    Skill* lightning = Take(5);
    Step(3);  // the screen volume is switched on by the emitter; nobody is there yet
    EXPECT_EQ(CountUnder<LighteningBullet>(lightning->GameObject()), 0);
    EnemyController* target = StillEnemy({2, 0, 2}, 1000.0f);
    Step(3);
    ASSERT_EQ(skills->EnemysInScreen.size(), 1u);
    // Let the interval run out again: the next firing finds the enemy.
    lightning->GetComponent<LightningCreator>()->timer = 10.0f;
    DamageLog damage;
    Seconds(1.0f);
    ASSERT_EQ(damage.hits.size(), 3u);
    for (const auto& hit : damage.hits) EXPECT_EQ(hit.targetID, target->HashID);
    EXPECT_FLOAT_EQ(target->HitPoint, 1000.0f - 3 * (manager->ThePlayeroon->Attack + 0.75f));
}

TEST_F(EmitterTest, BladesStandEvenlyOnTwoOrbitsAndHitWithTheCurrentRow) {
    EditTable([](DataRoot& d) {
        Row(d, 7, 0).SkillAmount = 7;
        Row(d, 7, 0).AOERadius = 2.0f;
        Row(d, 7, 1).SkillAmount = 7;
        Row(d, 7, 1).AOERadius = 2.0f;
        Row(d, 7, 1).SkillValue = Row(d, 7, 0).SkillValue + 5.0f;
    });
    MakeSkills();
    manager->ThePlayeroon->AttackRange = 0.5f;
    manager->ThePlayeroon->SkillCpoies = 0.0f;
    Skill* orbit = Take(7);
    Step();
    auto* spins = orbit->GetComponent<Spins>();
    ASSERT_EQ(spins->SpinBullets.size(), 7u);
    // Five blades evenly on the widened orbit (2 x 1.5), every third of the seven (two) on the
    // close one, half a step off each other.
    const float expected[] = {0, 72, 144, 216, 288, 90, 270};
    const float radius[] = {3, 3, 3, 3, 3, Spins::kGuardRadius, Spins::kGuardRadius};
    for (int i = 0; i < 7; ++i) {
        const engine::Transform* t = spins->SpinBullets[i]->Transform();
        EXPECT_NEAR(std::fmod(t->LocalEulerAngles().y + 360.0f, 360.0f), expected[i], 0.5f) << i;
        EXPECT_NEAR(glm::length(t->LocalPosition()), radius[i], 1e-4f) << i;
    }
    EXPECT_FLOAT_EQ(spins->currentRange, 3.0f);
    EXPECT_FLOAT_EQ(spins->BulletRotateSpeed, 157.0f);

    // A raise gives the blades made earlier the new row.
    skills->MakeSkillEffective(7);
    EXPECT_EQ(spins->SpinBullets.size(), 7u);
    for (auto& blade : spins->SpinBullets)
        EXPECT_FLOAT_EQ(blade->GetComponent<BulletData>()->data.SkillValue, spins->skillData.SkillValue);

    // A blade made with an enemy in its way hits it with the current row.
    DamageLog damage;
    StillEnemy(spins->SpinBullets[0]->Transform()->Position(), 1000.0f);
    ASSERT_FALSE(damage.hits.empty());
    EXPECT_FLOAT_EQ(damage.hits.front().damage,
                    spins->skillData.SkillValue * (manager->ThePlayeroon->Attack + 0.75f));
}

TEST_F(EmitterTest, BladesCutAnEnemyStandingInsideTheirWideOrbit) {
    EditTable([](DataRoot& d) {
        Row(d, 7, 0).SkillAmount = 6;
        Row(d, 7, 0).AOERadius = 8.0f;
    });
    MakeSkills();
    manager->ThePlayeroon->AttackRange = 0.0f;
    manager->ThePlayeroon->SkillCpoies = 0.0f;
    ASSERT_NE(Take(7), nullptr);
    Step();
    // An enemy that got past the wide orbit (at 8) walks in to the hero: the close blades cut it.
    const glm::vec3 hero = manager->player->Position();
    EnemyController* inside = MakeEnemy(EnemyType::Normal, hero + glm::vec3(5.0f, 0.0f, 0.0f));
    Step();
    inside->HitPoint = 100000.0f;
    DamageLog damage;
    Seconds(4.0f);
    int hits = 0;
    for (const auto& hit : damage.hits) hits += hit.targetID == inside->HashID ? 1 : 0;
    EXPECT_GE(hits, 1);
    EXPECT_LT(inside->HitPoint, 100000.0f);
}

TEST_F(EmitterTest, AuraHurtsEveryEnemyInsideByValuePerSecond) {
    EditTable([](DataRoot& d) {
        Row(d, 1, 0).SkillValue = 10.0f;
        Row(d, 1, 0).AOERadius = 3.0f;
    });
    MakeSkills();
    manager->ThePlayeroon->Attack = 0.25f;  // a factor of 1
    manager->ThePlayeroon->AttackRange = 0.0f;
    EnemyController* inside = StillEnemy({1.5f, 0, 0}, 1000.0f);
    EnemyController* outside = StillEnemy({8, 0, 0}, 1000.0f);
    Take(1);
    Step(2);
    DamageLog damage;
    Seconds(2.0f);
    ASSERT_FALSE(damage.hits.empty());
    for (const auto& hit : damage.hits) {
        EXPECT_EQ(hit.targetID, inside->HashID);
        EXPECT_FLOAT_EQ(hit.damage, 5.0f);
    }
    EXPECT_NEAR(1000.0f - inside->HitPoint, 20.0f, 5.0f);  // about 10 a second
    EXPECT_FLOAT_EQ(outside->HitPoint, 1000.0f);
}

}  // namespace
}  // namespace skills_test
