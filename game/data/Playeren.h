#pragma once
// One row of the hero table: a hero's attributes at one level (fractions added to 1 by
// their users) and the price of the step to the next level. Row = hero type * 11 + level.
#include <cstdint>
#include <string>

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

    template <typename Visitor>
    static void Fields(Visitor& v, Playeren& r) {
        v("JellyName", r.JellyName);
        v("Attack", r.Attack);
        v("Defence", r.Defence);
        v("Speed", r.Speed);
        v("HitPoint", r.HitPoint);
        v("Copy", r.Copy);
        v("Regeneration", r.Regeneration);
        v("CoolDown", r.CoolDown);
        v("CollectRange", r.CollectRange);
        v("AttackRange", r.AttackRange);
        v("CoinIncome", r.CoinIncome);
        v("ExtraExp", r.ExtraExp);
        v("CoinCost", r.CoinCost);
    }
};
