#pragma once
// The boss of chapters 2, 7, 12, ...: a fire spirit that throws groups of fireballs.
// Its templates and intervals come from the scene (BossScene); the behaviour is its base's.
#include "game/enemies/OneAttackBoss.h"

class BossFire final : public OneAttackBoss {
  public:
    BossFire() = default;
    BossFire(const BossFire& other) = default;
};
