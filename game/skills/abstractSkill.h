#pragma once
// Base of the active skill behaviours (the emitters): follows the skill's level and keeps the
// current row of the skill table. Subclasses extend Start (call this one first) and LevelUp.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/UnRegisterHandle.h"
#include "game/data/BulletData.h"
#include "game/data/SkillData.h"
#include "game/skills/Skill.h"

class abstractSkill : public engine::Component {
  public:
    engine::Ref<Skill> skill;            // the Skill on the same object
    SkillData skillData;                 // the current row
    engine::Ref<BulletData> bulletData;  // filled by the emitters that keep one

    // The derived values every emitter shares.
    // CoolTime x (1 - CoolDown).
    static float Interval(const SkillData& row);
    // The integer part of SkillCpoies + 0.1 (so 0.95 gives 1 and 0.85 gives 0).
    static int Copies();
    // AOERadius x (AttackRange + 1).
    static float WidenedRadius(const SkillData& row);

    void Start() override;
    virtual void LevelUp();
    void OnDestroy() override;
    void OnCloned(const engine::CloneMap& map) override;

  protected:
    abstractSkill() = default;
    abstractSkill(const abstractSkill& other)
        : engine::Component(other), skill(other.skill), bulletData(other.bulletData) {}

  private:
    engine::UnRegisterHandle _level;
};
