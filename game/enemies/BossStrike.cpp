/*
 * Runs a boss strike as timed steps: Start shows the warning and schedules CautionEnd, which swaps
 * the effects and starts a timer. Update adds frame time to that timer until OpenCollision enables
 * the damage collider. Both steps are virtual, so an override that drops the timer start or the
 * enabling leaves the strike harmless.
 */
#include "game/enemies/BossStrike.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "framework/AudioManager.h"

BossStrike::BossStrike(const BossStrike& other)
    : engine::Component(other),
      cautionParticle(other.cautionParticle),
      lightningParticle(other.lightningParticle),
      skillDamage(other.skillDamage),
      collision(other.collision),
      hitSound(other.hitSound) {}

void BossStrike::OnCloned(const engine::CloneMap& map) {
    map.Remap(cautionParticle);
    map.Remap(lightningParticle);
    map.Remap(collision);
}

bool BossStrike::IsHero(const engine::Collider* other) {
    return other && other->GameObject()->CompareTag(kPlayerTag);
}

void BossStrike::Show(engine::GameObject* effect) {
    if (effect) effect->SetActive(true);
}

void BossStrike::Start() {
    // Closed here as well, so a template whose collider was left enabled does not hurt during the
    // warning.
    if (engine::Collider* c = collision.get()) c->SetEnabled(false);
    Show(cautionParticle.get());
    Invoke("CautionEnd", kCautionSeconds, [this] { CautionEnd(); });
}

void BossStrike::CautionEnd() {
    if (engine::GameObject* caution = cautionParticle.get()) caution->SetActive(false);
    Show(lightningParticle.get());
    StartColliderTimer();
    if (!hitSound.empty())
        if (Quorva::AudioManager* audio = Quorva::AudioManager::Instance()) audio->PlayEffect(hitSound, 1.0f);
}

void BossStrike::StartColliderTimer() {
    _lightningCreator = true;
    _lightningCreatorTime = 0.0f;
}

void BossStrike::Update() {
    if (!_lightningCreator) return;
    _lightningCreatorTime += engine::Time::DeltaTime();
    if (_lightningCreatorTime >= _collisionShowTime) OpenCollision();
}

void BossStrike::OpenCollision() {
    if (engine::Collider* c = collision.get()) c->SetEnabled(true);
    // Stops the timer, so Update does not call OpenCollision again on later frames.
    _lightningCreator = false;
}
