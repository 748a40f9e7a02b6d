/*
 * Draws a projectile anew each frame from plain spheres, cylinders and rings. LateUpdate does the
 * shared work: it checks that there is a world view and an active object, advances _age and picks
 * the look by kind. The Draw methods rely on that check, since they use WorldView::Current()
 * without testing it, so a new caller must test it first. _age drives decoration such as pulsing
 * and turning, while the timer and range of the bullet component, where one is read, drive the
 * stages and sizes.
 */
#include "game/scene/ProjectileView.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "game/scene/WorldView.h"
#include "game/skills/BlackHoleBullet.h"
#include "game/skills/CometBullet.h"
#include "game/skills/JellyShockBullet.h"
#include "game/skills/MeteoriteBullet.h"
#include "game/skills/TornadoBullet.h"

namespace {
// Sizes of the built-in unit meshes (a sphere of radius 0.5, a cylinder 1 high).
constexpr float kBallDiameter = 0.45f;
constexpr float kBladeDiameter = 0.6f;
constexpr float kBoltWidth = 0.25f;
constexpr float kBoltHeight = 8.0f;
constexpr float kFallHeight = 12.0f;
const glm::vec4 kBallColour(0.55f, 0.95f, 1.0f, 1.0f);
const glm::vec4 kBladeColour(1.0f, 0.85f, 0.35f, 1.0f);
const glm::vec4 kBoltColour(1.0f, 1.0f, 0.55f, 1.0f);
const glm::vec4 kWarnColour(1.0f, 0.25f, 0.15f, 1.0f);
const glm::vec4 kRockColour(0.45f, 0.25f, 0.15f, 1.0f);
const glm::vec4 kCraterColour(0.95f, 0.45f, 0.1f, 1.0f);
const glm::vec4 kWindColour(0.85f, 0.9f, 0.95f, 1.0f);
const glm::vec4 kHoleColour(0.05f, 0.0f, 0.08f, 1.0f);
const glm::vec4 kSwirlColour(0.65f, 0.3f, 1.0f, 1.0f);
const glm::vec4 kShockColour(0.4f, 1.0f, 0.95f, 1.0f);
const glm::vec4 kCometColour(1.0f, 0.9f, 0.45f, 1.0f);
const glm::vec4 kCometWarnColour(1.0f, 0.8f, 0.2f, 1.0f);

glm::mat4 At(glm::vec3 centre, glm::vec3 scale) {
    return glm::scale(glm::translate(glm::mat4(1.0f), centre), scale);
}
// The steps take effect from the last line back: scale, tilt about x, turn about y, then move. As
// the turn comes after the tilt, a tilted ring's high side travels round as it turns, while a flat
// one spins in its own plane.
glm::mat4 RingAt(glm::vec3 centre, float radius, float turnDegrees = 0.0f, float tiltDegrees = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), centre);
    m = glm::rotate(m, glm::radians(turnDegrees), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(tiltDegrees), glm::vec3(1, 0, 0));
    return glm::scale(m, glm::vec3(radius, 1.0f, radius));
}
engine::BurstSettings Sparks(glm::vec4 colour, int count, float speed, float size) {
    engine::BurstSettings s;
    s.count = count;
    s.colour = colour;
    // Green and blue fade faster than red, so sparks redden as they vanish: (0.95, 0.45, 0.1) ends
    // at (0.95, 0.225, 0.03) with alpha 0.
    s.colourEnd = glm::vec4(colour.r, colour.g * 0.5f, colour.b * 0.3f, 0.0f);
    s.speed = speed;
    s.size = size;
    s.sizeEnd = 0.05f;
    s.life = 0.6f;
    s.gravity = -6.0f;
    s.drag = 2.0f;
    s.spread = 0.8f;
    return s;
}
}  // namespace

void ProjectileView::LateUpdate() {
    WorldView* view = WorldView::Current();
    // Returning before _age is advanced freezes the animation while the object is inactive.
    if (!view || !GameObject()->ActiveInHierarchy()) return;
    _age += engine::Time::DeltaTime();
    // The real position serves ground marks and shadows, while centre is only where a ball or
    // blade is drawn: a height of 0.2 becomes 0.9, and 0.5 or more stays as it is.
    const glm::vec3 at = Transform()->Position();
    // Projectiles fly at the hero's middle; kept off the ground so they read above the crowd.
    const glm::vec3 centre(at.x, at.y < 0.5f ? 0.9f : at.y, at.z);
    engine::Renderer& renderer = view->GetRenderer();
    switch (kind) {
        case Kind::Ball:
            renderer.DrawMesh(engine::Renderer::kSphere, At(centre, glm::vec3(kBallDiameter)), kBallColour);
            renderer.DrawBlobShadow({at.x, 0.0f, at.z}, kBallDiameter * 0.5f);
            break;
        case Kind::Blade:
            renderer.DrawMesh(engine::Renderer::kSphere,
                              At(centre, glm::vec3(kBladeDiameter, kBladeDiameter * 0.35f, kBladeDiameter)),
                              kBladeColour);
            break;
        case Kind::Bolt:
            renderer.DrawMesh(engine::Renderer::kCylinder,
                              At(glm::vec3(at.x, 0.0f, at.z), glm::vec3(kBoltWidth, kBoltHeight, kBoltWidth)),
                              kBoltColour);
            break;
        case Kind::Meteor:
            DrawMeteor();
            break;
        case Kind::Tornado:
            DrawTornado();
            break;
        case Kind::BlackHole:
            DrawBlackHole();
            break;
        case Kind::Shock:
            DrawShock();
            break;
        case Kind::Comet:
            DrawComet();
            break;
    }
}

void ProjectileView::DrawMeteor() {
    const MeteoriteBullet* m = GetComponent<MeteoriteBullet>();
    if (!m) return;
    engine::Renderer& renderer = WorldView::Current()->GetRenderer();
    const glm::vec3 at = Transform()->Position();
    const glm::vec3 ground(at.x, 0.03f, at.z);
    // The floor of 0.5 keeps the marks visible when the range is zero or tiny.
    const float range = std::max(m->_range, 0.5f);
    if (!m->HasStruck()) {
        // The warning: a red circle pulsing under a rock that falls onto it.
        const float pulse = 0.85f + 0.15f * std::sin(_age * 20.0f);
        renderer.DrawMesh(WorldView::Current()->RingMesh(), RingAt(ground, range * pulse), kWarnColour);
        // fall runs from 1 at the start to 0 at the strike. The rock thus starts 3 to the side at
        // height 12.6 and ends over the target at 0.6, while its shadow grows from 0.6 to 1.0.
        const float fall = 1.0f - m->timer / MeteoriteBullet::kFallSeconds;
        const glm::vec3 rock(at.x + fall * 3.0f, 0.6f + fall * kFallHeight, at.z);
        renderer.DrawMesh(engine::Renderer::kSphere, At(rock, glm::vec3(1.1f)), kRockColour);
        renderer.DrawBlobShadow(ground, 0.6f + 0.4f * (1.0f - fall));
        return;
    }
    // This part runs in each frame after the strike; the flag lets out the 40 sparks once and not
    // 40 per frame.
    if (!_burstShown) {
        _burstShown = true;
        renderer.GetParticles().Burst(ground + glm::vec3(0, 0.3f, 0), Sparks(kCraterColour, 40, 8.0f, 0.35f));
    }
    // The burning crater: a glowing disc that sinks away over the rest of the life.
    const float left = std::clamp((MeteoriteBullet::kLifeSeconds - m->timer) /
                                      (MeteoriteBullet::kLifeSeconds - MeteoriteBullet::kFallSeconds),
                                  0.0f, 1.0f);
    // left falls from 1 at the strike to 0 at the end of life, thinning the disc from 0.1 to 0.02
    // and dimming its red and green to 0.6 of their strength.
    renderer.DrawMesh(engine::Renderer::kSphere,
                      At(ground, glm::vec3(range * 2.0f, 0.08f * left + 0.02f, range * 2.0f)),
                      kCraterColour * glm::vec4(0.6f + 0.4f * left, 0.6f + 0.4f * left, 1.0f, 1.0f));
    renderer.DrawMesh(WorldView::Current()->RingMesh(), RingAt(ground, range), kWarnColour);
}

void ProjectileView::DrawTornado() {
    engine::Renderer& renderer = WorldView::Current()->GetRenderer();
    const glm::vec3 at = Transform()->Position();
    // A funnel of five discs, wider upwards, each swaying round the axis at its own phase.
    for (int i = 0; i < 5; ++i) {
        // From the lowest disc to the top one the height goes from 0.3 to 2.5 and the radius from
        // 0.35 to 1.47. The sway is multiplied by i, so the foot stands still on the axis and the
        // top swings out by 0.6.
        const float h = 0.3f + 0.55f * static_cast<float>(i);
        const float r = 0.35f + 0.28f * static_cast<float>(i);
        const float phase = _age * 9.0f + static_cast<float>(i) * 1.3f;
        const glm::vec3 c(at.x + 0.15f * std::cos(phase) * static_cast<float>(i), h,
                          at.z + 0.15f * std::sin(phase) * static_cast<float>(i));
        renderer.DrawMesh(engine::Renderer::kSphere, At(c, glm::vec3(r * 2.0f, 0.35f, r * 2.0f)),
                          kWindColour * glm::vec4(1.0f - 0.06f * static_cast<float>(i)));
        renderer.DrawMesh(WorldView::Current()->RingMesh(), RingAt(c, r * 1.15f, _age * 720.0f), kWindColour);
    }
    renderer.DrawBlobShadow({at.x, 0.0f, at.z}, 0.6f);
}

void ProjectileView::DrawBlackHole() {
    const BlackHoleBullet* hole = GetComponent<BlackHoleBullet>();
    engine::Renderer& renderer = WorldView::Current()->GetRenderer();
    const glm::vec3 at = Transform()->Position();
    // Without the bullet component the hole is still drawn, at range 1, unlike the meteor, shock
    // and comet, which draw nothing then.
    const float range = hole ? std::max(hole->range, 0.5f) : 1.0f;
    const glm::vec3 core(at.x, 0.9f, at.z);
    renderer.DrawMesh(engine::Renderer::kSphere, At(core, glm::vec3(range * 0.45f)), kHoleColour);
    // The swirl: three rings turning at different speeds and tilts, and sparks spiralling in.
    for (int i = 0; i < 3; ++i) {
        const float k = static_cast<float>(i);
        // Outwards the rings get wider and slower: 0.45, 0.75 and 1.05 of the range, at 240, 180
        // and 120 degrees a second, tilted by 12, 2 and -8.
        renderer.DrawMesh(
            WorldView::Current()->RingMesh(),
            RingAt(core, range * (0.45f + 0.3f * k), _age * (240.0f - 60.0f * k), 12.0f - 10.0f * k),
            kSwirlColour * glm::vec4(1.0f - 0.2f * k, 1.0f - 0.2f * k, 1.0f, 1.0f));
    }
    for (int i = 0; i < 8; ++i) {
        // t is a spark's way inwards, from 0 at the edge to just under 1 at the core, and starts
        // over every 1.25 seconds. The eighths spread the sparks along that way, and 0.785, about
        // an eighth of a turn, spreads them round the circle: at _age 0 spark 4 is half-way in,
        // opposite spark 0's side.
        const float t = std::fmod(_age * 0.8f + static_cast<float>(i) / 8.0f, 1.0f);
        const float a = _age * 6.0f + static_cast<float>(i) * 0.785f;
        const float r = range * (1.0f - t);
        renderer.DrawMesh(engine::Renderer::kSphere,
                          At(core + glm::vec3(r * std::cos(a), 0.1f, r * std::sin(a)), glm::vec3(0.18f)),
                          kSwirlColour);
    }
    renderer.DrawBlobShadow({at.x, 0.0f, at.z}, range * 0.6f);
}

void ProjectileView::DrawShock() {
    const JellyShockBullet* shock = GetComponent<JellyShockBullet>();
    if (!shock) return;
    engine::Renderer& renderer = WorldView::Current()->GetRenderer();
    const glm::vec3 at = Transform()->Position();
    const float reach = JellyShockBullet::kBlastShare * std::max(shock->range, 0.5f);
    if (!_burstShown) {
        _burstShown = true;
        engine::BurstSettings s = Sparks(kShockColour, 30, reach * 3.0f, 0.2f);
        s.direction = glm::vec3(0, 0.2f, 0);
        s.spread = 1.0f;
        s.gravity = 0.0f;
        s.life = 0.35f;
        renderer.GetParticles().Burst(at + glm::vec3(0, 0.5f, 0), s);
    }
    // Two rings racing out to the blast's edge in the first 0.35 s, then standing there, the
    // inner one shrinking back, until the shock ends.
    const float t = std::clamp(shock->timer / 0.35f, 0.0f, 1.0f);
    // Fast at first, slowing towards the edge: half-way through the time, eased is already 0.75.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    // settle stays 0 until the rings have arrived and reaches 1 at the end of the shock; it draws
    // the inner ring in from 0.8 to 0.4 of the reach and fades the disc by up to 30 percent.
    const float settle =
        std::clamp((shock->timer - 0.35f) / (JellyShockBullet::kLifeSeconds - 0.35f), 0.0f, 1.0f);
    renderer.DrawMesh(WorldView::Current()->RingMesh(), RingAt({at.x, 0.25f, at.z}, reach * eased),
                      kShockColour);
    renderer.DrawMesh(WorldView::Current()->RingMesh(),
                      RingAt({at.x, 0.6f, at.z}, reach * eased * (0.8f - 0.4f * settle)),
                      kShockColour * glm::vec4(0.8f, 0.9f, 1.0f, 1.0f));
    renderer.DrawMesh(engine::Renderer::kSphere,
                      At({at.x, 0.05f, at.z}, glm::vec3(reach * 2.0f * eased, 0.04f, reach * 2.0f * eased)),
                      kShockColour * glm::vec4(0.7f, 0.9f, 0.9f, 1.0f) * (1.0f - 0.3f * settle));
}

void ProjectileView::DrawComet() {
    const CometBullet* comet = GetComponent<CometBullet>();
    if (!comet) return;
    engine::Renderer& renderer = WorldView::Current()->GetRenderer();
    const glm::vec3 at = Transform()->Position();
    const glm::vec3 ground(at.x, 0.03f, at.z);
    const float range = std::max(comet->_range, 0.5f);
    if (!comet->HasStruck()) {
        renderer.DrawMesh(WorldView::Current()->RingMesh(), RingAt(ground, range, _age * 90.0f),
                          kCometWarnColour);
        // The comet and its tail, coming in steeply from one side.
        const float fall = 1.0f - comet->timer / CometBullet::kFallSeconds;
        // At fall 1 the head is 8 off in x, 4 off in z and 17.6 up; at fall 0 it is over the
        // target at 0.8.
        const glm::vec3 head(at.x - fall * 8.0f, 0.8f + fall * kFallHeight * 1.4f, at.z + fall * 4.0f);
        // The same offset as a unit vector, so the tail lies along the path just flown; its five
        // balls are 0.7 apart and shrink from 1.4 to 0.52.
        const glm::vec3 back = glm::normalize(glm::vec3(-8.0f, kFallHeight * 1.4f, 4.0f));
        for (int i = 0; i < 5; ++i) {
            const float k = static_cast<float>(i);
            renderer.DrawMesh(engine::Renderer::kSphere,
                              At(head + back * (k * 0.7f), glm::vec3(1.4f - 0.22f * k)),
                              kCometColour * glm::vec4(1.0f, 1.0f - 0.12f * k, 1.0f - 0.18f * k, 1.0f));
        }
        return;
    }
    if (!_burstShown) {
        _burstShown = true;
        renderer.GetParticles().Burst(ground + glm::vec3(0, 0.4f, 0),
                                      Sparks(kCometColour, 70, range * 3.0f, 0.4f));
    }
    const float t = std::clamp(
        (comet->timer - CometBullet::kFallSeconds) / (CometBullet::kLifeSeconds - CometBullet::kFallSeconds),
        0.0f, 1.0f);
    // t runs from 0 at the strike to 1 at the end of life: the ring widens from 0.6 of the range
    // to the whole of it, while the bright disc shrinks from the full range to nothing.
    renderer.DrawMesh(WorldView::Current()->RingMesh(), RingAt(ground, range * (0.6f + 0.4f * t)),
                      kCometColour);
    renderer.DrawMesh(engine::Renderer::kSphere,
                      At(ground, glm::vec3(range * 2.0f * (1.0f - t), 0.1f, range * 2.0f * (1.0f - t))),
                      glm::vec4(1.0f, 0.97f, 0.8f, 1.0f));
}
