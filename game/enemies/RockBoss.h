#pragma once
// The boss of chapters 5, 10, 15, ...: a rock golem: a ground slam (knife), then falling stones (a lightning
// group). Its templates and intervals come from the scene (BossScene); the behaviour is its base's.
#include "game/enemies/TwoAttackBoss.h"

class RockBoss final : public TwoAttackBoss {
  public:
    RockBoss() = default;
    RockBoss(const RockBoss& other) = default;
};
