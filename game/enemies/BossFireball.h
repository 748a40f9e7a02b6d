#pragma once
// The fireball: a knife-like strike (it burns the hero every `attackInterval` seconds inside
// it) whose second effect, the lingering flames, shows 0.2 s after the ball lands.
#include "game/enemies/BossKnife.h"

class BossFireball final : public BossKnife {
  public:
    static constexpr float kSecondEffectDelay = 0.2f;

    BossFireball() = default;
    BossFireball(const BossFireball& other)
        : BossKnife(other), lightningParticle2(other.lightningParticle2) {}

    engine::Ref<engine::GameObject> lightningParticle2;

    void CautionEnd() override;
    void ShowParticle2();
    BossTally::Attack AttackKind() const override { return BossTally::Attack::Fireball; }
    void OnCloned(const engine::CloneMap& map) override;

  protected:
    BossHarm Harm() const override { return BossHarm::Fireball; }
};
