/*
 * Checks the attribute set a hero carries and the hero model that fills two such sets from the
 * data table, one for the current level and one previewing the next. A model derives its table row
 * from its type and saved level, then works out the property lines from those sets. Copies made
 * from one template share the sets, so clearing the preview depends on how many copies still live.
 */
#include "game/player/Jelly.h"

#include <gtest/gtest.h>

#include "game/player/Playeroon.h"
#include "tests/game/player/PlayerFixture.h"

namespace player_test {
namespace {

using JellyTest = PlayerTest;

// Types outside 0 to 10 read and write the spare slot `_Difot`, so 3 plus an Add of 2 on type 11
// leaves 5 there and 0 in the eleven real slots. A reset without a row zeroes those slots but
// leaves the spare at 5.
TEST_F(JellyTest, AttributeSetAnswersOutOfRangeTypesWithItsSpareSlot) {
    Playeroon set;
    set._Difot = 3.0f;
    EXPECT_FLOAT_EQ(set.GetValue(11), 3.0f);
    EXPECT_FLOAT_EQ(set.GetValue(-1), 3.0f);
    set.Add(11, 2.0f);
    EXPECT_FLOAT_EQ(set._Difot, 5.0f);
    for (std::int32_t t = 0; t <= 10; ++t) EXPECT_FLOAT_EQ(set.GetValue(t), 0.0f) << t;

    set.Add(PlayeroonType::CoolDown, 0.25f);
    // Get hands out a reference, so the sum lands in the set itself; type 1 is Defence.
    set.Get(PlayeroonType::Defence) += 0.5f;
    EXPECT_FLOAT_EQ(set.CoolDown, 0.25f);
    EXPECT_FLOAT_EQ(set.GetValue(1), 0.5f);

    set.PlayeroonInitAndReset();
    for (std::int32_t t = 0; t <= 10; ++t) EXPECT_FLOAT_EQ(set.GetValue(t), 0.0f) << t;
    EXPECT_FLOAT_EQ(set._Difot, 5.0f);
}

// `Copy` and `CoinIncome` in the row feed `SkillCpoies` and `Income` in the set, so a rename on
// either side must keep this mapping. Filling from a row leaves the spare slot alone too.
TEST_F(JellyTest, AttributeSetFillsFromAHeroRowWithRenamedColumns) {
    DataRoot data = GetData::Data();
    data.JellyData[5].Copy = 2;
    data.JellyData[5].CoinIncome = 0.125f;
    data.JellyData[5].Regeneration = 0.03f;
    GetData::UseData(std::move(data));
    Playeroon set;
    set._Difot = 9.0f;
    set.PlayeroonInitAndReset(5);
    EXPECT_FLOAT_EQ(set.SkillCpoies, 2.0f);
    EXPECT_FLOAT_EQ(set.Income, 0.125f);
    EXPECT_FLOAT_EQ(set.Regeneration, 0.03f);
    EXPECT_FLOAT_EQ(set.Attack, GetData::Data().JellyData[5].Attack);
    EXPECT_FLOAT_EQ(set._Difot, 9.0f);
}

// A live hero model of `type` with the attribute lines the hero screen lists.
Jelly* MakeHero(JellyType type) {
    engine::GameObject* model = engine::GameObject::Create("Hero");
    auto* jelly = model->AddComponent<Jelly>();  // active: awakes and loads at once with type 0
    jelly->JellyType = type;
    jelly->Property = {JellyProperty{PlayeroonType::Attack}, JellyProperty{PlayeroonType::Defence}};
    // The load on awake used type 0, so the sets and the new property lines are only right after
    // this second load.
    jelly->UpdataJelly();
    return jelly;
}

// Each hero owns eleven rows, levels 0 to 10, so hero 4 starts at row 4 x 11 = 44. The real level
// may be negative while locked, and Level reads that as 0. Five steps take -4 to 1, which moves
// the index to 45.
TEST_F(JellyTest, LockedHeroReadsItsLevelZeroRowAndUnlocksAfterItsSteps) {
    Jelly* dog = MakeHero(JellyType::Dog);
    EXPECT_EQ(dog->Level(), 0);
    EXPECT_EQ(dog->Index(), 44);
    EXPECT_EQ(dog->GetRealLevel(), -4);
    EXPECT_FLOAT_EQ(dog->Playeroon->Defence, GetData::Data().JellyData[44].Defence);
    EXPECT_FLOAT_EQ(dog->TPlayeroon->Defence, GetData::Data().JellyData[45].Defence);
    for (int step = 0; step < 5; ++step) SaveData::JellyLevelUp(4);
    EXPECT_EQ(dog->Level(), 1);
    EXPECT_EQ(dog->GetRealLevel(), 1);
    EXPECT_EQ(dog->Index(), 45);
}

TEST_F(JellyTest, HeroAtTheTopLevelHasNoNextLevel) {
    // More steps than there are levels, to show that the saved level stops at 10.
    for (int step = 0; step < 12; ++step) SaveData::JellyLevelUp(0);
    ASSERT_EQ(SaveData::JellyLevel()[0], 10);
    Jelly* hero = MakeHero(JellyType::Jelly);
    EXPECT_TRUE(hero->IsJellyLevelMax());
    EXPECT_EQ(hero->Index(), 10);
    // The row after 10 belongs to the next hero, so the preview has to be all zeros instead of
    // reading on.
    for (std::int32_t t = 0; t <= 10; ++t) EXPECT_FLOAT_EQ(hero->TPlayeroon->GetValue(t), 0.0f);
    for (const JellyProperty& line : hero->Property) {
        EXPECT_EQ(line.NextLvProertyValue, 0);
        EXPECT_EQ(line.CurrentPropertyValue,
                  Jelly::FormatPropertyData(hero->Playeroon->GetValue(line.PropertyType)));
    }
    EXPECT_GT(hero->Property[0].CurrentPropertyValue, 0);
}

TEST_F(JellyTest, PercentLinesAreTruncatedWithASmallGuard) {
    // The guard is added before the fraction is cut off. It keeps 0.29, stored slightly below its
    // decimal value, at 29, but lifts -15 just above itself, so -0.15 shows as -14.
    const struct {
        float value;
        std::int32_t shown;
    } cases[] = {{0.07f, 7}, {0.29f, 29}, {0.57f, 57}, {0.011f, 1}, {-0.15f, -14}, {0.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(Jelly::FormatPropertyData(c.value), c.shown) << c.value;
    EXPECT_EQ(Jelly::FormatPropertyData(std::int32_t{42}), 42);
}

TEST_F(JellyTest, CopiesOfOneHeroShareTheirSetsAndTheLastOneGoingClearsThePreview) {
    engine::GameObject* templ = engine::TemplateLibrary::Current().Create("Heroes/Ghost");
    auto* jelly = templ->AddComponent<Jelly>();
    jelly->JellyType = JellyType::Ghost;
    jelly->Playeroon = Playeroon::Create();
    jelly->TPlayeroon = Playeroon::Create();
    templ->AddComponent<HeroAnimator>();

    Jelly* a = engine::Instantiate(*jelly);
    Jelly* b = engine::Instantiate(*jelly);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Playeroon, b->Playeroon);
    EXPECT_EQ(a->JellName, "Ghost");
    EXPECT_EQ(a->animator.get(), a->GetComponent<HeroAnimator>());
    EXPECT_NE(a->animator.get(), b->animator.get());
    const float attack = GetData::Data().JellyData[12].Attack;
    // A zero in the table would let the final check for a cleared preview pass without proving
    // anything.
    ASSERT_GT(attack, 0.0f);
    EXPECT_FLOAT_EQ(a->TPlayeroon->Attack, attack);

    engine::Destroy(a->GameObject());
    Step();
    EXPECT_FLOAT_EQ(b->TPlayeroon->Attack, attack);
    engine::Destroy(b->GameObject());
    Step();
    // The template holds the same preview set, so the clearing can be read through it after both
    // copies are gone; the template does not count as a live copy.
    EXPECT_FLOAT_EQ(jelly->TPlayeroon->Attack, 0.0f);
}

}  // namespace
}  // namespace player_test
