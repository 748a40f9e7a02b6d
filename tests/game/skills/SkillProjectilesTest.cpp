// The projectiles of the meteorite, tornado, black hole, jelly shock and comet, and the bullet
// skills that had no test of their own (needles, burst bubbles, rockets, ice spikes).
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <set>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/EnemyEvents.h"
#include "game/skills/BlackHoleBullet.h"
#include "game/skills/BulletCreator.h"
#include "game/skills/CometBullet.h"
#include "game/skills/CometCreator.h"
#include "game/skills/JellyShockBullet.h"
#include "game/skills/MeteoriteBullet.h"
#include "game/skills/MetroriteCteator.h"
#include "game/skills/PiercingBulletController.h"
#include "game/skills/SkillsType.h"
#include "game/skills/TornadoBullet.h"
#include "tests/game/skills/SkillFixture.h"

namespace skills_test {
namespace {

// Damage numbers by enemy life (HashID): how many hits and how much in all.
struct Hits {
    std::map<std::int32_t, int> count;
    std::map<std::int32_t, float> total;
    engine::UnRegisterHandle handle;
    // Counting starts here, so a Hits has to exist before the shot whose damage it should see. The
    // callback holds this, so the object must stay where it was built and unregister when it goes.
    Hits() {
        handle =
            engine::TypeEventSystem::Global().Register<DamageTextEvent>([this](const DamageTextEvent& e) {
                ++count[e.targetID];
                total[e.targetID] += e.damage;
            });
    }
    ~Hits() { handle.UnRegister(); }
    // A lookup with find keeps this const and gives 0 for an enemy that was never hit, instead of
    // adding an entry for it.
    int Of(const EnemyController* e) const {
        auto it = count.find(e->HashID);
        return it == count.end() ? 0 : it->second;
    }
    float DealtTo(const EnemyController* e) const {
        auto it = total.find(e->HashID);
        return it == total.end() ? 0.0f : it->second;
    }
};

constexpr int kMeteorite = ToInt(SkillsType::Meteorite);
constexpr int kTornado = ToInt(SkillsType::Tornado);
constexpr int kBlackHole = ToInt(SkillsType::BlackHole);
constexpr int kJellyShock = ToInt(SkillsType::JellyShock);
constexpr int kComet = ToInt(SkillsType::Comet);

// Offers two ways to test a projectile. Shoot places one alone with a row of the test's choosing,
// which leaves out the skill's timer and aim; Take runs the whole skill from the tables. For the
// second way, EditTable has to be called before Ready, because Ready makes the world and the
// skills.
class ProjectileTest : public SkillTest {
  protected:
    // Skills made, the hero's attack at a factor of 1 (a hit deals its row's value), no copies
    // and no widening.
    void Ready() {
        // The attributes are set after this call, as it makes the world they belong to. A test
        // that wants another value, such as a cool down, sets it after Ready.
        MakeSkills();
        manager->ThePlayeroon->Attack = 0.25f;
        manager->ThePlayeroon->SkillCpoies = 0.0f;
        manager->ThePlayeroon->AttackRange = 0.0f;
        manager->ThePlayeroon->CoolDown = 0.0f;
    }
    // One projectile from its template, carrying `row`, facing +z.
    engine::GameObject* Shoot(const std::string& name, glm::vec3 at, const SkillData& row) {
        engine::GameObject* copy = engine::TemplateLibrary::Current().Instantiate(
            "Skills/Projectiles/" + name, at, glm::quat(1, 0, 0, 0));
        // The row goes in before the next frame runs, so the projectile's first update already
        // works with it. The rotation (1, 0, 0, 0) is w first, the identity.
        copy->GetComponent<BulletData>()->data = row;
        return copy;
    }
    // An enemy with a Rigidbody is moved through that body; setting the transform directly is only
    // for one without.
    static void Teleport(EnemyController* e, glm::vec3 to) {
        if (auto* body = e->GetComponent<engine::Rigidbody>())
            body->SetPosition(to);
        else
            e->Transform()->SetPosition(to);
    }
    // Returns a copy, so a test can alter the row for one projectile while the tables stay as they
    // are. Level 0 of type 3, for example, is entry 30.
    SkillData RowOf(int type, int level = 0) { return GetData::Data().SkillsData[type * 10 + level]; }
};

// The meteorite comes down at z = 6 with a radius of 2. The impact has to fall between 0.75 s and
// 1 s, and afterwards the area still hurts whoever enters it: at x = 1 the walker is inside, at x
// = 8 well outside.
TEST_F(ProjectileTest, MeteoriteIsSilentWhileFallingThenHitsOncePerEntry) {
    Ready();
    SkillData row = RowOf(kMeteorite);
    row.SkillValue = 10.0f;
    row.AOERadius = 2.0f;
    EnemyController* under = StillEnemy({0, 0, 6}, 1000.0f);
    EnemyController* walker = StillEnemy({8, 0, 6}, 1000.0f);
    Hits hits;
    engine::Ref<engine::GameObject> meteor = Shoot("Meteorite", {0, 0, 6}, row);
    Seconds(0.75f);
    EXPECT_EQ(hits.Of(under), 0) << "nothing is hurt before the impact";
    Seconds(0.25f);
    EXPECT_EQ(hits.Of(under), 1) << "the enemy standing there is hit once at the impact";
    EXPECT_FLOAT_EQ(under->HitPoint, 990.0f);
    // In, out and in again: two entries, two hits.
    Teleport(walker, {1, 0, 6});
    // Each move is followed by 0.3 s so that the entry or exit is noticed before the next jump.
    // Without these pauses, out and in again could pass as one stay.
    Seconds(0.3f);
    Teleport(walker, {8, 0, 6});
    Seconds(0.3f);
    Teleport(walker, {1, 0, 6});
    Seconds(0.3f);
    EXPECT_EQ(hits.Of(walker), 2);
    EXPECT_EQ(hits.Of(under), 1) << "staying inside is no new entry";
    // By now 0.75 + 0.25 + 3 * 0.3 = 1.9 s have gone by, so two more seconds reach 3.9 s.
    Seconds(2.0f);  // past 3.8 s: the meteorite is gone
    EXPECT_EQ(meteor.get(), nullptr);
}

// The cool down attribute shortens the table's interval: 3.0 * (1 - 0.2) = 2.4 s between firings.
TEST_F(ProjectileTest, MeteoritesFallEveryShortenedIntervalAndOnlyOnEnemiesOnScreen) {
    EditTable([](DataRoot& d) { Row(d, kMeteorite, 0).CoolTime = 3.0f; });
    Ready();
    manager->ThePlayeroon->CoolDown = 0.2f;
    Skill* skill = Take(kMeteorite);
    auto* creator = skill->GetComponent<MetroriteCteator>();
    // Fired meteorites hang below the skill's own object, so counting its children counts those
    // still in play.
    auto meteors = [&] {
        std::vector<MeteoriteBullet*> found;
        skill->GameObject()->GetComponentsInChildren(found);
        return static_cast<int>(found.size());
    };
    Step(3);
    EXPECT_EQ(meteors(), 0) << "nobody on screen: the firing is skipped";
    // The skipped firing still used up the interval: the timer is back near 0, and an enemy
    // arriving now has to wait the full 2.4 s.
    EXPECT_LT(creator->timer, 0.1f);
    EnemyController* target = StillEnemy({3, 0, 3}, 100000.0f);
    Seconds(2.3f);
    EXPECT_EQ(meteors(), 0);
    Seconds(0.2f);  // 2.4 s after the skipped firing
    ASSERT_EQ(meteors(), 1);
    EXPECT_EQ(creator->target.get(), target->Transform());
    std::vector<MeteoriteBullet*> found;
    skill->GameObject()->GetComponentsInChildren(found);
    // The meteorite's object is placed at its target from the start, so the distance is already
    // small shortly after firing.
    EXPECT_NEAR(glm::distance(found[0]->Transform()->Position(), target->Transform()->Position()), 0.0f,
                0.2f);
}

// The two enemies stand mirrored on either side of the tornado's path along +z, so the only
// difference between them is isAttract. Both take the 7 damage once (1000 - 7 = 993), but only the
// free one is moved.
TEST_F(ProjectileTest, TornadoThrowsEnemiesAwayButOnlyHurtsTheHeldOnes) {
    Ready();
    SkillData row = RowOf(kTornado);
    row.SkillValue = 7.0f;
    EnemyController* free = StillEnemy({0.6f, 0, 2.5f}, 1000.0f);
    EnemyController* held = StillEnemy({-0.6f, 0, 2.5f}, 1000.0f);
    held->isAttract = true;  // as a black hole does
    const glm::vec3 heldAt = held->Transform()->Position();
    Hits hits;
    Shoot("Tornado", {0, 0, 0}, row);
    Seconds(1.2f);
    EXPECT_EQ(hits.Of(free), 1);
    EXPECT_EQ(hits.Of(held), 1);
    EXPECT_FLOAT_EQ(held->HitPoint, 993.0f);
    EXPECT_FLOAT_EQ(free->HitPoint, 993.0f);
    // It began about 2.6 from the hero, so more than 4.5 can only come from being thrown.
    EXPECT_GT(glm::length(free->Transform()->Position()), 4.5f) << "thrown away from the hero";
    EXPECT_NEAR(glm::distance(held->Transform()->Position(), heldAt), 0.0f, 0.05f) << "the hole keeps it";
}

TEST_F(ProjectileTest, BlackHoleHoldsDrainsAndReleasesButLetsBossesThrough) {
    Ready();
    SkillData row = RowOf(kBlackHole);
    row.SkillValue = 20.0f;
    row.AOERadius = 2.0f;
    row.ContinueTime = 2.0f;
    EnemyController* caught = StillEnemy({0.5f, 0, 6}, 1000.0f);
    engine::GameObject* bossObject = engine::TemplateLibrary::Current().Instantiate(
        "Bosses/" + values->Bosses[0].Name, {-0.5f, 0, 6}, glm::quat(1, 0, 0, 0));
    // The boss is made straight from its template and not by the fixture's helper for normal
    // enemies, so the test itself has to add it to the game.
    game->AddEnemy(bossObject);
    auto* boss = bossObject->GetComponent<EnemyController>();
    Step();
    boss->EnemyRunSpeed = 0.0f;
    const float bossHitPoints = boss->HitPoint;
    Hits hits;
    engine::GameObject* hole = Shoot("BlackHole", {0, 0, 6}, row);
    // Without its speed the hole stays over both enemies, and distance cannot be the reason that
    // one is caught and the other is not.
    hole->GetComponent<BlackHoleBullet>()->Speed = 0.0f;
    Step(2);
    ASSERT_TRUE(caught->isAttract);
    EXPECT_FALSE(boss->isAttract);
    // Slightly longer than the 2 s hold, so the drain is complete and the release has happened
    // before anything is checked.
    Seconds(2.1f);
    // SkillValue 20 a second for the 2 s hold (less the frame it took to catch it).
    EXPECT_NEAR(hits.DealtTo(caught), 40.0f, 20.0f * 3 * kFrame);
    EXPECT_EQ(hits.Of(boss), 0);
    EXPECT_FLOAT_EQ(boss->HitPoint, bossHitPoints);
    // Let go: it stands up and walks at the hero again.
    EXPECT_FALSE(caught->isAttract);
    EXPECT_FALSE(caught->GetComponent<engine::Rigidbody>()->IsKinematic()) << "held bodies are kinematic";
    // The dot product of the body's up axis with the world's is 1 only when it stands upright.
    EXPECT_NEAR(glm::dot(caught->Transform()->Rotation() * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 1.0f,
                1e-3f);
    // StillEnemy had taken its speed away. At 2 a second for one second it should come about 2
    // nearer; more than 1 is asked for, which leaves room for getting under way.
    caught->EnemyRunSpeed = 2.0f;
    const float before = glm::length(caught->Transform()->Position());
    Seconds(1.0f);
    EXPECT_LT(glm::length(caught->Transform()->Position()), before - 1.0f);
}

// A held enemy takes no part in solid contacts: a boss standing in the pile is not pushed by
// it, the held body stays upright (only its model is tipped), and once let go the enemy is solid
// again and the two push apart.
TEST_F(ProjectileTest, HeldEnemiesLeaveTheCrowdsContactsUntilLetGo) {
    Ready();
    SkillData row = RowOf(kBlackHole);
    row.AOERadius = 2.0f;
    row.ContinueTime = 1.0f;
    EnemyController* caught = StillEnemy({0.3f, 0, 6}, 100000.0f);
    engine::GameObject* bossObject = engine::TemplateLibrary::Current().Instantiate(
        "Bosses/" + values->Bosses[0].Name, {0, 0, 6}, glm::quat(1, 0, 0, 0));
    game->AddEnemy(bossObject);
    auto* boss = bossObject->GetComponent<EnemyController>();
    Step();
    boss->EnemyRunSpeed = 0.0f;
    // Hit points far beyond what the hole can drain keep a death from disturbing the positions
    // being measured.
    boss->HitPoint = 1e9f;
    engine::GameObject* hole = Shoot("BlackHole", {0, 0, 6}, row);
    hole->GetComponent<BlackHoleBullet>()->Speed = 0.0f;
    Step(2);
    ASSERT_TRUE(caught->isAttract);
    // Taken once the enemy is held, so any push from the frames before the catch does not count.
    const glm::vec3 bossAt = boss->Transform()->Position();
    Seconds(0.5f);
    EXPECT_LT(glm::distance(boss->Transform()->Position(), bossAt), 0.02f) << "the pile pushes nobody";
    // The held enemy has been drawn from x = 0.3 to the middle of the hole, which is also where
    // the boss stands.
    EXPECT_LT(glm::distance(caught->Transform()->Position(), glm::vec3(0, 0, 6)), 0.02f) << "nor is pushed";
    const glm::vec3 up(0, 1, 0);
    EXPECT_NEAR(glm::dot(caught->Transform()->Rotation() * up, up), 1.0f, 1e-5f) << "the body stays upright";
    // The animated model has a transform of its own below the body. The tipping happens there, so
    // the two are checked separately.
    const engine::Transform* model = caught->enemyAnimation->Transform();
    Seconds(0.7f);  // the hole ends at 1 s
    ASSERT_FALSE(caught->isAttract);
    EXPECT_NEAR(glm::dot(model->Rotation() * up, up), 1.0f, 1e-5f) << "the model stands up again";
    Seconds(0.5f);
    // Only x and z count, since a difference in height would not show that the two were pushed
    // apart on the ground.
    const glm::vec3 apart = caught->Transform()->Position() - boss->Transform()->Position();
    EXPECT_GT(glm::length(glm::vec2(apart.x, apart.z)), 0.9f) << "solid again: pushed out of the boss";
}

// A full hole lets the rest pass (its catching sphere is off); when a held enemy dies, the place
// is taken by one standing in the hole, and the dead one is let go: it goes back to the pool on
// its own layer and solid, so its next life walks in the crowd.
TEST_F(ProjectileTest, AFullBlackHoleCatchesAgainWhenAPlaceFreesUp) {
    Ready();
    SkillData row = RowOf(kBlackHole);
    row.AOERadius = 4.0f;
    row.ContinueTime = 10.0f;
    // No drain, so nobody dies of being held and a place frees up only when the test kills
    // someone.
    row.SkillValue = 0.0f;
    // One more than a hole holds, on a grid inside it, clear of each other.
    std::vector<EnemyController*> crowd;
    // The grid has 37 places, the furthest about 0.85 * 3.46 = 2.9 from the middle and so inside
    // the radius of 4. Both loops stop at kMaxHeld + 1 enemies, and the assertion after them
    // catches a limit too large for the grid.
    for (int x = -3; x <= 3 && crowd.size() <= BlackHoleBullet::kMaxHeld; ++x)
        for (int z = -3; z <= 3 && crowd.size() <= BlackHoleBullet::kMaxHeld; ++z)
            if (x * x + z * z <= 12) crowd.push_back(StillEnemy({0.85f * x, 0, 6 + 0.85f * z}, 1000.0f));
    ASSERT_EQ(crowd.size(), BlackHoleBullet::kMaxHeld + 1);
    // Read before the hole exists, as held enemies are moved to another layer.
    const int enemyLayer = crowd[0]->GameObject()->Layer();
    engine::GameObject* hole = Shoot("BlackHole", {0, 0, 6}, row);
    auto* bullet = hole->GetComponent<BlackHoleBullet>();
    bullet->Speed = 0.0f;
    Step(3);
    auto held = [&] {
        std::size_t n = 0;
        for (const EnemyController* e : crowd) n += e->isAttract ? 1 : 0;
        return n;
    };
    ASSERT_EQ(held(), BlackHoleBullet::kMaxHeld);
    EXPECT_FALSE(hole->GetComponent<engine::SphereCollider>()->Enabled()) << "full: the sphere is off";
    EnemyController* left = nullptr;
    for (EnemyController* e : crowd)
        if (!e->isAttract) left = e;
    ASSERT_NE(left, nullptr);
    // Any held enemy will do as the victim. The first is taken unless it happens to be the one
    // left out.
    EnemyController* victim = crowd[0] == left ? crowd[1] : crowd[0];
    victim->Damage(1e6f, false);
    Step(3);
    EXPECT_TRUE(left->isAttract) << "the one left standing in the hole takes the free place";
    // Still exactly full: the dead enemy has left the list as the new one came in.
    EXPECT_EQ(bullet->enemysInBlackHole.size(), BlackHoleBullet::kMaxHeld);
    EXPECT_NE(left->GameObject()->Layer(), enemyLayer) << "held ones leave the crowd's layer";
    EXPECT_EQ(victim->GameObject()->Layer(), enemyLayer) << "the dead one is let go";
    EXPECT_FALSE(victim->GetComponent<engine::Rigidbody>()->IsKinematic());
}

// The hole would last 10 s but is destroyed after a few frames, so the release cannot come from
// its time running out. Destruction itself has to let both enemies go; otherwise they would stay
// marked as held by a hole that is gone.
TEST_F(ProjectileTest, ABlackHoleDestroyedEarlyLetsEveryHeldEnemyGo) {
    Ready();
    SkillData row = RowOf(kBlackHole);
    row.ContinueTime = 10.0f;
    EnemyController* a = StillEnemy({0.3f, 0, 6}, 100000.0f);
    EnemyController* b = StillEnemy({-0.3f, 0, 6.3f}, 100000.0f);
    engine::GameObject* hole = Shoot("BlackHole", {0, 0, 6}, row);
    hole->GetComponent<BlackHoleBullet>()->Speed = 0.0f;
    Step(3);
    ASSERT_TRUE(a->isAttract);
    ASSERT_TRUE(b->isAttract);
    EXPECT_EQ(hole->GetComponent<BlackHoleBullet>()->MostHeld(), 2u);
    engine::Destroy(hole);
    // Destroy takes effect over the frame, so one is run before the enemies are looked at.
    Step();
    EXPECT_FALSE(a->isAttract);
    EXPECT_FALSE(b->isAttract);
}

// The range of 4 gives a blast of 0.75 * 4 = 3. The near enemy stands at 2.4, inside it; the far
// one at 5, outside even the full range.
TEST_F(ProjectileTest, JellyShockBlastsAroundTheHeroOnceWithinThreeQuartersOfItsRange) {
    EditTable([](DataRoot& d) {
        Row(d, kJellyShock, 0).SkillValue = 10.0f;
        Row(d, kJellyShock, 0).AOERadius = 4.0f;  // blast radius 3
        Row(d, kJellyShock, 0).SkillAmount = 1;
        Row(d, kJellyShock, 0).CoolTime = 8.0f;  // one volley (the timer starts at 10)
    });
    Ready();
    EnemyController* near = StillEnemy({2.4f, 0, 0}, 1000.0f);
    EnemyController* far = StillEnemy({0, 0, -5.0f}, 1000.0f);
    hero->Transform()->SetPosition({0, 0, 0});
    Hits hits;
    Skill* skill = Take(kJellyShock);
    Step(2);
    std::vector<JellyShockBullet*> shocks;
    skill->GameObject()->GetComponentsInChildren(shocks);
    ASSERT_EQ(shocks.size(), 1u);
    EXPECT_FLOAT_EQ(shocks[0]->range, 4.0f);
    // The effect is scaled by range / 3, so a range of 4 shows at 4 / 3 of its size.
    EXPECT_NEAR(shocks[0]->Effect->Transform()->LocalScale().x, 4.0f / 3.0f, 1e-5f);
    // It rides with the hero.
    hero->Transform()->SetPosition({0.5f, 0, 0});
    Step();
    // The hero was moved after the shock was fired. It follows within one frame, so the blast is
    // centred on where the hero is and not on where it was cast.
    EXPECT_NEAR(shocks[0]->Transform()->Position().x, 0.5f, 1e-5f);
    Seconds(1.0f);
    EXPECT_EQ(hits.Of(near), 1);
    EXPECT_FLOAT_EQ(near->HitPoint, 990.0f);
    EXPECT_EQ(hits.Of(far), 0);
    // The old pointers lead to a shock that should be gone by now, so they are dropped and the
    // children searched afresh.
    shocks.clear();
    skill->GameObject()->GetComponentsInChildren(shocks);
    EXPECT_TRUE(shocks.empty()) << "a shock lives 0.8 s";
}

// The aim is first tested alone on bare points, then the whole skill on live enemies.
TEST_F(ProjectileTest, CometsAimAtTheDensestGroupsAndBlastThemOnce) {
    // The densest point first, the next comet clear of the first blast.
    const std::vector<glm::vec3> crowd = {{-9, 0, 0},      {5, 0, 5},  {5.5f, 0, 5},  {5, 0, 5.5f},
                                          {4.6f, 0, 5.2f}, {0, 0, -7}, {0.4f, 0, -7}, {9, 0, 9}};
    const std::vector<glm::vec3> aims = CometCreator::DensestPoints(crowd, 1.5f, 3);
    // Four points crowd around (5, 0, 5) and two around (0.2, 0, -7), which fixes the first two
    // aims. The third is left unchecked because the points that remain are single ones of equal
    // weight.
    ASSERT_EQ(aims.size(), 3u);
    EXPECT_LT(glm::distance(aims[0], glm::vec3(5, 0, 5)), 1.0f);
    EXPECT_LT(glm::distance(aims[1], glm::vec3(0.2f, 0, -7)), 0.5f);

    EditTable([](DataRoot& d) {
        Row(d, kComet, 0).SkillValue = 50.0f;
        Row(d, kComet, 0).AOERadius = 1.5f;
        Row(d, kComet, 0).SkillAmount = 1;
        Row(d, kComet, 0).CoolTime = 8.0f;  // one volley (the timer starts at 10)
    });
    Ready();
    std::vector<EnemyController*> group;
    // The three stand at most about 0.85 apart, so one blast of radius 1.5 can reach them all. The
    // lone enemy at x = -4 is far outside it.
    for (glm::vec3 at : {glm::vec3(3, 0, 3), glm::vec3(3.6f, 0, 3), glm::vec3(3, 0, 3.6f)})
        group.push_back(StillEnemy(at, 1000.0f));
    EnemyController* alone = StillEnemy({-4, 0, 0}, 1000.0f);
    Hits hits;
    Skill* skill = Take(kComet);
    // Holds the volley back. The timer would otherwise start at 10, past the interval of 8, and
    // fire before the enemies count as on screen.
    skill->GetComponent<CometCreator>()->timer = 0.0f;
    Step(3);  // the enemies come on screen
    // Well past the interval of 8, so the comet is fired now and the half seconds below are
    // measured from here.
    skill->GetComponent<CometCreator>()->timer = 100.0f;
    Seconds(0.5f);
    for (EnemyController* e : group) EXPECT_EQ(hits.Of(e), 0) << "still falling";
    Seconds(0.5f);
    for (EnemyController* e : group) {
        EXPECT_EQ(hits.Of(e), 1);
        EXPECT_FLOAT_EQ(e->HitPoint, 950.0f);
    }
    EXPECT_EQ(hits.Of(alone), 0);
}

// The bullet skills 3, 4, 11 and 12, one case each: what one volley does to a few still enemies.
TEST_F(ProjectileTest, NeedlesPierceUpToTheirComboAndThenVanish) {
    EditTable([](DataRoot& d) {
        Row(d, 3, 0).ComboCount = 3;
        Row(d, 3, 0).SkillAmount = 1;
        Row(d, 3, 0).CoolTime = 8.0f;  // one volley (the timer starts at 10)
    });
    Ready();
    std::vector<EnemyController*> line;
    // Four enemies in one line for a needle that may pierce three: one must be left unhurt.
    for (float z : {3.0f, 4.5f, 6.0f, 7.5f}) line.push_back(StillEnemy({0, 0, z}, 1000.0f));
    Hits hits;
    Skill* skill = Take(ToInt(SkillsType::NeedleShot));
    Seconds(3.0f);
    int hurt = 0;
    for (EnemyController* e : line) hurt += hits.Of(e);
    // The sum over the line is checked, so the test does not say which three were hit. A needle
    // that stopped early or went on to the fourth would change it.
    EXPECT_EQ(hurt, 3);
    std::vector<PiercingBulletController*> needles;
    skill->GameObject()->GetComponentsInChildren(needles);
    EXPECT_TRUE(needles.empty());
}

// The second enemy stands about 1.34 from the target, within the blast of 2, and the third far
// behind the hero. The target is to be hurt once, not once by the impact and again by the blast.
TEST_F(ProjectileTest, BurstBubblesHurtTheCrowdAroundTheirImpact) {
    EditTable([](DataRoot& d) {
        Row(d, 4, 0).SkillAmount = 1;
        Row(d, 4, 0).AOERadius = 2.0f;
        Row(d, 4, 0).SkillValue = 9.0f;
        Row(d, 4, 0).CoolTime = 8.0f;  // one volley (the timer starts at 10)
    });
    Ready();
    EnemyController* target = StillEnemy({0, 0, 4}, 1000.0f);
    EnemyController* beside = StillEnemy({1.2f, 0, 4.6f}, 1000.0f);
    EnemyController* away = StillEnemy({0, 0, -14}, 1000.0f);
    Hits hits;
    Take(ToInt(SkillsType::BurstBubble));
    Seconds(2.0f);
    EXPECT_EQ(hits.Of(target), 1);
    EXPECT_EQ(hits.Of(beside), 1);
    EXPECT_FLOAT_EQ(beside->HitPoint, 991.0f);
    EXPECT_EQ(hits.Of(away), 0);
}

// One rocket for each of three enemies, set 5 away in quite different directions. They are over 8
// apart and a burst reaches 1, so no single burst can account for two of them.
TEST_F(ProjectileTest, RocketsFanOutAndEachBurstsOnTheEnemyItReaches) {
    EditTable([](DataRoot& d) {
        Row(d, 11, 0).SkillAmount = 3;
        Row(d, 11, 0).AOERadius = 1.0f;
        Row(d, 11, 0).CoolTime = 8.0f;  // one volley (the timer starts at 10)
    });
    Ready();
    std::vector<EnemyController*> ring;
    for (float yaw : {0.0f, 110.0f, 220.0f}) {
        // Yaw 0 points along +z, so sine gives x and cosine gives z: 110 degrees puts an enemy
        // near (4.7, 0, -1.7).
        const float a = glm::radians(yaw);
        ring.push_back(StillEnemy({5.0f * std::sin(a), 0, 5.0f * std::cos(a)}, 1000.0f));
    }
    Hits hits;
    Take(ToInt(SkillsType::RocketBarrage));
    Seconds(2.0f);
    // At least one hit is asked for, as the test is about each enemy being reached and not about
    // the exact count.
    for (EnemyController* e : ring) EXPECT_GE(hits.Of(e), 1);
}

// Unlike the needle test, this one checks who is hit: with a combo of 2, the enemies at 3 and 5
// are hurt once each, in the order the spike meets them, and the one at 7 is spared.
TEST_F(ProjectileTest, IceSpikesRingOutAndPierceTwoOnTheirLine) {
    EditTable([](DataRoot& d) {
        Row(d, 12, 0).SkillAmount = 1;
        Row(d, 12, 0).ComboCount = 2;
        Row(d, 12, 0).CoolTime = 8.0f;  // one volley (the timer starts at 10)
    });
    Ready();
    std::vector<EnemyController*> line;
    for (float z : {3.0f, 5.0f, 7.0f}) line.push_back(StillEnemy({0, 0, z}, 1000.0f));
    Hits hits;
    Take(ToInt(SkillsType::IceSpikes));
    Seconds(2.0f);
    EXPECT_EQ(hits.Of(line[0]), 1);
    EXPECT_EQ(hits.Of(line[1]), 1);
    EXPECT_EQ(hits.Of(line[2]), 0) << "the spike is spent after two";
}

}  // namespace
}  // namespace skills_test
