#include "game/skills/BlackHoleBullet.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/routine/Waits.h"
#include "engine/time/Time.h"
#include "game/enemies/EnemyController.h"

void BlackHoleBullet::OnCloned(const engine::CloneMap& map) {
    map.Remap(bulletData);
}

void BlackHoleBullet::Start() {
    enemysInBlackHole.clear();
    _enemies.clear();
    _bodies.clear();
    _lives.clear();
    _owed.clear();
    if (!bulletData) bulletData = GetComponent<BulletData>();
    if (BulletData* d = bulletData.get()) data = d->data;
    range = data.AOERadius;
    Transform()->SetLocalScale(Transform()->LocalScale() * (range / _constRange));
    StartCoroutine(EndAfter(data.ContinueTime));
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
    enemysInBlackHole.emplace_back(enemy->GameObject());
    _enemies.emplace_back(enemy);
    auto* body = enemy->GetComponent<engine::Rigidbody>();
    _bodies.emplace_back(body);
    _lives.push_back(enemy->HashID);
    _owed.push_back(0.0f);
    _mostHeld = std::max(_mostHeld, enemysInBlackHole.size());
    enemy->isAttract = true;
    // Held enemies pile up at one point: as kinematic bodies they push the crowd around the hole
    // but never each other, so a full hole costs the physics no pairs among its catch.
    if (body) body->SetIsKinematic(true);
    const float tilt = engine::Random::Range(-kMaxTiltDegrees, kMaxTiltDegrees);
    engine::Transform* t = enemy->Transform();
    t->SetLocalRotation(t->LocalRotation() * glm::angleAxis(glm::radians(tilt), glm::vec3(1.0f, 0.0f, 0.0f)));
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
            MakeDynamic(i);
            continue;
        }
        engine::Transform* t = enemy->Transform();
        if (engine::Rigidbody* body = _bodies[i].get())
            body->SetPosition(centre);
        else
            t->SetPosition(centre);
        // The spin is about the world's up axis, so the tilt is kept while it turns.
        t->SetRotation(spin * t->Rotation());
        _owed[i] += dt;
        if (_owed[i] >= kDamageTick) Drain(i, *enemy);
        if (enemy->isDestroy) {
            MakeDynamic(i);
            continue;
        }
        enemysInBlackHole[kept] = enemysInBlackHole[i];
        _enemies[kept] = _enemies[i];
        _bodies[kept] = _bodies[i];
        _lives[kept] = _lives[i];
        _owed[kept] = _owed[i];
        ++kept;
    }
    enemysInBlackHole.resize(kept);
    _enemies.resize(kept);
    _bodies.resize(kept);
    _lives.resize(kept);
    _owed.resize(kept);
}

void BlackHoleBullet::MakeDynamic(std::size_t i) {
    // Also for a life that ended while held: the pooled body must come back as it was made.
    if (engine::Rigidbody* body = _bodies[i].get(); body && body->IsKinematic()) body->SetIsKinematic(false);
}

void BlackHoleBullet::Drain(std::size_t i, EnemyController& enemy) {
    const float seconds = _owed[i];
    _owed[i] = 0.0f;
    if (seconds > 0.0f) enemy.Damage(data.SkillValue * seconds, true, data.SkillName.str());
}

void BlackHoleBullet::ReleaseAll(bool settle) {
    for (std::size_t i = 0; i < enemysInBlackHole.size(); ++i) {
        EnemyController* enemy = Held(i);
        MakeDynamic(i);
        if (!enemy) continue;
        if (settle) Drain(i, *enemy);
        if (enemy->isDestroy) continue;
        enemy->isAttract = false;
        // Stand up again, facing where the spin left it.
        engine::Transform* t = enemy->Transform();
        t->SetRotation(glm::angleAxis(glm::radians(EnemyController::YawDegrees(t->Rotation())),
                                      glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    enemysInBlackHole.clear();
    _enemies.clear();
    _bodies.clear();
    _lives.clear();
    _owed.clear();
}

void BlackHoleBullet::OnDestroy() {
    // Destroyed early (the run ends, the emitter goes): the enemies go free, the drain owed
    // since the last tick is dropped, as nothing should die while the scene takes things down.
    ReleaseAll(false);
    data = SkillData{};
}
