#pragma once
// The knife slash: a strike (BossStrike) that hurts the hero as soon as it touches the open
// collider and again every `attackInterval` seconds while it stays inside; walking out and back
// in hurts again at once. It removes itself 5 s after its warning ended.
#include "game/enemies/BossStrike.h"

class BossKnife : public BossStrike {
  public:
    static constexpr float kLifeAfterCaution = 5.0f;

    BossKnife() = default;
    BossKnife(const BossKnife& other) : BossStrike(other), attackInterval(other.attackInterval) {}

    float attackInterval = 0.2f;
    float _waitAttackTime = 0.0f;
    bool _isOnAttackRange = false;

    void CautionEnd() override;
    void TakeDamageToPlayer();
    void onDeleteSelf();
    BossTally::Attack AttackKind() const override { return BossTally::Attack::Knife; }

    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

  protected:
    virtual BossHarm Harm() const { return BossHarm::Knife; }

  private:
    int _heroContacts = 0;
};
