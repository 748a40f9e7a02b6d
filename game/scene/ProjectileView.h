#pragma once
// Draws a skill's projectile so the player sees what hits the crowd: bullets and orbiting
// blades as small glowing balls, a lightning strike as a bright bolt from the sky. It reads
// the projectile's transform only; the skill code never knows it is drawn.
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

class ProjectileView : public engine::Component {
  public:
    enum class Kind { Ball, Blade, Bolt };

    ProjectileView() = default;
    explicit ProjectileView(Kind kind) : kind(kind) {}
    ProjectileView(const ProjectileView&) = default;

    Kind kind = Kind::Ball;

    void LateUpdate() override;
};
