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
    _lives.clear();
    if (!bulletData) bulletData = GetComponent<BulletData>();
    if (BulletData* d = bulletData.get()) data = d->data;
    range = data.AOERadius;
    Transform()->SetLocalScale(Transform()->LocalScale() * (range / _constRange));
    StartCoroutine(EndAfter(data.ContinueTime));
}

engine::Routine BlackHoleBullet::EndAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    ReleaseAll();
    engine::Destroy(GameObject());
}

EnemyController* BlackHoleBullet::Held(std::size_t i) const {
    engine::GameObject* object = enemysInBlackHole[i].get();
    EnemyController* enemy = object ? object->GetComponent<EnemyController>() : nullptr;
    if (!enemy || enemy->isDestroy || enemy->HashID != _lives[i]) return nullptr;
    return enemy;
}

void BlackHoleBullet::OnTriggerEnter(engine::Collider* other) {
    if (!other || !dynamic_cast<engine::CapsuleCollider*>(other)) return;
    engine::GameObject* object = other->GameObject();
    if (!object->CompareTag(EnemyController::kEnemyTag)) return;  // bosses pass through
    EnemyController* enemy = object->GetComponentInParent<EnemyController>();
    if (!enemy || enemy->isDestroy || enemy->isAttract) return;
    enemysInBlackHole.emplace_back(enemy->GameObject());
    _lives.push_back(enemy->HashID);
    _mostHeld = std::max(_mostHeld, enemysInBlackHole.size());
    enemy->isAttract = true;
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
        if (EnemyController* enemy = Held(i)) {
            engine::Transform* t = enemy->Transform();
            if (auto* body = enemy->GetComponent<engine::Rigidbody>())
                body->SetPosition(centre);
            else
                t->SetPosition(centre);
            // The spin is about the world's up axis, so the tilt is kept while it turns.
            t->SetRotation(spin * t->Rotation());
            enemy->Damage(data.SkillValue * dt, true);
            if (enemy->isDestroy) continue;
            enemysInBlackHole[kept] = enemysInBlackHole[i];
            _lives[kept] = _lives[i];
            ++kept;
        }
    }
    enemysInBlackHole.resize(kept);
    _lives.resize(kept);
}

void BlackHoleBullet::ReleaseAll() {
    for (std::size_t i = 0; i < enemysInBlackHole.size(); ++i) {
        EnemyController* enemy = Held(i);
        if (!enemy) continue;
        enemy->isAttract = false;
        // Stand up again, facing where the spin left it.
        engine::Transform* t = enemy->Transform();
        t->SetRotation(glm::angleAxis(glm::radians(EnemyController::YawDegrees(t->Rotation())),
                                      glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    enemysInBlackHole.clear();
    _lives.clear();
}

void BlackHoleBullet::OnDestroy() {
    ReleaseAll();
    data = SkillData{};
}
