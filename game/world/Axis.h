#pragma once
// The layout of the ground block: the tile width and the nine tile centres, the centre first,
// then the eight neighbours clockwise from the far-left corner. Class-wide; the scene may set
// another tile width before the ground is built (the centres follow it).
#include <array>

#include <glm/vec3.hpp>

class Axis {
  public:
    static constexpr int kTileCount = 9;

    // The tile width (50 unless the scene says otherwise).
    static float valueL;
    // The tile centres for the current width, in laying order.
    static const std::array<glm::vec3, kTileCount>& PointList();
    static void SetTileWidth(float width);

  private:
    static std::array<glm::vec3, kTileCount> _points;
};
