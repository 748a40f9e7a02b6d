#pragma once
// The jelly shock: a ring bursting out of the hero. It stays on the hero for its 0.8 s life and,
// as it appears, arms a blast of 0.75 x range around it (range = AOERadius x (AttackRange + 1))
// that hits every enemy body inside once for SkillValue. Effect, the ring the player sees, is
// scaled by range / 3 (a ring of scale 1 is drawn for a range of 3).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/data/BulletData.h"
#include "game/data/SkillData.h"

class JellyShockBullet : public engine::Component {
  public:
    static constexpr float kLifeSeconds = 0.8f;
    static constexpr float kConstRange = 3.0f;
    static constexpr float kBlastShare = 0.75f;

    JellyShockBullet() = default;
    JellyShockBullet(const JellyShockBullet& other)
        : engine::Component(other), bulletData(other.bulletData), Effect(other.Effect), burst(other.burst) {}

    SkillData data;
    engine::Ref<engine::Transform> player;
    engine::Ref<BulletData> bulletData;
    engine::Ref<engine::GameObject> Effect;  // the ring, a child
    engine::Ref<engine::GameObject> burst;   // template carrying a TheBurst
    float range = 0.0f;
    float _constRange = kConstRange;
    float timer = 0.0f;  // seconds alive (the view reads it)

    void Start() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;
};
