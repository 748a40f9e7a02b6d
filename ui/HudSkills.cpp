/*
 * Passes on the skill lists from whichever sources are set and looks up cooldowns in the skill
 * table.
 */
#include "ui/HudSkills.h"

#include "game/data/GetData.h"

namespace {
const std::vector<HudSkill>& NoSkills() {
    // Static, so the returned reference stays valid after the call.
    static const std::vector<HudSkill> none;
    return none;
}
}  // namespace

const std::vector<HudSkill>& HudSkills::ActiveSkill() {
    return ActiveSource ? ActiveSource() : NoSkills();
}

const std::vector<HudSkill>& HudSkills::PassiveSkill() {
    return PassiveSource ? PassiveSource() : NoSkills();
}

float HudSkills::CoolTime(std::int32_t type, std::int32_t level) {
    if (level < 0 || level >= GetData::kSkillRowsPerType) return 0.0f;
    const auto& rows = GetData::Data().SkillsData;
    const int row = GetData::SkillRowIndex(type, level);
    // The level check keeps the index within one type's rows; this one covers a bad type or a
    // short table.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return 0.0f;
    return rows[static_cast<std::size_t>(row)].CoolTime;
}
