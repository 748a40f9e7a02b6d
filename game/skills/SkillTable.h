#pragma once
// The skill table row of a skill at a level (type x 10 + level). The table is checked when the
// program starts (GetData::Validate), so a missing row is a packaging fault: it logs once per
// lookup and reads as an all-zero row, which fires nothing and hurts nobody.
#include <cstdint>

#include "game/data/SkillData.h"

class SkillTable {
  public:
    static const SkillData& Row(std::int32_t index);
};
