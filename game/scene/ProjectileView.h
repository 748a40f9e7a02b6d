#pragma once
// Draws a skill's projectile so the player sees what hits the crowd and tells the skills apart:
// bullets and orbiting blades as small glowing balls, a lightning strike as a bright bolt from
// the sky, a meteorite as a red warning circle under a falling rock and then a burning crater,
// a tornado as a grey spinning funnel, a black hole as a dark core in a purple swirl, the jelly
// shock as a cyan ring spreading from the hero, and a comet as a golden ball streaking down onto
// its warning circle. It reads the projectile's components only; the skill code never knows it
// is drawn.
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

class ProjectileView : public engine::Component {
  public:
    enum class Kind { Ball, Blade, Bolt, Meteor, Tornado, BlackHole, Shock, Comet };

    ProjectileView() = default;
    explicit ProjectileView(Kind kind) : kind(kind) {}
    ProjectileView(const ProjectileView& other) : engine::Component(other), kind(other.kind) {}

    Kind kind = Kind::Ball;

    void LateUpdate() override;

  private:
    void DrawMeteor();
    void DrawTornado();
    void DrawBlackHole();
    void DrawShock();
    void DrawComet();

    bool _burstShown = false;  // the impact's sparks, once per life
    float _age = 0.0f;         // seconds drawn, for the spins
};
