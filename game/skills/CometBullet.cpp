/*
 * Runs one comet from spawn to blast. Start copies the skill row out of BulletData once and
 * derives the radius from it, so the creator must fill that component before Start runs. Update
 * then only counts time until the strike.
 */
#include "game/skills/CometBullet.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "game/skills/TheBurst.h"
#include "game/skills/abstractSkill.h"

void CometBullet::OnCloned(const engine::CloneMap& map) {
    map.Remap(bulletData);
}

void CometBullet::Start() {
    if (!bulletData) bulletData = GetComponent<BulletData>();
    if (BulletData* d = bulletData.get()) data = d->data;
    _range = abstractSkill::WidenedRadius(data);
    timer = 0.0f;
    engine::Destroy(GameObject(), kLifeSeconds);
}

void CometBullet::Update() {
    const bool falling = !HasStruck();
    timer += engine::Time::DeltaTime();
    // Passes only on the frame that crosses kFallSeconds: 0.59 plus a 0.02 step gives 0.61 and
    // fires, while the next frame already begins with falling false.
    if (!falling || !HasStruck()) return;
    if (engine::GameObject* blastTemplate = burst.get()) {
        engine::GameObject* blast =
            engine::Instantiate(*blastTemplate, Transform()->Position(), glm::quat(1, 0, 0, 0), Transform());
        if (TheBurst* b = blast ? blast->GetComponent<TheBurst>() : nullptr)
            b->SetTheBurst(_range, data.SkillValue, data.SkillName);
    }
}
