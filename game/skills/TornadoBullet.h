#pragma once
// A tornado: it leaves the hero and sweeps forward at 3 units a second for 4 s. Every enemy body
// (a capsule tagged "Enemy" or "Boss") entering it takes SkillValue and is thrown away from the
// hero by an impulse of 15, unless a black hole holds it (isAttract): a held enemy is hurt but
// stays in the hole.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/data/BulletData.h"
#include "game/data/SkillData.h"

class EnemyController;

class TornadoBullet : public engine::Component {
  public:
    static constexpr float kLifeSeconds = 4.0f;

    TornadoBullet() = default;
    TornadoBullet(const TornadoBullet& other) : engine::Component(other), bulletData(other.bulletData) {}

    engine::Ref<BulletData> bulletData;
    SkillData data;
    float _speed = 3.0f;
    float _damage = 1.0f;
    engine::Ref<engine::Transform> _playerTransform;
    float _repelPower = 15.0f;

    // The enemy a contact is with, when it counts for a tornado (capsule bodies only).
    static EnemyController* Touched(engine::Collider* other);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCloned(const engine::CloneMap& map) override;
};
