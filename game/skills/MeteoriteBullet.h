#pragma once
// A meteorite: it falls for 0.8 s with its sphere switched off (the player sees the warning
// circle, nothing is hurt), then strikes: the sphere of AOERadius x (AttackRange + 1) comes on
// and every enemy body entering it until 3.8 s is hit for SkillValue, once per entry (an enemy
// standing inside when it strikes counts as entering then).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/data/BulletData.h"
#include "game/data/SkillData.h"

namespace engine {
class SphereCollider;
}

class MeteoriteBullet : public engine::Component {
  public:
    static constexpr float kLifeSeconds = 3.8f;
    static constexpr float kFallSeconds = 0.8f;

    MeteoriteBullet() = default;
    MeteoriteBullet(const MeteoriteBullet& other)
        : engine::Component(other), bulletData(other.bulletData), mCollider(other.mCollider) {}

    engine::Ref<BulletData> bulletData;
    SkillData data;
    engine::Ref<engine::SphereCollider> mCollider;
    float damage = 0.0f;
    float _range = 0.0f;
    float timer = 0.0f;  // seconds since it was made (the view reads it)

    bool HasStruck() const { return timer >= kFallSeconds; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCloned(const engine::CloneMap& map) override;
};
