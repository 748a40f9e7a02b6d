/*
 * Plays one shock centred on the hero. Start does nearly everything in one pass: it reads the row
 * from BulletData, moves to the hero, sizes the ring and spawns the blast. Update then keeps the
 * object on the hero until its timed destruction.
 */
#include "game/skills/JellyShockBullet.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "game/player/PlayerManager.h"
#include "game/skills/TheBurst.h"
#include "game/skills/abstractSkill.h"

void JellyShockBullet::OnCloned(const engine::CloneMap& map) {
    map.Remap(bulletData);
    map.Remap(Effect);
}

void JellyShockBullet::Start() {
    if (!bulletData) bulletData = GetComponent<BulletData>();
    if (BulletData* d = bulletData.get()) data = d->data;
    if (PlayerManager* manager = PlayerManager::Instance()) player = manager->player;
    // Must happen before the blast is spawned, because the blast is placed at this transform's
    // position.
    if (engine::Transform* hero = player.get()) Transform()->SetPosition(hero->Position());
    // With a range of 4.5 the ring gets scale 4.5 / 3 = 1.5 and the blast a radius of 0.75 x 4.5 =
    // 3.375.
    range = abstractSkill::WidenedRadius(data);
    if (engine::GameObject* ring = Effect.get())
        ring->Transform()->SetLocalScale(glm::vec3(range / _constRange));
    if (engine::GameObject* blastTemplate = burst.get()) {
        engine::GameObject* blast =
            engine::Instantiate(*blastTemplate, Transform()->Position(), glm::quat(1, 0, 0, 0), Transform());
        if (TheBurst* b = blast ? blast->GetComponent<TheBurst>() : nullptr)
            b->SetTheBurst(kBlastShare * range, data.SkillValue, data.SkillName);
    }
    timer = 0.0f;
    engine::Destroy(GameObject(), kLifeSeconds);
}

void JellyShockBullet::Update() {
    timer += engine::Time::DeltaTime();
    if (engine::Transform* hero = player.get()) Transform()->SetPosition(hero->Position());
}
