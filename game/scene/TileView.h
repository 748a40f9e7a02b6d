#pragma once
// Draws a ground tile in the design its TileLook names (the style of the chapter).
#include "engine/core/Component.h"

class TileView : public engine::Component {
  public:
    TileView() = default;
    TileView(const TileView&) = default;

    void LateUpdate() override;
};
