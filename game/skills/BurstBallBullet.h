#pragma once
// A bursting bullet: on a physical collision it leaves a blast of AOERadius at its position (a
// sibling, so the blast outlives the bullet) and is gone.
#include "game/skills/abstractBullet.h"

class BurstBallBullet : public abstractBullet {
  public:
    BurstBallBullet() = default;
    BurstBallBullet(const BurstBallBullet& other) = default;

    engine::Ref<engine::Transform> EffectPoint;
    engine::Ref<engine::GameObject> burst;  // template carrying a TheBurst

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCloned(const engine::CloneMap& map) override;
};
