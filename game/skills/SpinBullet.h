#pragma once
// One orbiting blade: hits every enemy body that enters its sphere with the skill's current
// SkillValue (its BulletData is refreshed by every Spins::UpdataSpins, so raises act at once).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/data/BulletData.h"
#include "game/data/SkillData.h"

class SpinBullet : public engine::Component {
  public:
    SpinBullet() = default;
    SpinBullet(const SpinBullet& other)
        : engine::Component(other),
          bulletData(other.bulletData),
          JellyBallHitEffect(other.JellyBallHitEffect) {}

    SkillData data;
    engine::Ref<BulletData> bulletData;
    engine::Ref<engine::GameObject> JellyBallHitEffect;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCloned(const engine::CloneMap& map) override;
};
