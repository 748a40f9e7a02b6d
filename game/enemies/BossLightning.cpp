/*
 * Limits a strike to a brief open collider and a single hit. Start widens the drawn effect,
 * OpenCollision schedules the closing, and the trigger spends the one hit.
 */
#include "game/enemies/BossLightning.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

namespace {
// Multiplies the present scale, so a second call on the same object would widen it again.
void Widen(engine::GameObject* object, float scale) {
    engine::Transform* t = object->Transform();
    t->SetLocalScale(t->LocalScale() * scale);
}
}  // namespace

void BossLightning::Start() {
    BossStrike::Start();
    // The effect's drawn parts widen with the column; only a noticeably wider one is worth it.
    if (lightningScale - 1.0f > 0.1f)
        if (engine::GameObject* effect = lightningParticle.get()) {
            if (effect->GetComponent<engine::MeshRenderer>()) Widen(effect, lightningScale);
            engine::Transform* t = effect->Transform();
            // Looks at direct children only; one without a mesh renderer keeps its own local
            // scale. With lightningScale 1.5 a child at scale 2 goes to 3, while 1.05 never gets
            // this far.
            for (std::size_t i = 0; i < t->ChildCount(); ++i)
                if (engine::GameObject* child = t->GetChild(i)->GameObject();
                    child->GetComponent<engine::MeshRenderer>())
                    Widen(child, lightningScale);
        }
}

void BossLightning::OpenCollision() {
    BossStrike::OpenCollision();
    Invoke("CloseCollision", kOpenSeconds, [this] { CloseCollision(); });
}

void BossLightning::CloseCollision() {
    if (engine::Collider* c = collision.get()) c->SetEnabled(false);
}

void BossLightning::OnTriggerEnter(engine::Collider* other) {
    if (!IsHero(other) || !isOneDamage) return;
    // Cleared for good, so neither a second hero collider nor stepping out and back in hurts
    // again.
    isOneDamage = false;
    engine::Log::Debug("{0}", kHitLog);
    BossTally::Hurt(BossHarm::Lightning, skillDamage);
}
