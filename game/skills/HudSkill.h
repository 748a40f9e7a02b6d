#pragma once
// One taken skill as the HUD and the pause screen show it; the skill manager keeps the lists
// (SkillManager::HudActive / HudPassive) and the screens read them through ui/HudSkills.
#include <cstdint>
#include <string>

struct HudSkill {
    std::int32_t type = 0;   // skill type (0..14 active, 15.. passive)
    std::int32_t level = 0;  // current level: the skill table row is type x 10 + level
    std::string sprite;      // icon sprite name
};
