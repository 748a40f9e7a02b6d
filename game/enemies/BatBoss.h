#pragma once
// The boss of chapters 1, 6, 11, ...: a bat; its wings' screech calls lightning around the hero.
// Its templates and intervals come from the scene (BossScene); the behaviour is its base's.
#include "game/enemies/OneAttackBoss.h"

class BatBoss final : public OneAttackBoss {
  public:
    BatBoss() = default;
    BatBoss(const BatBoss& other) = default;

    // The same ending as every boss: the Victory ending.
    void OnDie() override { BossBase::OnDie(); }
};
