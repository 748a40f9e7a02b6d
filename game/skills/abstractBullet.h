#pragma once
// Base of the flying bullets: reads its row from BulletData when it first becomes active, flies
// along its forward direction (turning towards the target its BulletGuided has locked), and
// ends after 5 s or when its hits run out.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/data/BulletData.h"
#include "game/data/SkillData.h"

class BulletGuided;

class abstractBullet : public engine::Component {
  public:
    static constexpr float kLifeSeconds = 5.0f;
    static constexpr float kEffectRaise = 0.83f;
    static constexpr float kEffectSeconds = 0.5f;

    SkillData data;
    engine::Ref<BulletGuided> Guid;
    engine::Ref<engine::Transform> targetEnemy;
    engine::Ref<BulletData> bulletData;
    engine::Ref<engine::GameObject> JellyBallHitEffect;
    std::int32_t combo = 1;
    float BulletSpeed = 0.0f;
    float timer = 0.0f;

    void Start() override;
    void Update() override;
    virtual void EffectOnHit(engine::Transform* targetT);
    void OnDestroy() override;
    void OnCloned(const engine::CloneMap& map) override;

    void ComboLow();
    void CheckComboDown();

  protected:
    abstractBullet() = default;
    abstractBullet(const abstractBullet& other);
};
