/*
 * Drives a meteorite whose trigger sphere does the damage itself, with no separate blast object.
 * Start sizes the sphere and switches it off, Update switches it on when the fall ends, and
 * OnTriggerEnter turns contacts into damage.
 */
#include "game/skills/MeteoriteBullet.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/physics/SphereCollider.h"
#include "engine/time/Time.h"
#include "game/enemies/EnemyController.h"
#include "game/skills/EnemyBody.h"
#include "game/skills/abstractSkill.h"

void MeteoriteBullet::OnCloned(const engine::CloneMap& map) {
    map.Remap(bulletData);
    map.Remap(mCollider);
}

void MeteoriteBullet::Start() {
    if (!bulletData) bulletData = GetComponent<BulletData>();
    if (!mCollider) mCollider = GetComponent<engine::SphereCollider>();
    if (BulletData* d = bulletData.get()) data = d->data;
    damage = data.SkillValue;
    _range = abstractSkill::WidenedRadius(data);
    if (engine::SphereCollider* sphere = mCollider.get()) {
        // The radius is set while falling, so the sphere already has its full size when it is
        // enabled.
        sphere->SetRadius(_range);
        sphere->SetEnabled(false);
    }
    timer = 0.0f;
    engine::Destroy(GameObject(), kLifeSeconds);
}

void MeteoriteBullet::Update() {
    const bool wasFalling = !HasStruck();
    timer += engine::Time::DeltaTime();
    // True on one frame only, when the timer passes 0.8, so the sphere is enabled a single time.
    if (wasFalling && HasStruck())
        if (engine::SphereCollider* sphere = mCollider.get()) sphere->SetEnabled(true);
}

void MeteoriteBullet::OnTriggerEnter(engine::Collider* other) {
    // A second guard beside the disabled sphere: a contact reported during the fall does no
    // damage.
    if (!HasStruck()) return;
    if (EnemyController* enemy = EnemyBody::Of(other)) enemy->Damage(damage, true, data.SkillName.str());
}
