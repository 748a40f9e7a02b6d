/*
 * Drives the skill manager directly on the fixture's world and checks how it draws offers, applies
 * a choice and clears up after a run. MakeSkills comes first in each test, since it creates the
 * manager and starts the run's clock. Where a test takes skills, an earlier GetRandomSkill call
 * has filled the libraries, and MakeSkillEffective then takes a skill or raises it. SkillsInEffect
 * links the two halves: while it is empty, an offer counts as the first of a run and follows
 * stricter rules. Chances are judged over many draws, and results that need a frame are read after
 * Step.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/random/Random.h"
#include "game/core/SaveData.h"
#include "game/player/PlayerManager.h"
#include "game/skills/SkillEvents.h"
#include "game/skills/SkillsType.h"
#include "game/skills/abstractSkill.h"
#include "tests/game/skills/SkillFixture.h"
#include "ui/HudSkills.h"

namespace skills_test {
namespace {

using SkillManagerTest = SkillTest;

// The two sides of a lock are judged differently. One appearance in 200 draws is enough to fail a
// locked type, while an unlocked one has to turn up at least once across those draws.
TEST_F(SkillManagerTest, FirstOfferHoldsThreeDifferentActivesLockedByChapter) {
    MakeSkills();
    struct Case {
        int chapter;
        bool may10, may11;
    };
    for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, true}}) {
        SaveData::SetChapter(c.chapter);
        std::set<int> offered;
        for (int draw = 0; draw < 200; ++draw) {
            // With nothing in effect, each draw counts as the first offer of a run. Without this
            // line the stricter first-offer rules would not be what is tested.
            skills->SkillsInEffect.clear();
            const std::vector<Skill*> offer = skills->GetRandomSkill();
            // Size and null are asserted, not just expected, because the loop goes on to
            // dereference each entry.
            ASSERT_EQ(offer.size(), 3u);
            std::set<int> distinct;
            for (const Skill* s : offer) {
                ASSERT_NE(s, nullptr);
                EXPECT_TRUE(s->IsActiveSkill);
                EXPECT_NE(s->SkillType(), 1);
                EXPECT_NE(s->SkillType(), 9);
                EXPECT_GE(s->SkillType(), 0);
                distinct.insert(s->SkillType());
                offered.insert(s->SkillType());
            }
            EXPECT_EQ(distinct.size(), 3u);
        }
        EXPECT_EQ(offered.count(10) > 0, c.may10) << "chapter " << c.chapter;
        EXPECT_EQ(offered.count(11) > 0, c.may11) << "chapter " << c.chapter;
    }
}

// 1,000 seeded runs' offers in each of the chapters 1 to 3 as the player counts them (saved
// chapters 0 to 2): the first offer of a run and the one after it. Every active kind turns up once its
// chapter allows it, and no rule is broken on the way.
TEST_F(SkillManagerTest, ThousandOffersPerChapterShowEveryUnlockedActiveKind) {
    MakeSkills();
    engine::GameObject* owned = engine::GameObject::Create("Owned");
    for (int chapter = 0; chapter <= 2; ++chapter) {
        SaveData::SetChapter(chapter);
        // A fixed seed per chapter (1000, 1001, 1002) makes the counts repeatable, so a kind that
        // fails to appear does so on each execution.
        engine::Random::Seed(static_cast<std::uint64_t>(1000 + chapter));
        std::map<int, int> first, later;
        for (int run = 0; run < 1000; ++run) {
            skills->SkillsInEffect.clear();
            for (const Skill* s : skills->GetRandomSkill()) {
                ASSERT_NE(s, nullptr);
                ++first[s->SkillType()];
            }
            skills->SkillsInEffect.emplace_back(owned);  // a skill is in effect: no longer the first offer
            std::set<int> distinct;
            for (const Skill* s : skills->GetRandomSkill()) {
                // A later offer may have an empty slot, so null is passed over here, whereas in
                // the first offer it fails the test.
                if (!s) continue;
                ++later[s->SkillType()];
                // insert() reports false in second when the kind is already in the set, so the
                // same kind twice in one offer fails.
                EXPECT_TRUE(distinct.insert(s->SkillType()).second);
            }
        }
        const auto kind = [](SkillsType t) { return ToInt(t); };
        // These two are barred from the first offer only. The loop below still wants each unlocked
        // kind under kFirstPassive among the later offers.
        EXPECT_EQ(first.count(kind(SkillsType::StickyAura)), 0u);
        EXPECT_EQ(first.count(kind(SkillsType::BlackHole)), 0u);
        for (int type = 0; type < kind(SkillsTypes::kFirstPassive); ++type) {
            // At saved chapter 1, for example, RocketBarrage is open and JellyShock still locked;
            // at 2 both are open.
            const bool locked = (type == kind(SkillsType::JellyShock) && chapter < 2) ||
                                (type == kind(SkillsType::RocketBarrage) && chapter < 1);
            // The comparison works both ways: a locked kind must be missing from both maps, an
            // unlocked one present in at least one of them.
            EXPECT_EQ(first.count(type) + later.count(type) > 0, !locked)
                << "type " << type << ", chapter " << chapter;
            if (!locked) {
                EXPECT_GT(later.count(type), 0u) << "type " << type << ", chapter " << chapter;
            }
        }
        for (int type = kind(SkillsTypes::kFirstPassive); type < SkillsTypes::kCount; ++type) {
            EXPECT_EQ(first.count(type), 0u);
            // operator[] yields 0 for a passive that was never offered, so a missing key fails the
            // check like a zero count.
            EXPECT_GT(later[type], 0) << "passive type " << type;
        }
    }
}

// A slot is passive with the share that passives have of the entries left. With 7 actives and 3
// passives the first slot gives 3 / 10. Once a passive is drawn, 2 of the 9 left are passive,
// hence 2 / 9 for the second slot.
TEST_F(SkillManagerTest, PassiveChanceFollowsWhatIsLeftInEachLibrary) {
    MakeSkills();
    skills->GetRandomSkill();  // the libraries fill
    // Puts a skill in effect. First offers hold actives only, so without it the measured passive
    // share would be 0.
    skills->MakeSkillEffective(0);
    // 7 active and 3 passive entries (type 0 is kept: it is owned now, still offerable).
    skills->ActiveSkillLibary.resize(7);
    skills->PassiveSkillLibary.resize(3);
    int firstPassive = 0, secondPassiveAfterPassive = 0, afterPassive = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const std::vector<Skill*> offer = skills->GetRandomSkill();
        const bool first = offer[0] && !offer[0]->IsActiveSkill;
        firstPassive += first;
        // The second chance is conditional, so it is divided by the offers that began with a
        // passive (about 6,000 of the 20,000) and not by the number of draws.
        if (first) {
            ++afterPassive;
            secondPassiveAfterPassive += offer[1] && !offer[1]->IsActiveSkill;
        }
    }
    EXPECT_NEAR(static_cast<double>(firstPassive) / draws, 0.3, 0.015);
    EXPECT_NEAR(static_cast<double>(secondPassiveAfterPassive) / afterPassive, 2.0 / 9.0, 0.02);
}

TEST_F(SkillManagerTest, FourActivesInEffectNarrowTheOfferToTheOwnedBelowMaximum) {
    MakeSkills();
    skills->GetRandomSkill();
    for (int type : {0, 2, 3, 5}) skills->MakeSkillEffective(type);
    // Type 3 was taken at level 0, so nine raises bring it to level 9, the last of its ten rows.
    // From there it may not be offered again, which leaves 0, 2 and 5.
    for (int raise = 0; raise < 9; ++raise) skills->MakeSkillEffective(3);
    for (int draw = 0; draw < 100; ++draw) {
        for (Skill* s : skills->GetRandomSkill()) {
            if (!s || !s->IsActiveSkill) continue;
            EXPECT_TRUE(s->SkillType() == 0 || s->SkillType() == 2 || s->SkillType() == 5) << s->SkillType();
            // What is offered must be the live skill in the scene, not its template, because the
            // choice is meant to raise the owned one.
            EXPECT_TRUE(s->GameObject()->GetScene() != nullptr && !s->GameObject()->IsTemplate());
        }
    }
    EXPECT_EQ(skills->ActiveSkillLibary.size(), 3u);
}

TEST_F(SkillManagerTest, ChoosingTakesThenRaisesAndClosesTheRightBanner) {
    MakeSkills();
    std::vector<std::string> closed;
    for (const char* name : {"FirstSkillPanel", "LevelUpPanel"}) {
        ScreenRegistry::Entry entry;
        entry.open = [](engine::UILevel) -> engine::UIPanel* { return nullptr; };
        entry.close = [&closed, name] { closed.push_back(name); };
        entry.hide = entry.show = [] {};
        entry.get = []() -> engine::UIPanel* { return nullptr; };
        ScreenRegistry::Add(name, std::move(entry));
    }
    std::vector<int> announced;
    auto handle = engine::TypeEventSystem::Global().Register<NewSkillEvent>(
        [&](const NewSkillEvent& e) { announced.push_back(e.type); });
    skills->GetRandomSkill();
    Skill* jelly = Take(7);
    ASSERT_NE(jelly, nullptr);
    EXPECT_EQ(closed, std::vector<std::string>{"FirstSkillPanel"});
    EXPECT_EQ(jelly->Transform()->Parent(), skills->Transform());
    EXPECT_EQ(skills->ActiveSkillLibary[7].get(), jelly);  // the live skill took the template's place
    Step();
    EXPECT_EQ(announced, std::vector<int>{7});
    EXPECT_EQ(jelly->SkillSprite, "SI7");

    // Row 74 at level 4, row 75 after one more raise.
    for (int i = 0; i < 4; ++i) skills->MakeSkillEffective(7);
    auto* behaviour = jelly->GetComponent<abstractSkill>();
    // A row number is type * 10 + level. Taking gives level 0 and four raises give level 4, so 7 *
    // 10 + 4 = 74.
    EXPECT_EQ(jelly->Index(), 74);
    EXPECT_FLOAT_EQ(behaviour->skillData.SkillValue, GetData::Data().SkillsData[74].SkillValue);
    skills->MakeSkillEffective(7);
    EXPECT_EQ(behaviour->skillData.AOERadius, GetData::Data().SkillsData[75].AOERadius);
    EXPECT_EQ(closed.back(), "LevelUpPanel");
    EXPECT_EQ(announced.size(), 1u);  // raises announce nothing
    // Five raises later there is still one entry: a raise changes the owned skill and adds no
    // second one.
    EXPECT_EQ(skills->ActiveSkill.size(), 1u);
    // The callback refers to the local vector, so it has to be unregistered before the test
    // returns.
    handle.UnRegister();
}

// Each level is worth a fixed step, and taking the skill counts as one. Type 15 is taken and
// raised twice: 3 * 0.1 = 0.3 attack. Type 18 is taken and raised once: 2 * 0.1 = 0.2 hit points.
TEST_F(SkillManagerTest, PassivesRaiseTheirAttributeOncePerLevel) {
    MakeSkills();
    Playeroon& p = *manager->ThePlayeroon;
    const float attack = p.Attack, copies = p.SkillCpoies, hp = p.HitPoint;
    int copyEvents = 0;
    auto handle = engine::TypeEventSystem::Global().Register<SkillCopyEvent>(
        [&](const SkillCopyEvent&) { ++copyEvents; });
    skills->GetRandomSkill();
    skills->MakeSkillEffective(15);
    skills->MakeSkillEffective(19);
    skills->MakeSkillEffective(18);
    Step();
    skills->MakeSkillEffective(15);
    skills->MakeSkillEffective(15);
    // Read after type 18 was taken, so the later comparison shows the effect of the raise alone.
    // No frame runs in between.
    const float maxBefore = manager->MaxHP;
    skills->MakeSkillEffective(18);
    EXPECT_NEAR(p.Attack - attack, 0.3f, 1e-5f);
    EXPECT_NEAR(p.HitPoint - hp, 0.2f, 1e-5f);
    EXPECT_GT(manager->MaxHP, maxBefore);  // the new maximum is applied at once

    // The copy skill goes to level 1 only, then leaves the passive library.
    const auto inLibrary = [&](int type) {
        for (auto& s : skills->PassiveSkillLibary)
            if (s && s->SkillType() == type) return true;
        return false;
    };
    EXPECT_TRUE(inLibrary(19));
    skills->MakeSkillEffective(19);
    EXPECT_FALSE(inLibrary(19));
    skills->MakeSkillEffective(19);  // refused
    EXPECT_FLOAT_EQ(p.SkillCpoies - copies, 2.0f);
    // Two accepted levels, two events: the refused third call neither adds a copy nor announces
    // one.
    EXPECT_EQ(copyEvents, 2);
    handle.UnRegister();
}

// Two enemies at the head of the list are marked as destroyed, yet one call removes just the
// first. The second keeps its place, so a caller can still meet a marked enemy in the list.
TEST_F(SkillManagerTest, ScreenListDropsOneStaleHeadAndTheRunEndClearsEverything) {
    MakeSkills();
    EnemyController* a = StillEnemy({20, 0, 20}, 100);
    EnemyController* b = StillEnemy({22, 0, 20}, 100);
    EnemyController* c = StillEnemy({24, 0, 20}, 100);
    skills->EnemysInScreen = {a->GameObject(), b->GameObject(), c->GameObject()};
    a->isDestroy = true;
    b->isDestroy = true;
    EnemyServices::EnemyList& list = skills->GetScreenEnemysList();
    // The manager hands out its own list and not a copy, so the trimming shows in EnemysInScreen
    // itself.
    EXPECT_EQ(&list, &skills->EnemysInScreen);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].get(), b->GameObject());
    // The marks were set by hand on enemies that are still alive; they are taken back before the
    // run goes on.
    a->isDestroy = b->isDestroy = false;

    skills->GetRandomSkill();
    Skill* ball = Take(0);
    Skill* attack = Take(15);
    Step();
    EXPECT_EQ(HudSkills::ActiveSkill().size(), 1u);
    EXPECT_EQ(HudSkills::PassiveSkill().front().type, 15);
    // Refs are used because these objects are about to be destroyed: a Ref then tests false, where
    // a raw pointer would dangle.
    engine::Ref<engine::GameObject> ballObject = ball->GameObject(), attackObject = attack->GameObject();
    game->GameOver(EndingMode::Defeat);
    Step();
    EXPECT_FALSE(ballObject);
    EXPECT_FALSE(attackObject);
    EXPECT_FALSE(skills->Screen->GameObject()->ActiveSelf());
    // Clearing is checked in two stages: the skill objects and the screen volume after the game
    // over, the manager's lists and the HUD after the retry.
    game->GameRetryButtonDown();
    Step();
    EXPECT_TRUE(skills->ActiveSkill.empty());
    EXPECT_TRUE(skills->PassiveSkillLibary.empty());
    EXPECT_TRUE(HudSkills::ActiveSkill().empty());
}

}  // namespace
}  // namespace skills_test
