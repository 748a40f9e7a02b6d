#pragma once
// A hero's attribute set: eleven fractions that their users add to (or subtract from) 1.
//   Attack        hit damage x (Attack + 0.75)
//   Defence       damage taken x (1 - Defence)
//   Speed         run speed x (1 + Speed)
//   HitPoint      maximum hit points = ConstMaxHP x (1 + HitPoint)
//   SkillCpoies   extra projectiles per volley: trunc(SkillCpoies + 0.1)
//   Regeneration  heal MaxHP x Regeneration x 0.1 each second (from 0.009 on)
//   CollectRange  gem range x (1 + c), coin range x (1 + 0.75 c)
//   AttackRange   skill radii x (1 + AttackRange)
//   CoolDown      skill intervals x (1 - CoolDown)
//   Income        coin gains x (1 + Income)
//   ExtraExp      experience gains x (1 + ExtraExp)
//
// A set is a shared data asset: the hero model templates hold them through shared pointers, and
// every copy of a template works on the same two sets (its level's and the next level's), so the
// player manager's ThePlayeroon, the hall's hero stand and the hero screen all see one set per
// hero type. Sets live as long as anything holds them; their values live only in memory.
#include <cstdint>
#include <memory>

#include "game/player/PlayeroonType.h"

class Playeroon {
  public:
    // A new set is enabled at once, which clears it.
    Playeroon() { OnEnable(); }

    static std::shared_ptr<Playeroon> Create() { return std::make_shared<Playeroon>(); }

    float Attack = 0;
    float Defence = 0;
    float Speed = 0;
    float HitPoint = 0;
    float SkillCpoies = 0;
    float Regeneration = 0;
    float CollectRange = 0;
    float AttackRange = 0;
    float CoolDown = 0;
    float Income = 0;
    float ExtraExp = 0;
    // Answers for any type outside 0..10.
    float _Difot = 0;

    // Copies hero-table row `index` into the eleven attributes (Copy -> SkillCpoies, CoinIncome ->
    // Income). An index outside the table logs an error and clears the attributes instead.
    void PlayeroonInitAndReset(std::int32_t index);
    // All eleven attributes to 0; _Difot keeps its value.
    void PlayeroonInitAndReset();

    void Add(PlayeroonType pType, float value) { Get(pType) += value; }
    void Add(std::int32_t type, float value) { Get(type) += value; }
    float& Get(PlayeroonType pType) { return Get(static_cast<std::int32_t>(pType)); }
    float& Get(std::int32_t type);
    float GetValue(PlayeroonType pType) const { return GetValue(static_cast<std::int32_t>(pType)); }
    float GetValue(std::int32_t type) const;

    // The engine enabling the asset: the eleven attributes start at 0.
    void OnEnable() { PlayeroonInitAndReset(); }
};
