#pragma once
// The hero's skills during a run (one in the scene, object "SkillManager"; SkillManager::Instance()).
// Two libraries hold what may still be offered: entry p of the active library is the skill of
// type p, entry p of the passive library the skill of type 15 + p, first as templates, then
// as the live skill once taken; a skill at its maximum level leaves its library. Offers are
// three entries (a skill or empty); choosing one puts it into effect or raises it.
//
// The skill objects are children of this object: the player manager deactivates it while the
// revive offer is open, which stops every emitter with it.
//
//     std::vector<Skill*> offer = SkillManager::Instance()->GetRandomSkill();   // 3, null = empty
//     SkillManager::Instance()->MakeSkillEffective(offer[0]->SkillType());
//
// It also owns the list of enemies on screen (kept by the screen volume through EnemyServices),
// from which the emitters take their targets.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/data/SkillData.h"
#include "game/enemies/EnemyServices.h"
#include "game/skills/HudSkill.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillsType.h"

class SkillManager : public engine::Component {
  public:
    static constexpr std::int32_t CSKN = 4;
    static constexpr std::int32_t kFirstPassiveType = ToInt(SkillsTypes::kFirstPassive);
    static constexpr int kMaxDraws = 1000;
    enum Mode : int { kActiveMode = 0, kPassiveMode = 1 };

    SkillManager() = default;
    SkillManager(const SkillManager&) = delete;

    static SkillManager* Instance() { return _instance.get(); }

    std::vector<SkillData> skillDatas;
    std::vector<engine::Ref<Skill>> TotalSkill;  // entry t: the template of type t
    std::vector<engine::Ref<Skill>> ActiveSkillLibary;
    std::vector<engine::Ref<Skill>> PassiveSkillLibary;
    std::vector<engine::Ref<Skill>> ActiveSkill;
    std::vector<engine::Ref<Skill>> PassiveSkill;
    std::vector<engine::Ref<engine::GameObject>> SkillsInEffect;
    EnemyServices::EnemyList EnemysInScreen;
    engine::Ref<engine::Transform> FirePoint;  // unset: the screen volume follows the hero itself
    engine::Ref<engine::Transform> Screen;
    std::int32_t SETSKILL = -1;
    bool OnFirstSkill = false;

    // Exactly three entries, each a skill (template or live) or null.
    std::vector<Skill*> GetRandomSkill();
    void MakeSkillEffective(int index);
    bool IsSkillFull() const { return ActiveSkillLibary.empty() || PassiveSkillLibary.empty(); }
    // The on-screen list itself (not a copy), with at most one stale first entry dropped.
    EnemyServices::EnemyList& GetScreenEnemysList();
    Skill* GetSKillFormLibary(int mode, const std::vector<Skill*>& targetList, int& Add, int& Pdd);

    // What the HUD and the pause screen show (ui/HudSkills doors).
    const std::vector<HudSkill>& HudActive();
    const std::vector<HudSkill>& HudPassive();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void OnStartGame();
    void OnFinshGame();
    void OnResetGame();
    void OnStartEndless();
    static bool Accepts(const Skill& s, bool firstOffer, const std::vector<Skill*>& targetList);
    static void FillHud(const std::vector<engine::Ref<Skill>>& skills, std::vector<HudSkill>& out);

    static inline engine::Ref<SkillManager> _instance;
    std::vector<HudSkill> _hudActive;
    std::vector<HudSkill> _hudPassive;
    bool _subscribed = false;
};
