/*
 * Keeps the damage sphere and its visuals in step with the skill row and the hero's range. Start,
 * LevelUp and SkillRangeEvent all end in SkillRange, the one place that recomputes the radius,
 * while Update only moves the aura onto the hero.
 */
#include "game/skills/JellyAura.h"

#include "engine/core/Engine.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/PlayerManager.h"
#include "game/skills/SkillEvents.h"

void JellyAura::OnCloned(const engine::CloneMap& map) {
    abstractSkill::OnCloned(map);
    map.Remap(AuraBullet);
    map.Remap(AuraSphereCollider);
    for (engine::Ref<engine::Transform>& t : EffectTranslate) map.Remap(t);
}

void JellyAura::Start() {
    abstractSkill::Start();
    if (PlayerManager* manager = PlayerManager::Instance()) player = manager->player;
    if (!bulletData && AuraBullet) bulletData = AuraBullet->GameObject()->GetComponent<BulletData>();
    if (BulletData* d = bulletData.get()) d->data = skillData;
    // A zero radius in the table would make the effect scale divide by zero.
    _constRange = skillData.AOERadius > 0.0f ? skillData.AOERadius : 1.0f;
    // The handler captures this, so the registration is tied to the game object's destruction and
    // can't outlive the aura.
    _rangeEvent = engine::TypeEventSystem::Global().Register<SkillRangeEvent>(
        [this](const SkillRangeEvent&) { SkillRange(); });
    _rangeEvent.UnRegisterWhenGameObjectDestroyed(GameObject());
    SkillRange();
}

void JellyAura::LevelUp() {
    abstractSkill::LevelUp();
    // The base call has to come first: it refreshes skillData, which is then handed on to the
    // bullet.
    if (BulletData* d = bulletData.get()) d->data = skillData;
    SkillRange();
}

void JellyAura::SkillRange() {
    _range = WidenedRadius(skillData);
    if (engine::SphereCollider* sphere = AuraSphereCollider.get()) sphere->SetRadius(_range);
    // The divisor stays the radius of the row read in Start, even after raises. If that was 2 and
    // the widened radius is now 3, the visuals are scaled by 1.5.
    const float scale = _range / _constRange;
    for (const engine::Ref<engine::Transform>& t : EffectTranslate)
        if (engine::Transform* raw = t.get()) raw->SetLocalScale(glm::vec3(scale));
}

void JellyAura::Update() {
    engine::Transform* aura = AuraBullet ? AuraBullet.get() : Transform();
    if (engine::Transform* hero = player.get()) aura->SetPosition(hero->Position());
}
