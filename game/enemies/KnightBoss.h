#pragma once
// The boss of chapters 4, 9, 14, ...: a knight: a sword sweep (knife), then a split calling up soldiers.
// Its templates and intervals come from the scene (BossScene); the behaviour is its base's.
#include "game/enemies/TwoAttackBoss.h"

class KnightBoss final : public TwoAttackBoss {
  public:
    KnightBoss() = default;
    KnightBoss(const KnightBoss& other) = default;
};
