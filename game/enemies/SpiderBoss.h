#pragma once
// The boss of chapters 3, 8, 13, ...: a spider whose attack is a split: a ring of ordinary enemies around it.
// Its templates and intervals come from the scene (BossScene); the behaviour is its base's.
#include "game/enemies/OneAttackBoss.h"

class SpiderBoss final : public OneAttackBoss {
  public:
    SpiderBoss() = default;
    SpiderBoss(const SpiderBoss& other) = default;
};
