/*
 * Fires one burst after the effect is switched on: OnEnable raises `_pending`, and LateUpdate
 * clears it before looking for a renderer, so without one the burst is dropped, not kept for
 * later.
 */
#include "game/scene/EffectView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

void EffectView::LateUpdate() {
    if (!_pending) return;
    _pending = false;
    engine::Renderer* renderer = engine::Renderer::Main();
    if (!renderer) return;
    const glm::vec3 scale = Transform()->LossyScale();
    // The mean of the three axes stands in for uneven scales and also stretches the height: at
    // scale 2 the default 0.8 becomes 1.6.
    const float size = (scale.x + scale.y + scale.z) / 3.0f;
    const glm::vec3 at = Transform()->Position() + glm::vec3(0.0f, height * size, 0.0f);
    engine::Particles& particles = renderer->GetParticles();
    switch (kind) {
        case Kind::Blood:
            particles.Blood(at, 0.7f * size);
            break;
        case Kind::Hit:
            particles.Hit(at, size);
            break;
        case Kind::LevelUp:
            particles.LevelUp(at, size);
            break;
    }
}
