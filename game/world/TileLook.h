#pragma once
// Which of the ground designs a tile shows, for the renderer: the style (0 to 4, one per
// chapter mod 5) and the tile's edge length. Logic never reads it.
#include <cstdint>

#include "engine/core/Component.h"

class TileLook : public engine::Component {
  public:
    TileLook() = default;
    TileLook(std::int32_t style, float size) : Style(style), Size(size) {}
    TileLook(const TileLook&) = default;

    std::int32_t Style = 0;
    float Size = 50.0f;
};
