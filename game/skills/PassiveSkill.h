#pragma once
// A passive skill: every application adds a fixed step to one of the hero's attributes (one when
// taken, one per raise). The steps are the game's own, not the table's; the row is only kept.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/UnRegisterHandle.h"
#include "game/data/SkillData.h"
#include "game/skills/Skill.h"

class PassiveSkill : public engine::Component {
  public:
    PassiveSkill() = default;
    PassiveSkill(const PassiveSkill& other) : engine::Component(other), skill(other.skill) {}

    engine::Ref<Skill> skill;
    SkillData skillData;

    // Applies the step of `type` to the hero's attributes; false for a type with no step.
    static bool ApplyStep(std::int32_t type);

    void Start() override;
    virtual void LevelUp();
    void OnDestroy() override;
    void OnCloned(const engine::CloneMap& map) override;

  private:
    engine::UnRegisterHandle _level;
};
