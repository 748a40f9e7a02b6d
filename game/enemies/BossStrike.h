#pragma once
// The timeline every boss strike shares (fireball, knife slash, lightning column), from its
// creation at t = 0:
//   0 s       the warning effect marks the spot (cautionParticle);
//   0.8 s     CautionEnd: the strike itself shows and the collider timer starts;
//   ~1.3 s    OpenCollision: the damage collider `collision` opens (closed in the template),
//             so no strike hurts during its first 1.3 s.
// The subclasses decide how the open collider hurts the hero ("Player" tag) and when the
// strike goes. Effects are child objects shown by activating them.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/enemies/BossTally.h"

namespace engine {
class Collider;
}

class BossStrike : public engine::Component {
  public:
    static constexpr float kCautionSeconds = 0.8f;
    static constexpr const char* kPlayerTag = "Player";

    BossStrike() = default;
    BossStrike(const BossStrike& other);

    engine::Ref<engine::GameObject> cautionParticle;
    engine::Ref<engine::GameObject> lightningParticle;
    float skillDamage = 1.0f;
    engine::Ref<engine::Collider> collision;
    bool _lightningCreator = false;  // the collider timer runs
    const float _collisionShowTime = 0.5f;
    float _lightningCreatorTime = 0.0f;
    // The sound played when the strike shows (AudioManager clip name, "" none).
    std::string hitSound;

    virtual void CautionEnd();
    virtual void OpenCollision();
    // What the tally counts this strike as.
    virtual BossTally::Attack AttackKind() const = 0;

    void Start() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;

  protected:
    static bool IsHero(const engine::Collider* other);
    static void Show(engine::GameObject* effect);
    // Starts the collider timer (the step CautionEnd takes in every strike).
    void StartColliderTimer();
};
