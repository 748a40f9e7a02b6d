#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/RunResets.h"
#include "engine/random/Random.h"
#include "game/enemies/BossTally.h"
#include "ui/AnotherSkillPanel.h"

namespace {

bool Registered(const std::string& name) {
    const auto names = engine::RunResets::Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The drivers of several runs in one process (the scenario, the replay player) reset only
// through the registry: a value whose registrar went missing would leak from one run into the
// next.
TEST(RunResetsTest, AFreshRunForgetsTheBossTallyTheLastBonusOfferAndTheRandomStream) {
    EXPECT_TRUE(Registered("BossTally"));
    EXPECT_TRUE(Registered("AnotherSkillPanel::LastAnotherSkillTime"));
    EXPECT_TRUE(Registered("Random"));

    // A fresh run draws what a fresh program draws, whatever an earlier run seeded or drew.
    engine::Random::Seed(engine::Random::kStartSeed);
    const float firstDraw = engine::Random::Value();
    engine::Random::Seed(77);
    engine::Random::Value();

    BossTally::Released(BossTally::Attack::Knife);
    BossTally::damage[0] = 12.5f;
    AnotherSkillPanel::LastAnotherSkillTime = 0.4f;
    engine::RunResets::ResetAll();
    EXPECT_EQ(BossTally::released[static_cast<std::size_t>(BossTally::Attack::Knife)], 0);
    EXPECT_EQ(BossTally::damage[0], 0.0f);
    EXPECT_EQ(AnotherSkillPanel::LastAnotherSkillTime, 0.0f);
    EXPECT_EQ(engine::Random::CurrentSeed(), engine::Random::kStartSeed);
    EXPECT_EQ(engine::Random::Value(), firstDraw);
}

}  // namespace
