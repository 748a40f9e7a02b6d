#pragma once
// The split attack: a warning circle that follows the boss, then, `splitBeginDownTime` seconds
// after the release, a ring of `splitNumber` ordinary enemies at `radius` around the boss (the
// first straight ahead along +z, the others every 360 / splitNumber degrees). They join the
// game manager's enemy list and live and die as any enemy (table hit points, kills, drops,
// the pool). If the boss is gone when the wait ends nothing comes; otherwise the attack
// removes itself 1 s after the ring.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class BossSplitSkill final : public engine::Component {
  public:
    BossSplitSkill() = default;
    BossSplitSkill(const BossSplitSkill& other);

    engine::Ref<engine::GameObject> cautionParticle;
    engine::Ref<engine::Transform> cautionRoot;
    float splitBeginDownTime = 0.5f;
    engine::Ref<engine::GameObject> splitEnemy;
    std::int32_t splitNumber = 5;
    float radius = 3.0f;
    // The sound of the ring appearing ("" none).
    std::string hitSound;

    void SetSplitParent(engine::Transform* boss) { _splitParent = boss; }
    engine::Transform* SplitParent() const { return _splitParent.get(); }
    engine::Routine BeginSplit();
    // Where enemy i of the ring stands around `centre`.
    glm::vec3 RingPoint(glm::vec3 centre, std::int32_t i) const;

    void Start() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;

  private:
    engine::Ref<engine::Transform> _splitParent;
    bool _beginDelete = false;
    const float _deleteTime = 1.0f;
    float _time = 0.0f;
};
