/*
 * Keeps an emitter supplied with its current skill row: Start fetches it once and subscribes to
 * the level, and every level change fetches it again by the skill's index. The static helpers
 * combine a row with the player's attributes, which count as zero when there is no player manager
 * or attribute object.
 */
#include "game/skills/abstractSkill.h"

#include "engine/core/CloneMap.h"
#include "game/player/PlayerManager.h"
#include "game/skills/SkillTable.h"

namespace {
const Playeroon* Attributes() {
    PlayerManager* player = PlayerManager::Instance();
    return player ? player->ThePlayeroon.get() : nullptr;
}
}  // namespace

float abstractSkill::Interval(const SkillData& row) {
    const Playeroon* p = Attributes();
    // A CoolTime of 2 with a CoolDown of 0.25 gives 1.5.
    return row.CoolTime * (1.0f - (p ? p->CoolDown : 0.0f));
}

int abstractSkill::Copies() {
    const Playeroon* p = Attributes();
    return static_cast<int>((p ? p->SkillCpoies : 0.0f) + 0.1f);
}

float abstractSkill::WidenedRadius(const SkillData& row) {
    const Playeroon* p = Attributes();
    return row.AOERadius * ((p ? p->AttackRange : 0.0f) + 1.0f);
}

void abstractSkill::OnCloned(const engine::CloneMap& map) {
    map.Remap(skill);
    map.Remap(bulletData);
}

void abstractSkill::Start() {
    if (!skill) skill = GetComponent<Skill>();
    Skill* s = skill.get();
    if (!s) return;
    _level = s->ToBeLevel().Register([this](const std::int32_t&) { LevelUp(); });
    _level.UnRegisterWhenGameObjectDestroyed(GameObject());
    skillData = SkillTable::Row(s->Index());
}

void abstractSkill::LevelUp() {
    if (Skill* s = skill.get()) skillData = SkillTable::Row(s->Index());
}

void abstractSkill::OnDestroy() {
    // The level callback goes first, so that a later level change cannot refill the row cleared
    // below.
    _level.UnRegister();
    skillData = SkillData{};
    bulletData = nullptr;
}
