#pragma once
// The behaviour every boss shares, next to its EnemyController (which walks it, hurts the hero
// on contact, takes damage and destroys it at zero hit points).
//
//   entrance   for EntranceSeconds after it comes in the boss only walks (its view plays a
//              roar); then `rage` is set and its attack timers run.
//   attacks    subclasses release their templates on timers (Release), only while `rage` is set
//              and `die` is clear.
//   death      when its hit points run out its EnemyController sets `die` and destroys it;
//              the destruction runs OnDie, which asks the game manager for the Victory ending (the manager
//              keeps the first ending of a run, so a boss cleared away after a defeat changes nothing). A
//              boss destroyed with hit points left (a scene torn down mid-fight) ends nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/enemies/BossTally.h"

class BossBase : public engine::Component {
  public:
    // How long the "Attack" pose of a release shows when the boss is not also in contact.
    static constexpr float kCastPoseSeconds = 0.6f;

    BossBase() = default;
    BossBase(const BossBase& other)
        : engine::Component(other),
          die(other.die),
          rage(other.rage),
          EntranceSeconds(other.EntranceSeconds) {}

    bool die = false;   // dying: set by the EnemyController when its hit points ran out
    bool rage = false;  // in its attacking state: set at the end of the entrance
    float EntranceSeconds = 1.5f;

    virtual void OnDie();

    void Start() override;
    void OnDestroy() override;

  protected:
    // A copy of `templ` at the boss's position, unturned, under the skill manager (it stays where
    // it was released while the boss moves on). A split attack gets the boss as its parent.
    // Null without a template.
    engine::GameObject* Release(const engine::GameObject* templ);
    bool CanAttack() const { return rage && !die; }
};
