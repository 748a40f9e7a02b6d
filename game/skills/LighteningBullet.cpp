/*
 * Performs a single strike entirely in Start: it reads the row from BulletData, scales itself,
 * spawns the blast and schedules its own removal.
 */
#include "game/skills/LighteningBullet.h"

#include "engine/core/Engine.h"
#include "game/skills/TheBurst.h"

void LighteningBullet::OnCloned(const engine::CloneMap& map) {
    map.Remap(bulletData);
}

void LighteningBullet::Start() {
    if (!bulletData) bulletData = GetComponent<BulletData>();
    if (BulletData* d = bulletData.get()) data = d->data;
    // Multiplies the scale the template already has: an AOERadius of 2 leaves it unchanged, and 3
    // makes it 1.5 times as large.
    Transform()->SetLocalScale(Transform()->LocalScale() * (data.AOERadius * 0.5f));
    if (engine::GameObject* blastTemplate = burst.get()) {
        engine::GameObject* blast =
            engine::Instantiate(*blastTemplate, Transform()->Position(), glm::quat(1, 0, 0, 0), Transform());
        if (TheBurst* b = blast ? blast->GetComponent<TheBurst>() : nullptr)
            b->SetTheBurst(data.AOERadius, data.SkillValue, data.SkillName);
    }
    engine::Destroy(GameObject(), kLifeSeconds);
}
