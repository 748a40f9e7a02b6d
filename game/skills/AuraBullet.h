#pragma once
// The aura's damage: every DamageFrequency seconds each living enemy inside takes
// DamageFrequency x SkillValue (so SkillValue a second). The row is read live from BulletData,
// so a raise of the aura acts at once.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/data/BulletData.h"

class AuraBullet : public engine::Component {
  public:
    AuraBullet() = default;
    AuraBullet(const AuraBullet& other)
        : engine::Component(other), bulletData(other.bulletData), DamageFrequency(other.DamageFrequency) {}

    engine::Ref<BulletData> bulletData;
    float DamageFrequency = 0.5f;
    std::vector<engine::Ref<engine::GameObject>> EnemysInAura;
    float timer = 0.0f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnCloned(const engine::CloneMap& map) override;
};
