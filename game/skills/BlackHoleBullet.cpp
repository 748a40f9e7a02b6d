#include "game/skills/BlackHoleBullet.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/random/Random.h"
#include "engine/render/CrowdAnimation.h"
#include "engine/routine/Waits.h"
#include "engine/time/Time.h"
#include "game/enemies/EnemyController.h"

void BlackHoleBullet::OnCloned(const engine::CloneMap& map) {
    map.Remap(bulletData);
}

void BlackHoleBullet::Start() {
    ClearEntries();
    if (!bulletData) bulletData = GetComponent<BulletData>();
    if (BulletData* d = bulletData.get()) data = d->data;
    range = data.AOERadius;
    _catcher = GetComponent<engine::SphereCollider>();
    Transform()->SetLocalScale(Transform()->LocalScale() * (range / _constRange));
    StartCoroutine(EndAfter(data.ContinueTime));
}

void BlackHoleBullet::ClearEntries() {
    enemysInBlackHole.clear();
    _held.clear();
}

engine::Routine BlackHoleBullet::EndAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    ReleaseAll(true);
    engine::Destroy(GameObject());
}

EnemyController* BlackHoleBullet::Held(std::size_t i) const {
    EnemyController* enemy = _held[i].enemy.get();
    if (!enemy || enemy->isDestroy || enemy->HashID != _held[i].life) return nullptr;
    return enemy;
}

void BlackHoleBullet::OnTriggerEnter(engine::Collider* other) {
    if (!other || other->Kind() != engine::ColliderKind::Capsule) return;
    engine::GameObject* object = other->GameObject();
    if (!object->CompareTag(EnemyController::kEnemyTag)) return;  // bosses pass through
    EnemyController* enemy = object->GetComponentInParent<EnemyController>();
    if (!enemy || enemy->isDestroy || enemy->isAttract || enemysInBlackHole.size() >= kMaxHeld) return;
    engine::GameObject* caught = enemy->GameObject();
    enemysInBlackHole.emplace_back(caught);
    auto* body = enemy->GetComponent<engine::Rigidbody>();
    engine::CrowdAnimation* model = enemy->enemyAnimation.get();
    engine::Transform* tipped = model ? model->Transform() : nullptr;
    HeldEnemy& held = _held.emplace_back();
    held.enemy = enemy;
    held.body = body;
    held.model = tipped;
    held.layer = caught->Layer();
    held.life = enemy->HashID;
    _mostHeld = std::max(_mostHeld, enemysInBlackHole.size());
    enemy->isAttract = true;
    if (body) body->SetIsKinematic(true);
    if (enemy->HeldLayer >= 0) caught->SetLayer(enemy->HeldLayer);
    const float tilt = engine::Random::Range(-kMaxTiltDegrees, kMaxTiltDegrees);
    if (engine::Transform* m = tipped)
        m->SetLocalRotation(m->LocalRotation() *
                            glm::angleAxis(glm::radians(tilt), glm::vec3(1.0f, 0.0f, 0.0f)));
    CatchWhileRoom();
}

void BlackHoleBullet::CatchWhileRoom() {
    engine::Collider* catcher = _catcher.get();
    const bool room = enemysInBlackHole.size() < kMaxHeld;
    if (catcher && catcher->Enabled() != room) catcher->SetEnabled(room);
}

void BlackHoleBullet::Update() {
    const float dt = engine::Time::DeltaTime();
    engine::Transform* self = Transform();
    self->Translate(self->Forward() * (Speed * dt), engine::Space::World);
    const glm::vec3 centre = self->Position();
    const glm::quat spin =
        glm::angleAxis(glm::radians(kSpinDegreesPerSecond * dt), glm::vec3(0.0f, 1.0f, 0.0f));
    // The pile's records lie all over the heap: those of the enemy a few ahead are fetched early.
    constexpr std::size_t kAhead = 4;
    const auto fetch = [this](std::size_t i) {
        const HeldEnemy& h = _held[i];
        if (const EnemyController* e = h.enemy.RawUnchecked()) __builtin_prefetch(e);
        if (const engine::Rigidbody* b = h.body.RawUnchecked()) __builtin_prefetch(b);
        if (const engine::Transform* m = h.model.RawUnchecked()) __builtin_prefetch(m);
    };
    for (std::size_t i = 0; i < std::min(kAhead, _held.size()); ++i) fetch(i);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < enemysInBlackHole.size(); ++i) {
        if (i + kAhead < _held.size()) fetch(i + kAhead);
        EnemyController* enemy = Held(i);
        if (!enemy) {
            Restore(i);
            continue;
        }
        HeldEnemy& held = _held[i];
        engine::Transform* t = enemy->Transform();
        if (engine::Rigidbody* body = held.body.get())
            body->SetPosition(centre);
        else
            t->SetPosition(centre);
        // A turn about the world's up axis, of the model only (the object is turned up, so the
        // two commute); an enemy without one turns itself.
        if (engine::Transform* m = held.model.get())
            m->SetLocalRotation(spin * m->LocalRotation());
        else
            t->SetRotation(spin * t->Rotation());
        held.owed += dt;
        // The damage may end the enemy's life, and what that sets off may add to the pile:
        // the record is read by its index from here on.
        if (held.owed >= kDamageTick) Drain(i, *enemy);
        if (enemy->isDestroy) {
            Restore(i);
            continue;
        }
        if (kept != i) {
            enemysInBlackHole[kept] = enemysInBlackHole[i];
            _held[kept] = _held[i];
        }
        ++kept;
    }
    enemysInBlackHole.resize(kept);
    _held.resize(kept);
    CatchWhileRoom();
}

void BlackHoleBullet::Restore(std::size_t i) {
    // A pooled enemy already back as a new life and caught by another hole is that hole's now.
    // One that died in the hole is let go here: its death clears its life (HashID 0) but not
    // its catch, and kept on the held layer and kinematic it would come back from the pool
    // walking through the crowd and the hero.
    const HeldEnemy& held = _held[i];
    if (const EnemyController* e = held.enemy.get();
        e && !e->isDestroy && e->isAttract && e->HashID != held.life)
        return;
    if (engine::Rigidbody* body = held.body.get(); body && body->IsKinematic()) body->SetIsKinematic(false);
    // The entry's object (not looked up through its life): a pooled one gets its layer back too.
    engine::GameObject* object = enemysInBlackHole[i].get();
    if (object) object->SetLayer(held.layer);
    if (engine::Transform* m = held.model.get()) {
        // Standing up, facing where the spin left the model.
        if (object) {
            engine::Transform* t = object->Transform();
            const float yaw =
                EnemyController::YawDegrees(t->Rotation()) + EnemyController::YawDegrees(m->LocalRotation());
            t->SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
        }
        m->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void BlackHoleBullet::Drain(std::size_t i, EnemyController& enemy) {
    const float seconds = _held[i].owed;
    _held[i].owed = 0.0f;
    if (seconds > 0.0f) enemy.Damage(data.SkillValue * seconds, true, data.SkillName.str());
}

void BlackHoleBullet::ReleaseAll(bool settle) {
    for (std::size_t i = 0; i < enemysInBlackHole.size(); ++i) {
        EnemyController* enemy = Held(i);
        Restore(i);
        if (!enemy) continue;
        if (settle) Drain(i, *enemy);
        if (enemy->isDestroy) continue;
        enemy->isAttract = false;
    }
    ClearEntries();
}

void BlackHoleBullet::OnDestroy() {
    // Destroyed early (the run ends, the emitter goes): the enemies go free, the drain owed
    // since the last tick is dropped, as nothing should die while the scene takes things down.
    ReleaseAll(false);
    data = SkillData{};
}
