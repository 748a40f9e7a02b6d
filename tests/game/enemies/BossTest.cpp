// The bosses and their attacks: the attack timers (carried overshoot, the alternation, nothing
// before the rage), the strikes' timelines and damage rules, the split ring, and the victory.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameReports.h"
#include "game/enemies/BossFireball.h"
#include "game/enemies/BossKnife.h"
#include "game/enemies/BossLightning.h"
#include "game/enemies/BossSplitSkill.h"
#include "game/enemies/BossTally.h"
#include "game/enemies/KnightBoss.h"
#include "game/enemies/OneAttackBoss.h"
#include "game/enemies/SpiderBoss.h"
#include "game/enemies/TwoAttackBoss.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace enemies_test {
namespace {

// Used twice in the arena: as the layer of the hero's object and as the second layer in the strike
// layer rules. The two must agree, or the rules would be set for a layer the hero is not on.
constexpr int kHeroLayer = 9;

// Counts the copies made of the template it sits on, with the game time they started at.
struct ReleaseProbe : engine::Component {
    // Static, so the list outlives the copies, the bosses and the test itself. It has to be
    // emptied before each measurement, or releases from an earlier one would be counted.
    static inline std::vector<std::pair<std::string, float>> releases;
    void Start() override { releases.emplace_back(GameObject()->Name(), engine::Time::TimeSinceStart()); }
};

// Shared ground for the boss tests. A test that needs the hero hit calls MakeArena first, then
// makes a strike with the values it wants and reads the harm through Lost(). The timer test needs
// no hero to hit and builds the bare world itself.
class BossTest : public EnemyTest {
  protected:
    // The release list and the tally are static state, so they are cleared here before any test
    // body runs.
    BossTest() {
        ReleaseProbe::releases.clear();
        BossTally::Reset();
        StandIn("VictoryPanel");
        StandIn("DefeatPanel");
        StandIn("StatusBarPanel");
    }

    // The world with a hero the strikes can touch: the "Player" tag, a kinematic capsule on the
    // hero's layer; a run in play with full hit points.
    void MakeArena() {
        MakeWorld(false);
        hero->SetTag(EnemyController::kPlayerTag);
        hero->SetLayer(kHeroLayer);
        // Kinematic, so collisions and gravity do not move the hero. It stays where MoveHero puts
        // it, which the entry and exit tests depend on.
        hero->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* body = hero->AddComponent<engine::CapsuleCollider>();
        body->SetRadius(0.5f);
        body->SetHeight(1.2f);
        BossScene::SetStrikeLayerRules(values->StrikeLayer, kHeroLayer);
        StartRun();
        Step();
        // Set after the run has started and stepped, so the tests measure from exactly 100. Lost()
        // subtracts from the same literal 100, so the two must change together.
        manager->HitPoint = manager->MaxHP = 100.0f;
    }

    // The name serves twice: the timer test fetches the template by it, and the probe records the
    // copy's name, which is compared with the expected release.
    engine::GameObject* Probe(const char* name) {
        engine::GameObject* templ = engine::TemplateLibrary::Current().Create(name);
        templ->AddComponent<ReleaseProbe>();
        return templ;
    }

    // A copy of a shipped strike template at `at`, with the values the tests reason about.
    template <typename Strike>
    Strike* StrikeAt(const std::string& templateName, glm::vec3 at, float damage = 1.0f) {
        // A missing template or a missing component both end in nullptr, so callers assert on the
        // result before using it.
        engine::GameObject* copy =
            engine::TemplateLibrary::Current().Instantiate(templateName, at, glm::quat(1, 0, 0, 0));
        Strike* strike = copy ? copy->GetComponent<Strike>() : nullptr;
        if (!strike) return nullptr;
        strike->skillDamage = damage;
        // The branch is compiled for BossKnife and types derived from it, so other strikes need no
        // attackInterval. At 0.2 s a hero who stays inside takes one hit at entry and five more in
        // the next second, 6 in all at damage 1.
        if constexpr (std::is_base_of_v<BossKnife, Strike>) strike->attackInterval = 0.2f;
        return strike;
    }

    float Lost() const { return 100.0f - manager->HitPoint; }
    void MoveHero(glm::vec3 to) {
        hero->Transform()->SetPosition(to);
        // Setting the transform alone does not run the world. These frames let the strike notice
        // that the hero has left or come back before the test looks.
        Step(3);
    }
};

// --- the attack timers ---

struct TimerCase {
    const char* name;
    bool twoAttacks;
    float interval1, interval2, frame;
    bool rage;
    // Length of the measured stretch, turned into a whole number of frames. It must reach at least
    // one frame past the last expected release, because a copy is recorded a frame late.
    float seconds;
    std::vector<std::pair<std::string, float>> releases;  // template, game time since the rage began
};

// With interval 4 and frames of 0.3 s, the first release comes at frame 14, 4.2 s. The 0.2 s
// overshoot is carried, so the next needs 3.8 s more, 13 frames, and lands at 8.1 s; a timer reset
// to zero would give 8.4 s. With two attacks the waits add up in turn: 3, then 3 + 5 = 8, then 8 +
// 3 = 11, and the next would fall at 16, past the 12 s measured.
TEST_F(BossTest, AttackTimersCarryTheOvershootAlternateAndWaitForTheRage) {
    MakeWorld(false);
    Probe("First");
    Probe("Second");
    const std::vector<TimerCase> cases = {
        {"one attack, interval 4, frames of 0.3 s",
         false,
         4.0f,
         0.0f,
         0.3f,
         true,
         9.0f,
         {{"First", 4.2f}, {"First", 8.1f}}},
        {"two attacks, 3 and 5",
         true,
         3.0f,
         5.0f,
         0.25f,
         true,
         12.0f,
         {{"First", 3.0f}, {"Second", 8.0f}, {"First", 11.0f}}},
        {"no rage: nothing is released", true, 3.0f, 5.0f, 0.25f, false, 20.0f, {}},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseProbe::releases.clear();
        engine::GameObject* object = engine::GameObject::Create("Boss");
        BossBase* boss = nullptr;
        if (c.twoAttacks) {
            auto* two = object->AddComponent<KnightBoss>();
            two->bullet = engine::TemplateLibrary::Current().Get("First");
            two->bullet2 = engine::TemplateLibrary::Current().Get("Second");
            two->skillTimeInterval = c.interval1;
            two->skill2TimeInterval = c.interval2;
            boss = two;
        } else {
            auto* one = object->AddComponent<SpiderBoss>();
            one->bullet = engine::TemplateLibrary::Current().Get("First");
            one->skillTimeInterval = c.interval1;
            boss = one;
        }
        // No entrance: the rage starts with the boss (or never).
        boss->EntranceSeconds = c.rage ? 0.0f : 1.0e6f;
        // A frame of zero length lets the boss start, and begin its rage when there is no
        // entrance, without moving the clock. The time read below is therefore the moment the rage
        // began.
        runtime->Run(1, 0.0f);
        ASSERT_EQ(boss->rage, c.rage);
        const float start = engine::Time::TimeSinceStart();
        // Rounded, not truncated: 9 / 0.3 in floats can fall just under 30, and truncation would
        // then lose a frame.
        const int frames = static_cast<int>(std::lround(c.seconds / c.frame));
        runtime->Run(frames, c.frame);
        // An assert, because the loop below indexes the recorded list by the expected one. It also
        // catches extra releases, including any in the case without rage.
        ASSERT_EQ(ReleaseProbe::releases.size(), c.releases.size());
        for (std::size_t i = 0; i < c.releases.size(); ++i) {
            EXPECT_EQ(ReleaseProbe::releases[i].first, c.releases[i].first) << "release " << i;
            // A copy starts in the frame after the one that released it.
            EXPECT_NEAR(ReleaseProbe::releases[i].second - start, c.releases[i].second + c.frame, 1e-3f)
                << "release " << i;
        }
        engine::Destroy(object);
        runtime->Run(1, 0.0f);
    }
}

// --- the strikes ---

TEST_F(BossTest, NoStrikeHurtsDuringItsFirstOnePointThreeSeconds) {
    MakeArena();
    const std::vector<std::string> strikes = {"BossAttacks/FireSpirit/First/Strike",
                                              "BossAttacks/Knight/First", "BossAttacks/Bat/First/Strike"};
    for (const std::string& name : strikes) {
        SCOPED_TRACE(name);
        // The three strikes share one hero, so the hit points are refilled to judge each strike
        // alone.
        manager->HitPoint = 100.0f;
        engine::GameObject* copy =
            engine::TemplateLibrary::Current().Instantiate(name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        auto* strike = copy->GetComponent<BossStrike>();
        ASSERT_NE(strike, nullptr);
        Step();
        EXPECT_TRUE(strike->cautionParticle->ActiveSelf()) << "the warning shows at once";
        EXPECT_FALSE(strike->lightningParticle->ActiveSelf());
        // One step plus 1.25 s stops just short of 1.3 s, so the collider must still be shut. The
        // further 0.1 s below crosses that point.
        Seconds(1.25f);
        EXPECT_FALSE(strike->collision->Enabled());
        EXPECT_EQ(Lost(), 0.0f);
        EXPECT_FALSE(strike->cautionParticle->ActiveSelf());
        EXPECT_TRUE(strike->lightningParticle->ActiveSelf()) << "the strike shows from 0.8 s";
        Seconds(0.1f);
        EXPECT_GT(Lost(), 0.0f) << "open and hurting by 1.35 s";
        engine::Destroy(copy);
        Step();
    }
}

TEST_F(BossTest, AFireballBurnsAboutSixInOneSecondAndGoesAtFivePointEight) {
    MakeArena();
    BossFireball* fireball = StrikeAt<BossFireball>("BossAttacks/FireSpirit/First/Strike", glm::vec3(0.0f));
    ASSERT_NE(fireball, nullptr);
    Seconds(0.9f);
    EXPECT_TRUE(fireball->lightningParticle->ActiveSelf());
    EXPECT_FALSE(fireball->lightningParticle2->ActiveSelf());
    Seconds(0.15f);
    EXPECT_TRUE(fireball->lightningParticle2->ActiveSelf()) << "the flames show 0.2 s after the ball";
    while (Lost() == 0.0f && engine::Time::TimeSinceStart() < 10.0f) Step();
    // The wait above gives up at 10 s of game time, so this tells a fireball that never hit from
    // one that did.
    ASSERT_GT(Lost(), 0.0f);
    EXPECT_EQ(Lost(), 1.0f) << "one at entry";
    Seconds(1.0f);
    // One point at entry plus 1 / 0.2 = 5 ticks gives 6. The tolerance of one allows for a tick
    // falling on either side of the second.
    EXPECT_NEAR(Lost(), 6.0f, 1.0f);
    EXPECT_NEAR(BossTally::damage[static_cast<std::size_t>(BossHarm::Fireball)], Lost(), 1e-4f);
    // A Ref reads as null once its object is gone, so it can be checked after the fireball's end,
    // when the raw pointer must not be used.
    engine::Ref<engine::GameObject> alive = fireball->GameObject();
    Seconds(4.3f);  // 5.8 s after creation
    EXPECT_EQ(alive.get(), nullptr);
}

TEST_F(BossTest, WalkingBackIntoAKnifeHurtsAgainAtOnce) {
    MakeArena();
    BossKnife* knife = StrikeAt<BossKnife>("BossAttacks/Knight/First", glm::vec3(0.0f));
    ASSERT_NE(knife, nullptr);
    while (Lost() == 0.0f && engine::Time::TimeSinceStart() < 10.0f) Step();
    EXPECT_EQ(Lost(), 1.0f);
    MoveHero({20.0f, 0.0f, 0.0f});
    EXPECT_FALSE(knife->_isOnAttackRange);
    Seconds(1.0f);
    const float outside = Lost();
    // Two, not one, because an interval hit may land before the exit is noticed.
    EXPECT_LE(outside, 2.0f) << "nothing more while outside";
    MoveHero({0.0f, 0.0f, 0.0f});
    // Exactly one more: three frames are shorter than the 0.2 s interval, so there is room for the
    // entry hit and no interval hit.
    EXPECT_EQ(Lost(), outside + 1.0f) << "re-entry hurts within three frames, before the interval";
}

TEST_F(BossTest, ALightningHurtsOnceAndIsOpenForATenthOfASecond) {
    MakeArena();
    BossLightning* lightning = StrikeAt<BossLightning>("BossAttacks/Bat/First/Strike", glm::vec3(0.0f), 7.0f);
    ASSERT_NE(lightning, nullptr);
    float openFor = 0.0f;
    for (int frame = 0; frame < 4 * 60; ++frame) {
        Step();
        if (lightning->collision->Enabled()) openFor += kFrame;
    }
    // The collider is sampled once a frame, so the measured time can differ from the real one by
    // about a frame.
    EXPECT_NEAR(openFor, BossLightning::kOpenSeconds, 1.5f * kFrame);
    // The hero stands inside throughout, so a second hit would show as 14.
    EXPECT_EQ(Lost(), 7.0f);
    EXPECT_FALSE(lightning->isOneDamage);
    EXPECT_NE(lightning->GameObject(), nullptr) << "a lightning stays until its group goes";
}

// --- the split attack ---

TEST_F(BossTest, ASplitRingsTheBossWithOrdinaryEnemiesUnlessTheBossIsGone) {
    MakeArena();
    engine::GameObject* boss = engine::GameObject::Create("Boss");
    boss->Transform()->SetPosition({4.0f, 0.0f, -2.0f});
    auto* split =
        engine::TemplateLibrary::Current()
            .Instantiate("BossAttacks/Spider/First", boss->Transform()->Position(), glm::quat(1, 0, 0, 0))
            ->GetComponent<BossSplitSkill>();
    split->splitNumber = 5;
    split->radius = 3.0f;
    split->SetSplitParent(boss->Transform());
    // The ring's angles: 0, 72, 144, 216, 288 degrees, the first along +z.
    for (int i = 0; i < 5; ++i) {
        const float a = glm::radians(72.0f * static_cast<float>(i));
        // Sine goes to x and cosine to z, so angle 0 points along +z. Point 0 is (4, 0, 1), and
        // point 1, at 72 degrees, is about (6.85, 0, -1.07).
        const glm::vec3 expected =
            glm::vec3(4.0f, 0.0f, -2.0f) + 3.0f * glm::vec3(std::sin(a), 0.0f, std::cos(a));
        EXPECT_LT(glm::distance(split->RingPoint(boss->Transform()->Position(), i), expected), 1e-4f) << i;
    }
    // Also the index of the ring's first enemy, since new enemies are added at the end of the
    // list.
    const std::size_t before = game->AllEnenmyList.size();
    Step();
    boss->Transform()->SetPosition({6.0f, 0.0f, -2.0f});
    Step();
    EXPECT_NEAR(split->cautionRoot->Position().x, 6.0f, 1e-4f) << "the warning follows the boss";
    Seconds(0.5f);
    ASSERT_EQ(game->AllEnenmyList.size(), before + 5);
    const engine::GameObject* first = game->AllEnenmyList[before].get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->CompareTag(EnemyController::kEnemyTag));
    // The boss was moved along x alone, so the expected z is still -2 + 3 = 1.
    EXPECT_NEAR(first->Transform()->Position().z, 1.0f, 0.3f) << "straight ahead of the boss";
    engine::Ref<engine::GameObject> attack = split->GameObject();
    Seconds(1.1f);
    EXPECT_EQ(attack.get(), nullptr) << "gone 1 s after the ring";

    // The boss gone before the wait ends: nothing comes.
    split = engine::TemplateLibrary::Current()
                .Instantiate("BossAttacks/Spider/First", glm::vec3(0.0f), glm::quat(1, 0, 0, 0))
                ->GetComponent<BossSplitSkill>();
    split->SetSplitParent(boss->Transform());
    Step();
    engine::Destroy(boss);
    const std::size_t now = game->AllEnenmyList.size();
    // Well past the wait after which the first split made its ring, so a ring that was merely late
    // would be seen.
    Seconds(2.0f);
    EXPECT_EQ(game->AllEnenmyList.size(), now);
}

// --- the victory ---

TEST_F(BossTest, KillingTheBossWinsOnceAndABossClearedAfterADefeatChangesNothing) {
    MakeArena();
    std::vector<std::string> reports;
    // The sink holds a reference to the local list, so it must be removed before the test returns.
    GameReports::SetSink([&](const std::string& name, const std::string&, const nlohmann::ordered_json&) {
        reports.push_back(name);
    });
    auto spawnBoss = [&] {
        engine::GameObject* copy = engine::TemplateLibrary::Current().Instantiate(
            "Bosses/" + values->Bosses[0].Name, glm::vec3(0.0f, 0.0f, 10.0f), glm::quat(1, 0, 0, 0));
        game->AddEnemy(copy);
        Step();
        return copy->GetComponent<EnemyController>();
    };
    EnemyController* boss = spawnBoss();
    boss->Damage(1.0e7f, false);
    Step();
    EXPECT_EQ(game->endingMode, EndingMode::Victory);
    EXPECT_EQ(opened["VictoryPanel"], 1);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "Win"), 1);
    game->GameOver(EndingMode::Victory);
    EXPECT_EQ(opened["VictoryPanel"], 1) << "accepted once";

    // The next run ends in defeat; its boss is cleared away afterwards.
    game->GameRetryButtonDown();
    StartRun();
    Step();
    boss = spawnBoss();
    game->GameOver(EndingMode::Defeat);
    // Removes the living boss without a killing blow. Its going must not be taken for a win after
    // the defeat.
    game->ResetEnemy();
    Step();
    EXPECT_EQ(game->endingMode, EndingMode::Defeat);
    // Neither the panel count nor the report list is reset between the runs, so 1 here is still
    // the first run's victory.
    EXPECT_EQ(opened["VictoryPanel"], 1);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "Win"), 1);
    GameReports::SetSink(nullptr);
}

}  // namespace
}  // namespace enemies_test
