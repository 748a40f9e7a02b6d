/*
 * Hurts the hero on entry, then on a timer that Update advances only while the hero is inside.
 */
#include "game/enemies/BossKnife.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/time/Time.h"

void BossKnife::CautionEnd() {
    BossStrike::CautionEnd();
    Invoke("onDeleteSelf", kLifeAfterCaution, [this] { onDeleteSelf(); });
}

void BossKnife::Update() {
    BossStrike::Update();
    if (!_isOnAttackRange) return;
    _waitAttackTime += engine::Time::DeltaTime();
    if (_waitAttackTime >= attackInterval) TakeDamageToPlayer();
}

void BossKnife::TakeDamageToPlayer() {
    BossTally::Hurt(Harm(), skillDamage);
    // Restarting from zero drops any overshoot: with 0.06 s frames and a 0.2 s interval, hits come
    // every fourth frame, 0.24 s apart.
    _waitAttackTime = 0.0f;
}

void BossKnife::OnTriggerEnter(engine::Collider* other) {
    if (!IsHero(other)) return;
    // Counts overlapping hero colliders: with two, only the first entry hurts and only the last
    // exit stops the timer.
    if (_heroContacts++ > 0) return;
    TakeDamageToPlayer();
    _isOnAttackRange = true;
}

void BossKnife::OnTriggerExit(engine::Collider* other) {
    if (!IsHero(other) || _heroContacts == 0) return;
    if (--_heroContacts > 0) return;
    _isOnAttackRange = false;
    _waitAttackTime = 0.0f;
}

void BossKnife::onDeleteSelf() {
    engine::Destroy(GameObject());
}
