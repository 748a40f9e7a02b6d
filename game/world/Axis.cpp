/*
 * Builds the nine ground tile centres on a square grid from one width and rebuilds them when the
 * width changes.
 */
#include "game/world/Axis.h"

namespace {
std::array<glm::vec3, Axis::kTileCount> PointsFor(float l) {
    return {glm::vec3(0, 0, 0),  glm::vec3(-l, 0, l),  glm::vec3(0, 0, l),
            glm::vec3(l, 0, l),  glm::vec3(l, 0, 0),   glm::vec3(l, 0, -l),
            glm::vec3(0, 0, -l), glm::vec3(-l, 0, -l), glm::vec3(-l, 0, 0)};
}
}  // namespace

float Axis::valueL = 50.0f;
std::array<glm::vec3, Axis::kTileCount> Axis::_points = PointsFor(50.0f);

const std::array<glm::vec3, Axis::kTileCount>& Axis::PointList() {
    return _points;
}

void Axis::SetTileWidth(float width) {
    // Written as a negation so that NaN is refused along with zero and negative widths.
    if (!(width > 0.0f)) return;
    valueL = width;
    _points = PointsFor(width);
}
