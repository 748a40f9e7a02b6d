#pragma once
// The homing part of a bullet: a sphere trigger (on a child of the bullet, so its contacts are
// not the bullet's hits) senses living enemy bodies; the nearest one is locked as the target.
// A once-finding bullet stops sensing after its first frames.
#include <cstdint>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SphereCollider;
}

class BulletGuided : public engine::Component {
  public:
    // Candidates farther than this squared distance only win when nobody is nearer.
    static constexpr float kNearSquared = 1000.0f;
    static constexpr std::int32_t kOnceFrames = 10;

    BulletGuided() = default;
    BulletGuided(const BulletGuided& other) : engine::Component(other), OnceFinding(other.OnceFinding) {}

    bool OnceFinding = false;
    engine::Ref<engine::Transform> target;
    // Everything that came into reach, up to a few hundred in a crowd: held in pooled blocks,
    // so the next bullet's list reuses what the last one freed.
    std::vector<engine::Ref<engine::Transform>, engine::PoolAllocator<engine::Ref<engine::Transform>>>
        enemyList;
    engine::Ref<engine::SphereCollider> mCollider;
    bool isFindTarget = false;
    std::int32_t once = 0;

    void FindNearest();
    void FindTarget(int i);
    void ResetTarget();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

  private:
    void SetSensing(bool on);

    engine::Ref<engine::Transform> _previous;
};
