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
    _enemies.clear();
    _bodies.clear();
    _models.clear();
    _layers.clear();
    _lives.clear();
    _owed.clear();
}

engine::Routine BlackHoleBullet::EndAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    ReleaseAll(true);
    engine::Destroy(GameObject());
}

EnemyController* BlackHoleBullet::Held(std::size_t i) const {
    EnemyController* enemy = _enemies[i].get();
    if (!enemy || enemy->isDestroy || enemy->HashID != _lives[i]) return nullptr;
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
    _enemies.emplace_back(enemy);
    auto* body = enemy->GetComponent<engine::Rigidbody>();
    _bodies.emplace_back(body);
    engine::CrowdAnimation* model = enemy->enemyAnimation.get();
    _models.emplace_back(model ? model->Transform() : nullptr);
    _layers.push_back(caught->Layer());
    _lives.push_back(enemy->HashID);
    _owed.push_back(0.0f);
    _mostHeld = std::max(_mostHeld, enemysInBlackHole.size());
    enemy->isAttract = true;
    if (body) body->SetIsKinematic(true);
    if (enemy->HeldLayer >= 0) caught->SetLayer(enemy->HeldLayer);
    const float tilt = engine::Random::Range(-kMaxTiltDegrees, kMaxTiltDegrees);
    if (engine::Transform* m = _models.back().get())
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
    std::size_t kept = 0;
    for (std::size_t i = 0; i < enemysInBlackHole.size(); ++i) {
        EnemyController* enemy = Held(i);
        if (!enemy || enemy->isDestroy) {
            Restore(i);
            continue;
        }
        engine::Transform* t = enemy->Transform();
        if (engine::Rigidbody* body = _bodies[i].get())
            body->SetPosition(centre);
        else
            t->SetPosition(centre);
        // A turn about the world's up axis, of the model only (the object is turned up, so the
        // two commute); an enemy without one turns itself.
        if (engine::Transform* m = _models[i].get())
            m->SetLocalRotation(spin * m->LocalRotation());
        else
            t->SetRotation(spin * t->Rotation());
        _owed[i] += dt;
        if (_owed[i] >= kDamageTick) Drain(i, *enemy);
        if (enemy->isDestroy) {
            Restore(i);
            continue;
        }
        enemysInBlackHole[kept] = enemysInBlackHole[i];
        _enemies[kept] = _enemies[i];
        _bodies[kept] = _bodies[i];
        _models[kept] = _models[i];
        _layers[kept] = _layers[i];
        _lives[kept] = _lives[i];
        _owed[kept] = _owed[i];
        ++kept;
    }
    enemysInBlackHole.resize(kept);
    _enemies.resize(kept);
    _bodies.resize(kept);
    _models.resize(kept);
    _layers.resize(kept);
    _lives.resize(kept);
    _owed.resize(kept);
    CatchWhileRoom();
}

void BlackHoleBullet::Restore(std::size_t i) {
    // A pooled enemy already back as a new life and caught by another hole is that hole's now.
    if (const EnemyController* e = _enemies[i].get(); e && e->isAttract && e->HashID != _lives[i]) return;
    if (engine::Rigidbody* body = _bodies[i].get(); body && body->IsKinematic()) body->SetIsKinematic(false);
    // The entry's object (not looked up through its life): a pooled one gets its layer back too.
    engine::GameObject* object = enemysInBlackHole[i].get();
    if (object) object->SetLayer(_layers[i]);
    if (engine::Transform* m = _models[i].get()) {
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
    const float seconds = _owed[i];
    _owed[i] = 0.0f;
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
