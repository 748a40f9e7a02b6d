#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/RunResets.h"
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
TEST(RunResetsTest, AFreshRunForgetsTheBossTallyAndTheLastBonusOffer) {
    EXPECT_TRUE(Registered("BossTally"));
    EXPECT_TRUE(Registered("AnotherSkillPanel::LastAnotherSkillTime"));

    BossTally::Released(BossTally::Attack::Knife);
    BossTally::damage[0] = 12.5f;
    AnotherSkillPanel::LastAnotherSkillTime = 0.4f;
    engine::RunResets::ResetAll();
    EXPECT_EQ(BossTally::released[static_cast<std::size_t>(BossTally::Attack::Knife)], 0);
    EXPECT_EQ(BossTally::damage[0], 0.0f);
    EXPECT_EQ(AnotherSkillPanel::LastAnotherSkillTime, 0.0f);
}

}  // namespace
