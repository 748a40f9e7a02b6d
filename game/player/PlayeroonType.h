#pragma once
// The hero's eleven attributes, by number (the order of Playeroon's fields).
#include <cstdint>

enum class PlayeroonType : std::int32_t {
    Attack = 0,
    Defence = 1,
    Speed = 2,
    HitPoint = 3,
    SkillCpoies = 4,
    Regeneration = 5,
    CollectRange = 6,
    AttackRange = 7,
    CoolDown = 8,
    Income = 9,
    ExtraExp = 10,
};
