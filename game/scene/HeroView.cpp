#include "game/scene/HeroView.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "game/player/HeroAnimator.h"
#include "game/player/Jelly.h"
#include "game/scene/WorldView.h"

HeroView::Pose HeroView::PoseAt(bool running, float clock, float melt) {
    Pose pose;
    if (running) {
        // A hop: up on the sine's top half, squashed when it lands.
        const float s = std::sin(clock * kRunHopsPerSecond * 3.14159265f);
        const float hop = std::abs(s);
        pose.lift = 0.28f * hop;
        const float squash = 1.0f - hop;
        pose.sy = 1.0f - 0.18f * squash + 0.08f * hop;
        pose.sx = pose.sz = 1.0f + 0.12f * squash - 0.04f * hop;
        pose.lean = 8.0f;
    } else {
        const float breath = std::sin(clock * 2.2f);
        pose.sy = 1.0f + 0.035f * breath;
        pose.sx = pose.sz = 1.0f - 0.02f * breath;
    }
    if (melt > 0.0f) {
        const float m = std::clamp(melt, 0.0f, 1.0f);
        pose.lift *= 1.0f - m;
        pose.lean *= 1.0f - m;
        pose.sy = pose.sy * (1.0f - m) + 0.22f * m;
        pose.sx = pose.sx * (1.0f - m) + 1.55f * m;
        pose.sz = pose.sz * (1.0f - m) + 1.55f * m;
    }
    return pose;
}

void HeroView::LateUpdate() {
    WorldView* view = WorldView::Current();
    Jelly* jelly = GetComponent<Jelly>();
    if (!view || !jelly) return;
    HeroAnimator* animator = jelly->animator.get();
    if (!animator) animator = GetComponent<HeroAnimator>();

    const float dt = engine::Time::DeltaTime();
    _clock += dt;
    bool running = false;
    bool dead = false;
    if (animator) {
        if (animator->ConsumeTrigger("ReSet")) _melt = 0.0f;
        running = animator->GetBool("Run");
        dead = animator->GetBool("Die");
    }
    _melt = dead ? std::min(1.0f, _melt + dt / kMeltSeconds) : std::max(0.0f, _melt - dt / kMeltSeconds);
    _run = std::clamp(_run + (running ? dt : -dt) * 6.0f, 0.0f, 1.0f);

    Pose pose = PoseAt(_run > 0.5f, _clock, _melt);
    const glm::mat4 world = Transform()->LocalToWorldMatrix();
    const glm::mat4 model = world * glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, pose.lift, 0.0f)) *
                            glm::rotate(glm::mat4(1.0f), glm::radians(pose.lean), glm::vec3(1, 0, 0)) *
                            glm::scale(glm::mat4(1.0f), glm::vec3(pose.sx, pose.sy, pose.sz) * kScale);
    engine::Renderer& renderer = view->GetRenderer();
    const engine::MeshId mesh = view->HeroMesh(static_cast<int>(jelly->JellyType));
    renderer.DrawMesh(mesh, model);
    const glm::vec3 at(world[3]);
    // Below the ground is the hall's display stand: no crowd, no marker, and no shadow on the
    // playing field far above.
    if (at.y < kBelowGround) return;
    // Inside a crowd the enemies in front show a light silhouette of the hero.
    renderer.DrawMeshSeenThrough(mesh, model, seenThroughColour);

    renderer.DrawBlobShadow({at.x, 0.0f, at.z}, 0.55f * kScale * (1.0f + 0.4f * _melt));
    // The marker: a steady ring and a slower, fading pulse.
    const float pulse = std::fmod(float(engine::Time::UnscaledTime()) * 0.8f, 1.0f);
    renderer.DrawMesh(
        view->RingMesh(),
        glm::translate(glm::mat4(1.0f), {at.x, 0.04f, at.z}) * glm::scale(glm::mat4(1.0f), glm::vec3(0.95f)),
        ringColour);
    // Over the crowd and every effect, a thin outline ring: the hero is found at a glance.
    renderer.DrawMeshOnTop(
        view->RingMesh(),
        glm::translate(glm::mat4(1.0f), {at.x, 0.05f, at.z}) * glm::scale(glm::mat4(1.0f), glm::vec3(1.15f)),
        onTopColour);
    glm::vec4 faded = ringColour;
    faded = glm::mix(faded, glm::vec4(1.0f), 0.5f * (1.0f - pulse));
    renderer.DrawMesh(
        view->RingMesh(),
        glm::translate(glm::mat4(1.0f), {at.x, 0.03f, at.z}) *
            glm::scale(glm::mat4(1.0f), glm::vec3(0.95f + 0.6f * pulse, 1.0f, 0.95f + 0.6f * pulse)),
        faded * glm::vec4(1, 1, 1, 1.0f - pulse));
}
