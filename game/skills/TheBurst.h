#pragma once
// A one-shot blast: armed with a radius and a damage, it gathers the enemy bodies its sphere
// touches and hits them all in the first frame it has any; it is removed the frame after. A blast
// that gathers nothing stays armed until its parent goes. `source` is the skill that set it off
// (its name key), for the run's statistics.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedText.h"

namespace engine {
class SphereCollider;
}

class TheBurst : public engine::Component {
  public:
    TheBurst() = default;
    TheBurst(const TheBurst& other) : engine::Component(other), mSphereCollider(other.mSphereCollider) {}

    std::vector<engine::Ref<engine::Transform>> mEnemyList;
    engine::Ref<engine::SphereCollider> mSphereCollider;
    float damage = 0.0f;
    engine::SharedText source;
    bool HasBeenDone = false;
    bool ToBeDoing = false;

    void SetTheBurst(float radius, float damage, engine::SharedText source = {});

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCloned(const engine::CloneMap& map) override;
};
