#pragma once
// The hero's state in a run (one instance, PlayerManager::Instance()): hit points and their
// maximum, experience and level, the level-up routine that opens the skill choice, the effect of
// every pick-up, death and the one revive per run. ThePlayeroon is the hero's attribute set that
// the rest of the game reads; `player` is the hero's transform that enemies, items, the ground
// and the camera follow.
//
// Run lifecycle (the game manager's lists): ResetGame -> level 1, no experience, full hit
// points, revive available; StartGame -> the hall upgrades are added to the played hero's set
// and the hit points fill the new maximum; FinshGame -> damage off, the set back to the hero's
// own row, the level-up routine ended.
//
// Screens are opened by name through ScreenRegistry ("ResurrectPanel", "SkillPanel",
// "LevelUpPanel", "WhitePanel"). Vibration goes through the vibrator hook (SetVibrator: the
// platform manager's Vibrate), which logs when nobody installed one.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/UnRegisterHandle.h"
#include "engine/routine/RoutineHandle.h"
#include "game/core/GameEvent.h"
#include "game/core/RunStatistics.h"
#include "game/player/Playeroon.h"
#include "game/world/ItemsType.h"

class PlayerContrller;

class PlayerManager : public engine::Component {
  public:
    static constexpr std::int32_t kMaxLevel = 80;
    // Regeneration below this does nothing.
    static constexpr float kMinRegeneration = 0.009f;
    // Hidden damage a bomb (or a taken revive) deals to every ordinary enemy.
    static constexpr float kClearDamage = 999.0f;
    // Hits a clearing walk deals to one enemy before it passes on (an enemy that will not die
    // or will not leave the registry must not stall the walk).
    static constexpr int kMaxClearHits = 64;
    static constexpr std::int32_t kVibrateMilliseconds = 200;

    PlayerManager() = default;
    PlayerManager(const PlayerManager&) = delete;

    // The live manager, or null.
    static PlayerManager* Instance() { return _instance.get(); }

    // --- fields, in declaration order ---
    float ConstMaxHP = 100.0f;
    float MaxHP = 0.0f;
    float HitPoint = 0.0f;
    std::int32_t Level = 1;
    std::int32_t Exp = 0;
    std::int32_t LevelUpExp = 0;
    std::int32_t MaxLevel = kMaxLevel;
    std::array<std::int32_t, kMaxLevel> LevelUpExpArray{};
    // Raised when the hit points fall below 0 (the controller plays the death).
    PlayerEvent PlayerDie;
    engine::Ref<PlayerContrller> contrller;
    // Effect template shown at a level-up.
    engine::Ref<engine::GameObject> LevelUpEffect;
    std::shared_ptr<Playeroon> ThePlayeroon;
    engine::Ref<engine::Transform> player;
    bool CanResurrect = true;
    bool NotBeDamage = false;
    bool IsLeveling = false;
    float timer = 0.0f;
    bool CanContinue = false;
    float VibrateCD = 1.0f;
    bool isMagneting = false;
    // The skill manager's object, deactivated during the revive offer (found by the name
    // "SkillManager" when the scene did not set it).
    engine::Ref<engine::GameObject> SkillManagerObject;

    // --- operations ---
    // Positive heals (capped at MaxHP), negative damages (reduced by Defence); ignored while
    // NotBeDamage. Hit points at exactly 0 are still alive. `source` names what hurt the hero
    // in the run's statistics (an enemy kind's name, "Boss fireball" ...).
    void HP(float value, std::string_view source = RunStatistics::kOther);
    void UpdataMaxHP();
    void Collect(ItemsType itemType);
    void ExpUp(std::int32_t value);
    engine::Routine LevelUp();
    // Clears the field: every ordinary enemy of the registry takes hidden damage until it dies
    // (`source` gets the kills in the run's statistics).
    void DieDieDie(std::string_view source = RunStatistics::kBomb);
    void OnStartGame();
    void OnFinshGame();
    void OnResetGame();

    // Whether the revive offer is open and waiting for its ResurrectEvent.
    bool AwaitingRevive() const { return _awaitingRevive; }

    // Where vibration goes (milliseconds); null logs only.
    static void SetVibrator(std::function<void(std::int32_t)> vibrator) { Vibrator() = std::move(vibrator); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void GameInit();
    void OnResurrect(bool revive);
    void Die();
    void EndLevelUpDisplay();
    static void Vibrate(std::int32_t milliseconds);
    static std::function<void(std::int32_t)>& Vibrator();

    static inline engine::Ref<PlayerManager> _instance;

    engine::UnRegisterHandle _resurrectHandle;
    engine::RoutineHandle _levelUpRoutine;
    engine::Ref<engine::GameObject> _levelUpEffect;
    bool _awaitingRevive = false;
    bool _registered = false;
};
