#pragma once
// The skills the HUD shows: the skill manager's active and passive lists, in the order taken.
// The HUD never owns skills; it reads them through these doors, which the skill subsystem's
// scene assembly points at its manager. Unset doors read as no skills taken, so the status bar
// shows empty slots until a skill manager is assembled.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/skills/HudSkill.h"

class HudSkills {
  public:
    using Source = std::function<const std::vector<HudSkill>&()>;

    static inline Source ActiveSource;
    static inline Source PassiveSource;

    // SkillManager.ActiveSkill / PassiveSkill; empty while no source is set.
    static const std::vector<HudSkill>& ActiveSkill();
    static const std::vector<HudSkill>& PassiveSkill();

    // Seconds of one cooldown of a skill at a level (the skill table's CoolTime); 0 when the
    // table has no such row.
    static float CoolTime(std::int32_t type, std::int32_t level);

    static void Reset() {
        ActiveSource = nullptr;
        PassiveSource = nullptr;
    }
};
