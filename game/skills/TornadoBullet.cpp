/*
 * Moves a tornado straight along its forward direction and, on contact, damages an enemy and
 * pushes it away from the hero. Start copies the skill row once, so the damage stays fixed for the
 * tornado's life.
 */
#include "game/skills/TornadoBullet.h"

#include <glm/geometric.hpp>

#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/time/Time.h"
#include "game/enemies/EnemyController.h"
#include "game/player/PlayerManager.h"

void TornadoBullet::OnCloned(const engine::CloneMap& map) {
    map.Remap(bulletData);
}

EnemyController* TornadoBullet::Touched(engine::Collider* other) {
    if (!other || other->Kind() != engine::ColliderKind::Capsule) return nullptr;
    engine::GameObject* object = other->GameObject();
    if (!object->CompareTag(EnemyController::kEnemyTag) && !object->CompareTag(EnemyController::kBossTag))
        return nullptr;
    // Searches upwards as well, so the capsule may sit on a child of the enemy's object.
    return object->GetComponentInParent<EnemyController>();
}

void TornadoBullet::Start() {
    if (!bulletData) bulletData = GetComponent<BulletData>();
    if (BulletData* d = bulletData.get()) data = d->data;
    _damage = data.SkillValue;
    if (PlayerManager* player = PlayerManager::Instance()) _playerTransform = player->player;
    engine::Destroy(GameObject(), kLifeSeconds);
}

void TornadoBullet::Update() {
    Transform()->Translate(Transform()->Forward() * (_speed * engine::Time::DeltaTime()),
                           engine::Space::World);
}

void TornadoBullet::OnTriggerEnter(engine::Collider* other) {
    EnemyController* enemy = Touched(other);
    if (!enemy || enemy->isDestroy) return;
    enemy->Damage(_damage, true, data.SkillName.str());
    // isDestroy is read again because the damage just dealt may have finished the enemy.
    if (enemy->isAttract || enemy->isDestroy) return;
    const engine::Transform* hero = _playerTransform.get();
    glm::vec3 away = enemy->Transform()->Position() - (hero ? hero->Position() : Transform()->Position());
    away.y = 0.0f;
    const float length = glm::length(away);
    // An enemy right on the centre gives no direction, and dividing by such a length would blow
    // up. Otherwise an offset of (3, 0, 4) has length 5 and becomes a push of (9, 0, 12).
    if (length < 1e-4f) return;
    enemy->KnockBack(away / length * _repelPower);
}
