#pragma once
// Comets: every interval (CoolTime x (1 - CoolDown)) SkillAmount comets (plus the hero's copies)
// fall on the densest groups on screen. The first aims at the on-screen enemy with the most
// on-screen enemies within the comet's blast radius (AOERadius x (AttackRange + 1)); each further
// comet aims at the next densest enemy standing clear of the blasts already aimed. With nobody
// on screen the firing is skipped and the interval starts again.
//
// Cost: at most kCandidates enemies are weighed, each against the whole on-screen list, once
// per firing (a few thousand distance tests every few seconds).
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "game/enemies/EnemyServices.h"
#include "game/skills/abstractSkill.h"

class CometCreator : public abstractSkill {
  public:
    static constexpr std::size_t kCandidates = 48;

    CometCreator() = default;
    CometCreator(const CometCreator& other) : abstractSkill(other), Bullet(other.Bullet) {}

    engine::Ref<engine::GameObject> Bullet;  // the comet template
    EnemyServices::EnemyList* enemyList = nullptr;
    float TimeToFire = 0.0f;
    float timer = 10.0f;

    // Where `comets` comets aim among `positions` for a blast of `radius` (densest first; fewer
    // when the groups run out). Deterministic: candidates are taken evenly through the list.
    static std::vector<glm::vec3> DensestPoints(const std::vector<glm::vec3>& positions, float radius,
                                                int comets);

    void Start() override;
    void Update() override;

  private:
    std::vector<glm::vec3> _positions;  // reused every firing
};
