/*
 * A collision makes a blast from the template, hands it the bullet's figures, shows the hit effect
 * and destroys the bullet.
 */
#include "game/skills/BurstBallBullet.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "game/skills/TheBurst.h"

void BurstBallBullet::OnCloned(const engine::CloneMap& map) {
    abstractBullet::OnCloned(map);
    // The clone must use its own effect point, not the original's; burst is a template and is not
    // remapped here.
    map.Remap(EffectPoint);
}

void BurstBallBullet::OnCollisionEnter(const engine::Collision& /*collision*/) {
    if (GameObject()->IsDestroying()) return;  // one blast per bullet
    if (engine::GameObject* blastTemplate = burst.get()) {
        engine::GameObject* blast = engine::Instantiate(*blastTemplate, Transform()->Position(),
                                                        glm::quat(1, 0, 0, 0), Transform()->Parent());
        if (TheBurst* b = blast ? blast->GetComponent<TheBurst>() : nullptr)
            b->SetTheBurst(data.AOERadius, data.SkillValue, data.SkillName);
    }
    // Without an EffectPoint the bullet's own transform serves.
    EffectOnHit(EffectPoint ? EffectPoint.get() : Transform());
    engine::Destroy(GameObject());
}
