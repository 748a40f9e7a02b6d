#pragma once
// The lightning column: a strike (BossStrike) whose collider is open for 0.1 s only and which
// hurts the hero at most once. It stays until its group removes it. `lightningScale` widens
// the column's effects (the collider is sized by the scene).
#include "game/enemies/BossStrike.h"

class BossLightning final : public BossStrike {
  public:
    static constexpr float kOpenSeconds = 0.1f;
    static constexpr const char* kHitLog = "碰撞到主角啦,造成了伤害";

    BossLightning() = default;
    BossLightning(const BossLightning& other)
        : BossStrike(other), lightningScale(other.lightningScale), isOneDamage(other.isOneDamage) {}

    float lightningScale = 1.0f;
    bool isOneDamage = true;  // the strike may still hurt

    void OpenCollision() override;
    void CloseCollision();
    BossTally::Attack AttackKind() const override { return BossTally::Attack::Lightning; }

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
};
