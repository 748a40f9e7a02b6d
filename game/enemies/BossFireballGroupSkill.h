#pragma once
// A group (BossStrikeGroup) of fireballs; its first strike is only spent, so with three the balls fall at 0.5
// and 1 s.
#include "game/enemies/BossStrikeGroup.h"

class BossFireballGroupSkill final : public BossStrikeGroup {
  public:
    BossFireballGroupSkill() { lightningNumber = 3; }
    BossFireballGroupSkill(const BossFireballGroupSkill& other) = default;

    BossTally::Attack Kind() const override { return BossTally::Attack::FireballGroup; }

  protected:
    bool StrikesAtOnce() const override { return false; }
};
