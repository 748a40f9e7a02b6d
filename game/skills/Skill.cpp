/*
 * Manages a taken skill from its announcement to the end of the run. Start listens for the end of
 * the game, fills in the texts from the table and sends NewSkillEvent. LevelUp then moves the
 * level and the raise counter together, and the behaviours registered on that counter react.
 */
#include "game/skills/Skill.h"

#include "engine/core/Engine.h"
#include "engine/events/TypeEventSystem.h"
#include "game/core/GameManager.h"
#include "game/skills/SkillEvents.h"
#include "game/skills/SkillTable.h"
#include "game/skills/SkillsType.h"

Skill::Skill(const Skill& other)
    : engine::Component(other),
      mResLoader(other.mResLoader),
      IsActiveSkill(other.IsActiveSkill),
      SkillName(other.SkillName),
      SkillSprite(other.SkillSprite),
      SkillDescription(other.SkillDescription),
      _type(other._type),
      maxLevel(other.maxLevel),
      _level(other._level),
      _index(other._index) {}

// Type 4 at level 3 gives row 43. The level must stay below 10, or the result would run into the
// rows of the next type.
std::int32_t Skill::Index() {
    _index = _type * 10 + _level;
    return _index;
}

bool Skill::LevelUp() {
    if (_level >= maxLevel) return false;
    ++_level;
    _toBeLevel.SetValue(_toBeLevel.Value() + 1);
    return true;
}

void Skill::Start() {
    if (GameManager* game = GameManager::Instance()) {
        game->FinshGame.Add(this, &Skill::OnFinshGame);
        _subscribed = true;
    }
    // Set silently, because a notification here would make a behaviour that is already registered
    // apply a raise that never took place.
    _toBeLevel.SetValueWithoutEvent(0);
    const SkillData& row = SkillTable::Row(Index());
    SkillName = row.SkillName;
    SkillSprite = "SI" + std::to_string(_type);
    mResLoader = SkillSprite;
    SkillDescription = row.SkillDescription;
    engine::TypeEventSystem::Global().Send(NewSkillEvent{_type});
    // The copy passive goes only to level 1.
    maxLevel = _type == ToInt(SkillsType::TwinCopy) ? 1 : kDefaultMaxLevel;
}

void Skill::OnDestroy() {
    // Only a skill whose Start found a GameManager has a handler to remove, and clearing the flag
    // makes a second call harmless.
    if (!_subscribed) return;
    _subscribed = false;
    if (GameManager* game = GameManager::Instance()) game->FinshGame.Remove(this, &Skill::OnFinshGame);
}

void Skill::OnFinshGame() {
    // A victory keeps the skill for the endless horde; leaving for the hall ends it (SkillManager).
    if (GameManager* game = GameManager::Instance(); game && game->HoldsRunForEndless()) return;
    // Destroying the whole game object also takes the behaviour beside this component with it.
    engine::Destroy(GameObject());
}
