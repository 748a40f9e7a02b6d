#pragma once
// A marker on an enemy's visible parts: when its renderer starts being drawn by a camera while
// the enemy's crowd body reports itself not drawn, the body has been lost (culled or cleared)
// and the enemy's life ends as a full death (drop and kill included).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class EnemyController;

class EnemyAnchor : public engine::Component {
  public:
    EnemyAnchor() = default;
    EnemyAnchor(const EnemyAnchor& other) = default;

    engine::Ref<EnemyController> controller;

    void OnCloned(const engine::CloneMap& map) override;
    // Called by the renderer when the anchor's renderer becomes visible to a camera.
    void OnBecameVisible();
};
