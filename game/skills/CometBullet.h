#pragma once
// A comet: it streaks down for 0.6 s onto the point it was aimed at (the player sees its warning
// circle and the comet coming), then blasts everything within AOERadius x (AttackRange + 1) once
// for SkillValue, and fades out by 1.2 s.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/data/BulletData.h"
#include "game/data/SkillData.h"

class CometBullet : public engine::Component {
  public:
    static constexpr float kFallSeconds = 0.6f;
    static constexpr float kLifeSeconds = 1.2f;

    CometBullet() = default;
    CometBullet(const CometBullet& other)
        : engine::Component(other), bulletData(other.bulletData), burst(other.burst) {}

    SkillData data;
    engine::Ref<BulletData> bulletData;
    engine::Ref<engine::GameObject> burst;  // template carrying a TheBurst
    float _range = 0.0f;
    float timer = 0.0f;  // seconds alive (the view reads it)

    bool HasStruck() const { return timer >= kFallSeconds; }

    void Start() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;
};
