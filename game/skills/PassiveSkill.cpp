/*
 * Turns passive skills into changes of the hero's attributes. Start subscribes to the sibling
 * Skill's raise counter and applies the first step itself; later raises arrive through that
 * subscription, and both go through LevelUp to ApplyStep. The attributes are shared with the other
 * skills, and nothing here takes a step back when the component is destroyed.
 */
#include "game/skills/PassiveSkill.h"

#include "engine/core/CloneMap.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "game/player/PlayerManager.h"
#include "game/skills/SkillEvents.h"
#include "game/skills/SkillTable.h"
#include "game/skills/SkillsType.h"

bool PassiveSkill::ApplyStep(std::int32_t type) {
    PlayerManager* player = PlayerManager::Instance();
    Playeroon* p = player ? player->ThePlayeroon.get() : nullptr;
    if (!p) {
        engine::Log::WarningHere("no hero attributes to raise");
        return false;
    }
    // Steps add up rather than compound: three of Power raise Attack by 0.3. A type without a case
    // changes nothing and returns false.
    switch (ToSkillsType(type)) {
        case SkillsType::Power:
            p->Attack += 0.1f;
            return true;
        case SkillsType::Armor:
            p->Defence += 0.05f;
            return true;
        case SkillsType::Swift:
            p->Speed += 0.1f;
            return true;
        case SkillsType::Vitality:
            p->HitPoint += 0.1f;
            // Follows the change to HitPoint, so the refresh sees the new value.
            player->UpdataMaxHP();
            return true;
        case SkillsType::TwinCopy:
            p->SkillCpoies += 1.0f;
            engine::TypeEventSystem::Global().Send(SkillCopyEvent{});
            return true;
        case SkillsType::Regeneration:
            p->Regeneration += 0.01f;
            return true;
        case SkillsType::Magnet:
            p->CollectRange += 0.5f;
            return true;
        case SkillsType::WideArea:
            p->AttackRange += 0.05f;
            // Sent after the attribute has changed, because listeners such as JellyAura recompute
            // their radius when the event arrives.
            engine::TypeEventSystem::Global().Send(SkillRangeEvent{});
            return true;
        case SkillsType::Haste:
            p->CoolDown += 0.04f;
            return true;
        default:
            return false;
    }
}

void PassiveSkill::OnCloned(const engine::CloneMap& map) {
    map.Remap(skill);
}

void PassiveSkill::Start() {
    if (!skill) skill = GetComponent<Skill>();
    Skill* s = skill.get();
    if (!s) return;
    _level = s->ToBeLevel().Register([this](const std::int32_t&) { LevelUp(); });
    _level.UnRegisterWhenGameObjectDestroyed(GameObject());
    // Applies the step for taking the skill, which no raise announces. Calling Start's body twice
    // would add that step twice.
    LevelUp();
}

void PassiveSkill::LevelUp() {
    Skill* s = skill.get();
    if (!s) return;
    // Index works out the row from the current level, so the kept row matches the raise that has
    // just happened.
    skillData = SkillTable::Row(s->Index());
    ApplyStep(s->SkillType());
}

void PassiveSkill::OnDestroy() {
    _level.UnRegister();
    skillData = SkillData{};
}
