#pragma once
// A group (BossStrikeGroup) of lightning columns; its first strike falls at once, so five fall at 0, 0.5,
// 1, 1.5 and 2 s.
#include "game/enemies/BossStrikeGroup.h"

class LightningGroupSkill final : public BossStrikeGroup {
  public:
    LightningGroupSkill() { lightningNumber = 5; }
    LightningGroupSkill(const LightningGroupSkill& other) = default;

    BossTally::Attack Kind() const override { return BossTally::Attack::LightningGroup; }

  protected:
    bool StrikesAtOnce() const override { return true; }
};
