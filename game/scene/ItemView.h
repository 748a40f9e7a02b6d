#pragma once
// Draws an item (gem or pick-up) at its model while the model is shown, bobbing gently over
// the spin its controller gives it, with a small shadow under it.
#include "engine/core/Component.h"

class ItemView : public engine::Component {
  public:
    static constexpr float kBobHeight = 0.12f;
    static constexpr float kShadowRadius = 0.3f;

    ItemView() = default;
    ItemView(const ItemView&) = default;

    void LateUpdate() override;
};
