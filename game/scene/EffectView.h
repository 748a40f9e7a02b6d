#pragma once
// Bursts particles whenever its effect object comes into play: created, or taken from the pool
// and switched on. The burst waits for the frame's LateUpdate, because a pooled effect is
// switched on first and moved to its place after. The object's scale sizes the burst.
#include "engine/core/Component.h"

class EffectView : public engine::Component {
  public:
    enum class Kind { Blood, Hit, LevelUp };

    EffectView() = default;
    explicit EffectView(Kind kind) : kind(kind) {}
    EffectView(const EffectView&) = default;

    Kind kind = Kind::Blood;
    // Height of the burst above the object's position (the enemy's chest, the hero's middle).
    float height = 0.8f;

    void OnEnable() override { _pending = true; }
    void LateUpdate() override;

  private:
    bool _pending = false;
};
