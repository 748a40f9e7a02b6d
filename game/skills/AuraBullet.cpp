/*
 * Trigger contacts keep a list of the enemy objects in reach, and Update works through that list
 * on a timer. Entering and leaving only edit the list; the damage is dealt in Update, which then
 * drops the entries whose enemy is gone or dead. Start empties both list and timer, so a clone
 * gathers its own contacts.
 */
#include "game/skills/AuraBullet.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "game/enemies/EnemyController.h"
#include "game/skills/EnemyBody.h"

void AuraBullet::OnCloned(const engine::CloneMap& map) {
    map.Remap(bulletData);
}

void AuraBullet::Start() {
    // A reference that is already set is kept; the lookup on the own object is the fallback.
    if (!bulletData) bulletData = GetComponent<BulletData>();
    EnemysInAura.clear();
    timer = 0.0f;
}

void AuraBullet::OnTriggerEnter(engine::Collider* other) {
    if (EnemyController* enemy = EnemyBody::Of(other)) EnemysInAura.emplace_back(enemy->GameObject());
}

void AuraBullet::OnTriggerExit(engine::Collider* other) {
    EnemyController* enemy = EnemyBody::Of(other);
    if (!enemy) return;
    engine::GameObject* object = enemy->GameObject();
    // The pointers are compared, not followed. An enemy already dropped after a tick is simply not
    // found.
    auto it = std::find_if(
        EnemysInAura.begin(), EnemysInAura.end(),
        [object](const engine::Ref<engine::GameObject>& e) { return e.RawUnchecked() == object; });
    if (it != EnemysInAura.end()) EnemysInAura.erase(it);
}

void AuraBullet::Update() {
    timer += engine::Time::DeltaTime();
    // At the default 0.5 and frames of 0.2 s the tick comes on the third frame, at 0.6.
    if (timer <= DamageFrequency) return;
    timer = 0.0f;
    if (EnemysInAura.empty()) return;
    // A SkillValue of 10 gives 5 damage a tick at the default 0.5; without a row it is 0.
    const float value = bulletData ? bulletData->data.SkillValue : 0.0f;
    const std::string_view source = bulletData ? std::string_view(bulletData->data.SkillName.str())
                                               : std::string_view(RunStatistics::kOther);
    for (const engine::Ref<engine::GameObject>& e : EnemysInAura)
        if (engine::GameObject* object = e.get())
            if (EnemyController* enemy = object->GetComponent<EnemyController>())
                enemy->Damage(DamageFrequency * value, true, source);
    // The dead go back to the pool: they leave the aura now, not when their contact ends.
    EnemysInAura.erase(std::remove_if(EnemysInAura.begin(), EnemysInAura.end(),
                                      [](const engine::Ref<engine::GameObject>& e) {
                                          engine::GameObject* object = e.get();
                                          EnemyController* enemy =
                                              object ? object->GetComponent<EnemyController>() : nullptr;
                                          return !enemy || enemy->isDestroy;
                                      }),
                       EnemysInAura.end());
}
