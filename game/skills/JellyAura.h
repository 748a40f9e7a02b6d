#pragma once
// The aura: a sphere of the widened radius kept on the hero, hurting the enemies inside
// (AuraBullet). Raises switch the aura's row at once; the range passive widens it.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/events/UnRegisterHandle.h"
#include "game/skills/abstractSkill.h"

namespace engine {
class SphereCollider;
}

class JellyAura : public abstractSkill {
  public:
    JellyAura() = default;
    JellyAura(const JellyAura& other)
        : abstractSkill(other),
          AuraBullet(other.AuraBullet),
          EffectTranslate(other.EffectTranslate),
          AuraSphereCollider(other.AuraSphereCollider) {}

    engine::Ref<engine::Transform> AuraBullet;
    std::vector<engine::Ref<engine::Transform>> EffectTranslate;
    engine::Ref<engine::SphereCollider> AuraSphereCollider;
    engine::Ref<engine::Transform> player;
    float _constRange = 1.0f;
    float _range = 1.0f;

    void SkillRange();

    void Start() override;
    void LevelUp() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;

  private:
    engine::UnRegisterHandle _rangeEvent;
};
