// One enemy's life: its table row, turning and walking, contact hits, damage intake, death with
// its single drop and kill, the pool round trip and the screen list.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/CrowdRenderer.h"
#include "framework/PoolManager.h"
#include "game/core/SaveData.h"
#include "game/data/GetData.h"
#include "game/enemies/EnemyEvents.h"
#include "game/enemies/ScreeningEnemy.h"
#include "game/scene/EnemyPhysics.h"
#include "game/world/WorldEvents.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace enemies_test {
namespace {

// Turns about +y, so yaw 0 faces +z and yaw 90 faces +x. Negative angles are accepted: Yaw(-30) is
// the same turn as Yaw(330).
glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// What the two bus handlers have seen since the test began. A dropType of -1 means no drop yet,
// because the kinds are used as indices from 0 up.
struct Counts {
    int drops = 0;
    int numbers = 0;
    float lastShown = 0;
    glm::vec3 dropPoint{0.0f};
    int dropType = -1;
};

class EnemyControllerTest : public EnemyTest {
  protected:
    void SetUp() override {
        // No spawner here: the enemies in the world are those a test makes itself, so the exact
        // kill, drop and list counts below hold.
        MakeWorld(false);
        auto& bus = engine::TypeEventSystem::Global();
        bus.Register<DropsExpEvent>([this](const DropsExpEvent& e) {
            ++counts.drops;
            counts.dropPoint = e.point;
            counts.dropType = e.i;
        });
        bus.Register<DamageTextEvent>([this](const DamageTextEvent& e) {
            ++counts.numbers;
            counts.lastShown = e.damage;
        });
    }
    Counts counts;
};

TEST_F(EnemyControllerTest, RotationDistanceIsThePlainYawDifference) {
    // The difference is not wrapped to the short way round: 350 against 5 gives 345, not 15. A yaw
    // of -90 is first read as 270, which leaves 180 against 90.
    EXPECT_NEAR(EnemyController::GetRotateDistance(Yaw(350), Yaw(5)), 345.0f, 1e-3);
    EXPECT_NEAR(EnemyController::GetRotateDistance(Yaw(-90), Yaw(90)), 180.0f, 1e-3);
    EXPECT_NEAR(EnemyController::YawDegrees(Yaw(-30)), 330.0f, 1e-3);
    // Fifty yaws from 0 to 357.7 cross all four quadrants, so a conversion that folds angles
    // beyond 90 or 180 degrees would fail here.
    for (float degrees = 0.0f; degrees < 360.0f; degrees += 7.3f)
        ASSERT_NEAR(EnemyController::YawDegrees(Yaw(degrees)), degrees, 1e-3) << degrees;
}

TEST_F(EnemyControllerTest, TurningHasHysteresis) {
    // The hero is straight ahead (+z, yaw 0); the enemy is turned away by `yaw`.
    const struct {
        // At 15 degrees the enemy keeps whatever state it had, at 30 it starts turning and at 5 it
        // stops. The 340 case is only 20 degrees off the short way, yet it turns because the plain
        // difference is what counts.
        float yaw;
        bool wasTurning;
        bool turns;
    } cases[] = {
        {15, false, false}, {15, true, true}, {30, false, true}, {5, true, false}, {340, false, true}};
    for (const auto& c : cases) {
        EnemyController* enemy = MakeEnemy(EnemyType::Normal, {0, 0, -10});
        // The first frame lets the enemy start. Yaw and flag are set only afterwards, so nothing
        // from that frame disturbs the single EnemyMove call being measured.
        Step();
        enemy->Transform()->SetRotation(Yaw(c.yaw));
        enemy->isRotating = c.wasTurning;
        enemy->EnemyMove();
        EXPECT_EQ(enemy->isRotating, c.turns) << c.yaw;
        const float after = EnemyController::YawDegrees(enemy->Transform()->Rotation());
        if (c.turns)
            EXPECT_NE(after, c.yaw) << c.yaw;
        else
            EXPECT_NEAR(after, c.yaw, 1e-3) << c.yaw;
        engine::Destroy(enemy->GameObject());
        Step();  // gone before the next one stands in its place
    }
}

TEST_F(EnemyControllerTest, SpeedFactorByDistanceAndNoWalkWhileTouching) {
    // The argument is the squared distance, so the factors step down at real distances of about
    // 17, 12 to 14, 7 to 10, and 2 or less. Far enemies catch up and near ones walk at their plain
    // speed.
    const struct {
        float squared;
        float factor;
    } cases[] = {{300, 1.2f}, {200, 1.1f}, {150, 1.1f}, {100, 1.05f}, {50, 1.05f}, {4, 1.0f}, {1, 1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(EnemyController::SpeedFactor(c.squared), c.factor) << c.squared;

    // At squared distance 150 the enemy covers 1.1 x its speed per second, along its facing.
    EnemyController* enemy = MakeEnemy(EnemyType::Normal, {0, 0, -std::sqrt(150.0f)});
    Step();
    const glm::vec3 start = enemy->Transform()->Position();
    // Ten frames of 0.02 s make the 0.2 s in the expected length. The walk must stay this short:
    // if the enemy got close enough for the next lower factor, the 1.1 would no longer hold for
    // the whole way.
    runtime->Run(10, 0.02f);
    const float walked = glm::length(enemy->Transform()->Position() - start);
    EXPECT_NEAR(walked, enemy->EnemyRunSpeed * 0.2f * 1.1f, 1e-3);

    // The flag is set by hand with no contact behind it, which shows that it alone is enough to
    // stop the walk.
    enemy->isOnAttackRange = true;
    const glm::vec3 held = enemy->Transform()->Position();
    runtime->Run(10, 0.02f);
    EXPECT_NEAR(glm::length(enemy->Transform()->Position() - held), 0.0f, 1e-5);
}

// A later chapter's quicker crowd comes in over the chapter's first minutes: the kind's own speed
// in the first minute, the row's full factor three minutes in.
TEST_F(EnemyControllerTest, TheChaptersQuickerCrowdIsEasedInByProgress) {
    // The chapter is chosen before the run and before any enemy exists, and the row looked up
    // below belongs to the same chapter and to kind 0.
    SaveData::SetChapter(1);
    StartRun();
    const auto& rows = GetData::Data().EnemiesData;
    const float full = rows[static_cast<std::size_t>(GetData::EnemyRowIndex(1, 0))].RunSpeed;
    // With a full factor of 1 every case would expect 1 and the easing would go untested.
    ASSERT_GT(full, 1.0f);
    struct Case {
        float progress, factor;
    };
    // The factor climbs linearly from 60 s to 180 s and then stays level. At 120 s half of the
    // extra is in: a full factor of 1.2 would give 1 + 0.2 * 0.5 = 1.1.
    for (const Case c : {Case{0.0f, 1.0f}, Case{60.0f, 1.0f}, Case{120.0f, 1.0f + (full - 1.0f) * 0.5f},
                         Case{180.0f, full}, Case{590.0f, full}}) {
        // Progress has to be set before the enemy is made, since each case checks the factor an
        // enemy has after its first frame.
        game->SetChapterProgressSeconds(c.progress);
        EnemyController* enemy = MakeEnemy(EnemyType::Normal, {0, 0, -20});
        Step();
        EXPECT_NEAR(enemy->RunSpeedFactor, c.factor, 1e-5) << "an enemy starting at " << c.progress << " s";
    }
}

TEST_F(EnemyControllerTest, ContactHitsTakeAttackTimesInterval) {
    StartRun();
    EnemyController* enemy = MakeEnemy(EnemyType::Normal, {0, 0, -5});
    Step();
    // One hit takes 10 * 0.2 = 2 hit points, so a shorter interval brings smaller hits rather than
    // more damage per second. The hero has no collider in this test, hence the contact flag set by
    // hand.
    enemy->EnemyAttack = 10;
    enemy->EnemyAttackSpeed = 0.2f;
    enemy->isOnAttackRange = true;
    const float full = manager->HitPoint;
    // A hit once the timer passes 0.2 s: every 13th frame at 60 frames a second.
    Step(65);
    // 65 frames hold five rounds of 13, so five hits of 2 take 10 hit points.
    EXPECT_NEAR(full - manager->HitPoint, 5 * 2.0f, 1e-4);
    EXPECT_TRUE(enemy->isAttacking);
    EXPECT_EQ(enemy->enemyAnimation->CurrentClip(), EnemyController::kAttackClip);
}

TEST_F(EnemyControllerTest, AnEnemyThatReachesTheHeroHitsItUntilItGetsAway) {
    // The hero as the scene makes it: a kinematic capsule tagged "Player".
    hero->SetTag(EnemyController::kPlayerTag);
    // Being kinematic, the hero is not shoved away by the enemy walking into it, so the gap
    // measured below is the enemy's doing alone.
    auto* body = hero->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    hero->AddComponent<engine::CapsuleCollider>()->SetHeight(1.2f);
    // The reach comes from the scene's own values, so the contact distance tested is the one the
    // scene is built with.
    EnemyPhysics::AddHeroReach(hero, values->Reach, values->ReachLayer);
    StartRun();
    EnemyController* enemy = MakeEnemy(EnemyType::Normal, {0, 0, -3});
    Seconds(2.0f);
    EXPECT_TRUE(enemy->isOnAttackRange);
    EXPECT_LT(manager->HitPoint, manager->MaxHP);
    // Touching, it stays at the hero's side, pushed off by the hero's body.
    const float gap = glm::length(enemy->Transform()->Position() - hero->Transform()->Position());
    EXPECT_GT(gap, 0.85f);
    EXPECT_LT(gap, 1.1f);

    // The hero is moved through its body, so that the physics sees the contact end and the flag is
    // cleared without the test touching it. At 30 units away the enemy cannot be back within the
    // second that follows.
    body->MovePosition({0, 0, 30});
    Step(2);
    EXPECT_FALSE(enemy->isOnAttackRange);
    const float hp = manager->HitPoint;
    Seconds(1.0f);
    EXPECT_EQ(manager->HitPoint, hp);
}

TEST_F(EnemyControllerTest, EnemyInitWalksAndArmsTheHands) {
    EnemyController* shielder = MakeEnemy(EnemyType::Shielder, {0, 0, -20});
    engine::CrowdRenderer* crowd = EnemyCreator::CrowdForEnemies(values->CrowdFile);
    auto* weapon = shielder->Weapon->GetComponent<engine::CrowdAnimation>();
    auto* shield = shielder->Shield->GetComponent<engine::CrowdAnimation>();
    Step();
    // After the first frame the weapon still has no parent in the crowd, which the default id
    // stands for. The hands are armed a little later, within the 0.2 s below.
    EXPECT_EQ(crowd->Parent(weapon->Instance()), engine::CrowdInstanceId{});
    Seconds(0.2f);
    EXPECT_EQ(shielder->enemyAnimation->CurrentClip(), EnemyController::kWalkClip);
    EXPECT_FLOAT_EQ(shielder->enemyAnimation->Speed(), 0.8f);
    EXPECT_EQ(crowd->Parent(weapon->Instance()), shielder->enemyAnimation->Instance());
    EXPECT_EQ(crowd->Parent(shield->Instance()), shielder->enemyAnimation->Instance());
    // Back from the pool the attachments of the first life stay.
    shielder->Damage(1e6f, false);
    // A pooled enemy was deactivated at its death, so it is activated first and then reset.
    shielder->GameObject()->SetActive(true);
    shielder->ResetFromPool();
    EXPECT_EQ(crowd->Parent(weapon->Instance()), shielder->enemyAnimation->Instance());
    // Destroyed, its body and what it held leave the crowd.
    const engine::CrowdInstanceId bodyId = shielder->enemyAnimation->Instance(),
                                  weaponId = weapon->Instance();
    engine::Destroy(shielder->GameObject());
    Step();
    EXPECT_FALSE(crowd->Alive(bodyId));
    EXPECT_FALSE(crowd->Alive(weaponId));
}

TEST_F(EnemyControllerTest, DamageScalesByTheHerosAttack) {
    StartRun();
    // An attack of 0.25 leaves a hit of 10 as it is, and one more point of attack doubles it. The
    // number shown must be the scaled damage, the same amount the enemy loses.
    const struct {
        float attack;
        float dealt;
    } cases[] = {{0.25f, 10.0f}, {1.25f, 20.0f}};
    for (const auto& c : cases) {
        EnemyController* enemy = MakeEnemy(EnemyType::Shielder, {0, 0, -20});
        Step();
        manager->ThePlayeroon->Attack = c.attack;
        const float before = enemy->HitPoint;
        enemy->Damage(10.0f, true);
        EXPECT_FLOAT_EQ(counts.lastShown, c.dealt);
        EXPECT_FLOAT_EQ(before - enemy->HitPoint, c.dealt);
    }
}

TEST_F(EnemyControllerTest, LazyTimeIgnoresShownDamageButNotHidden) {
    EnemyController* enemy = MakeEnemy(EnemyType::Normal, {0, 0, -20});
    Step();
    // No run was started, so lazy time is still on. A shown hit is then dropped before it costs
    // hit points or sends a number, while a hidden one kills and still brings the drop.
    ASSERT_TRUE(game->IsLazyTime);
    const float before = enemy->HitPoint;
    enemy->Damage(1.0f, true);
    EXPECT_EQ(enemy->HitPoint, before);
    EXPECT_EQ(counts.numbers, 0);
    enemy->Damage(999.0f, false);
    EXPECT_TRUE(enemy->isDestroy);
    EXPECT_EQ(counts.numbers, 0);
    EXPECT_EQ(counts.drops, 1);
}

TEST_F(EnemyControllerTest, TheChapterRowRuleHoldsForNewAndPooledEnemies) {
    SaveData::SetChapter(7);
    // The row is named by its literal index instead of through EnemyRowIndex, so a mistake in that
    // mapping cannot hide itself.
    const EnemyData& row = GetData::Data().EnemiesData[43];
    EnemyController* lancer = MakeEnemy(EnemyType::Lancer, {0, 0, -20});
    Step();
    EXPECT_FLOAT_EQ(lancer->HitPoint, row.HitPoint);
    EXPECT_FLOAT_EQ(lancer->EnemyAttack, row.Attack);
    lancer->Damage(1e6f, false);
    // A marker value: if the reset left the hit points alone, the check below would see 1 instead
    // of the row's value.
    lancer->HitPoint = 1;
    lancer->ResetFromPool();
    EXPECT_FLOAT_EQ(lancer->HitPoint, row.HitPoint);

    engine::GameObject* boss =
        engine::TemplateLibrary::Current().Instantiate("Bosses/" + values->Bosses[2].Name);
    // A boss takes its hit points from the scene values, not from the table: chapter 7 gives the
    // second set and chapter 4 the first. They are in place right after instantiation, without a
    // frame.
    EXPECT_FLOAT_EQ(boss->GetComponent<EnemyController>()->HitPoint, values->Bosses[2].NextHitPoint);
    SaveData::SetChapter(4);
    boss = engine::TemplateLibrary::Current().Instantiate("Bosses/" + values->Bosses[2].Name);
    EXPECT_FLOAT_EQ(boss->GetComponent<EnemyController>()->HitPoint, values->Bosses[2].HitPoint);
}

TEST_F(EnemyControllerTest, ADeathDropsOnceCountsOnceAndPools) {
    StartRun();
    EnemyController* enemy = MakeEnemy(EnemyType::Axeman, {3, 0, -20});
    Step();
    // Kept before the death, which sets the id to 0. The next life must get a higher one, so an id
    // remembered from this life cannot match it.
    const std::int32_t life = enemy->HashID;
    EXPECT_GT(life, 0);
    enemy->Damage(1e6f, true);
    // The second blow lands on an enemy already dead and must add no drop, number or kill.
    enemy->Damage(1e6f, true);
    EXPECT_EQ(counts.drops, 1);
    EXPECT_EQ(counts.dropType, static_cast<int>(EnemyType::Axeman));
    EXPECT_EQ(counts.numbers, 1);
    EXPECT_EQ(game->Kills, 1);
    EXPECT_EQ(enemy->HashID, 0);
    EXPECT_TRUE(game->AllEnenmyList.empty());
    EXPECT_FALSE(enemy->GameObject()->ActiveSelf());
    EXPECT_EQ(Quorva::PoolManager::Instance()->Count("enemyAxeman"), 1u);
    // The blood splash waits half a second, then goes to the pool as well.
    EXPECT_EQ(Quorva::PoolManager::Instance()->Count(EnemyController::kHurtSign), 0u);
    Seconds(0.6f);
    EXPECT_EQ(Quorva::PoolManager::Instance()->Count(EnemyController::kHurtSign), 1u);

    enemy->GameObject()->SetActive(true);
    enemy->ResetFromPool();
    EXPECT_GT(enemy->HashID, life);
    EXPECT_FALSE(enemy->isDestroy);
    enemy->Damage(1e6f, true);
    EXPECT_EQ(counts.drops, 2);
    EXPECT_EQ(game->Kills, 2);
}

TEST_F(EnemyControllerTest, ADeadBossDropsNothingButCounts) {
    StartRun();
    engine::GameObject* boss =
        engine::TemplateLibrary::Current().Instantiate("Bosses/" + values->Bosses[0].Name);
    // MakeEnemy builds only from the "Enemies/" templates, so the boss is put on the enemy list by
    // hand.
    game->AddEnemy(boss);
    Step();
    boss->GetComponent<EnemyController>()->Damage(1e7f, false);
    EXPECT_EQ(counts.drops, 0);
    EXPECT_EQ(game->Kills, 1);
    // The Ref turns false once the object is destroyed. A boss is destroyed after its death, where
    // an ordinary enemy goes to the pool.
    engine::Ref<engine::GameObject> held = boss;
    Step();
    EXPECT_FALSE(held);
    EXPECT_TRUE(game->AllEnenmyList.empty());
}

TEST_F(EnemyControllerTest, ThePoolKeepsTheScreenFlagUntilTheOldContactEnds) {
    engine::GameObject* volume = engine::GameObject::Create("Screen");
    auto* screening = volume->AddComponent<ScreeningEnemy>();
    EnemyController* enemy = MakeEnemy(EnemyType::Normal, {0, 0, -20});
    Step();
    engine::Collider* contact = enemy->GameObject()->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(contact, nullptr);

    // The trigger calls are made directly, so the test decides when the old contact ends relative
    // to the pooling.
    screening->OnTriggerEnter(contact);
    EXPECT_TRUE(enemy->IsInScreen);
    EXPECT_EQ(EnemyServices::EnemysInScreen().size(), 1u);
    enemy->Damage(1e6f, false);
    EXPECT_TRUE(EnemyServices::EnemysInScreen().empty());

    enemy->GameObject()->SetActive(true);
    enemy->ResetFromPool();
    // Death took the enemy off the list but left its flag, and the reset keeps it. While the flag
    // stands, another enter is ignored; the late exit clears it, and only then does an enter list
    // the enemy again.
    EXPECT_TRUE(enemy->IsInScreen);
    screening->OnTriggerEnter(contact);
    EXPECT_TRUE(EnemyServices::EnemysInScreen().empty());
    screening->OnTriggerExit(contact);
    EXPECT_FALSE(enemy->IsInScreen);
    screening->OnTriggerEnter(contact);
    EXPECT_EQ(EnemyServices::EnemysInScreen().size(), 1u);
}

}  // namespace
}  // namespace enemies_test
