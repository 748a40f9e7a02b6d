#pragma once
// One row of the skill table: a skill type at one level. Row = type * 10 + level.
// SkillName and SkillDescription are text keys (GetData::GetText). The texts are shared between
// copies: every projectile carries a copy of its skill's row.
#include <cstdint>

#include "engine/core/SharedText.h"
#include "engine/json/JsonFields.h"

struct SkillData {
    engine::SharedText SkillNumber;  // label only
    engine::SharedText SkillName;
    engine::SharedText SkillDescription;
    float SkillValue = 0;          // damage of one hit, or per second for continuous effects
    std::int32_t SkillLevel = 0;   // label only
    std::int32_t SkillAmount = 0;  // projectiles per volley, or blades
    std::int32_t ComboCount = 0;   // hits a bullet survives
    float AOERadius = 0;
    float CoolTime = 0;      // seconds between volleys
    float ContinueTime = 0;  // life of a black hole
};
GLOBBIT_JSON_RECORD(SkillData, SkillNumber, SkillName, SkillDescription, SkillValue, SkillLevel, SkillAmount,
                    ComboCount, AOERadius, CoolTime, ContinueTime)
