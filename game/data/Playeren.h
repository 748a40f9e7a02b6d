#pragma once
// One row of the hero table: a hero's attributes at one level (fractions added to 1 by
// their users) and the price of the step to the next level. Row = hero type * 11 + level.
#include <cstdint>
#include <string>

#include "engine/json/JsonFields.h"

struct Playeren {
    std::string JellyName;  // label only
    float Attack = 0;
    float Defence = 0;
    float Speed = 0;
    float HitPoint = 0;
    std::int32_t Copy = 0;
    float Regeneration = 0;
    float CoolDown = 0;
    float CollectRange = 0;
    float AttackRange = 0;
    float CoinIncome = 0;
    float ExtraExp = 0;
    // Coins when >= 0; when negative, minus the number of ticket-or-video steps.
    std::int32_t CoinCost = 0;
};
GLOBBIT_JSON_RECORD(Playeren, JellyName, Attack, Defence, Speed, HitPoint, Copy, Regeneration, CoolDown,
                    CollectRange, AttackRange, CoinIncome, ExtraExp, CoinCost)
