#pragma once
// One lightning strike: scaled to its area, it arms a blast of AOERadius as its own child and
// lives 0.5 s.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/data/BulletData.h"
#include "game/data/SkillData.h"

class LighteningBullet : public engine::Component {
  public:
    static constexpr float kLifeSeconds = 0.5f;

    LighteningBullet() = default;
    LighteningBullet(const LighteningBullet& other)
        : engine::Component(other), burst(other.burst), bulletData(other.bulletData) {}

    SkillData data;
    engine::Ref<engine::GameObject> burst;  // template carrying a TheBurst
    engine::Ref<BulletData> bulletData;

    void Start() override;
    void OnCloned(const engine::CloneMap& map) override;
};
