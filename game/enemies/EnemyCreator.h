#pragma once
// Brings enemies into a run. Two kinds of routine: the main stream adds one enemy of a random
// unlocked kind every TimeToCreate seconds while fewer than 200 enemies are live, and each rise
// of the difficulty level starts a burst that pours gameLevel x 30 + 200 enemies of the newest
// kind in at 0.43 x TimeToCreate, ignoring the cap (bursts can overlap). Past 0.99 of the
// chapter's progress the boss comes in once and the main stream ends.
//
// The endless horde (after a victory, GameManager::ContinueEndless) replaces both: every
// Endless.Tick seconds it tops the live count up towards its cap, at most a fortieth of the cap
// at a time, with kinds of every level. The cap starts at the main stream's 200 and grows by
// Endless.CapGrowth every Endless.StepSeconds up to EndlessCapLimit (Endless.CapLimit, 10,000);
// each step also adds Endless.StrengthStep to the hit points and attack of the enemies it brings.
// The figures come from the scene values file (EndlessHordeFigures).
//
// The horde's crowd rule: while the horde runs (HordeSoftCrowd, on by default), the enemies' layer
// is the physics world's crowd layer, so enemies push each other apart by a soft pass on a grid
// instead of the contact solver; the hero, the skills' projectiles, triggers and queries still
// meet every enemy as before. The rule ends with the run. The chapter itself never uses it.
//
// The horde's far crowd: while the horde runs (HordeFarCrowd, on by default), its enemies outside
// a near zone around the hero (the screen and every skill's reach, with a margin; FarCrowd) are
// rows of the game manager's FarEnemies, not scene objects. New horde enemies born outside it
// start far; every physics step the rows walk, and the ones that came inside it become real
// enemies from the pool (same kind, hit points, attack, place and facing) right after a border
// pass, which pushes the rows apart from each other and out of the real ones at the border (a
// row on screen becomes real at once); in that pass the real enemies beyond a wider zone that
// neither attack nor are held go far. Bosses never go far.
//
// Spawn points lie on a flattened ring around the hero (24 to 26 units along the ground's depth
// axis, 0.8 times that across). Enemies come from the object pool when one of their kind waits
// there; only an empty pool makes a new copy.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "game/enemies/EndlessHordeFigures.h"
#include "game/enemies/EnemyType.h"
#include "game/enemies/FarCrowd.h"

namespace engine {
class CrowdRenderer;
}
class EnemyController;
class GameManager;

class EnemyCreator : public engine::Component {
  public:
    static constexpr std::int32_t kMainStreamCap = 200;
    static constexpr float kFirstInterval = 0.5f;
    static constexpr float kLevelUpFactor = 0.88f;
    static constexpr float kBurstIntervalFactor = 0.43f;
    static constexpr float kBossProgress = 0.99f;

    EnemyCreator() = default;
    EnemyCreator(const EnemyCreator& other);

    // Enemy templates by difficulty level (six), boss templates by chapter mod 5 (five).
    std::vector<engine::Ref<engine::GameObject>> Enemy;
    std::vector<engine::Ref<engine::GameObject>> Boss;
    float TimeToCreate = kFirstInterval;
    engine::Ref<engine::Transform> player;
    std::int32_t gameLevel = 0;
    bool isBossAlive = false;

    // Where LoadAB finds the baked crowd animation (a path under the packaged assets). The scene
    // sets it; empty keeps the crowd renderer as it is.
    std::string CrowdFilePath;

    // What this spawner has brought in so far (reports and tests).
    std::array<std::int32_t, 6> CreatedByTemplate{};
    std::int32_t BossesCreated = 0;
    // The live count right after a main-stream addition, at its highest.
    std::int32_t MainStreamPeak = 0;

    // The endless horde: its figures, its cap now (0 outside it), its step, and the highest cap
    // it may reach (the figures' CapLimit when the scene is built; benchmarks and --endless-horde
    // set it past or below the game's 10,000).
    EndlessHordeFigures Endless;
    std::int32_t EndlessCap = 0;
    std::int32_t EndlessStep = 0;
    std::int32_t EndlessCapLimit = EndlessHordeFigures{}.CapLimit;
    // The horde's crowd rule (see above); tests and benchmarks may turn it off.
    bool HordeSoftCrowd = true;
    // Whether the rule is in force now.
    bool HordeCrowdRuleOn() const { return _hordeCrowdLayer >= 0; }
    // The horde's far crowd (see above); tests and benchmarks may turn it off.
    bool HordeFarCrowd = true;
    // Whether the far crowd is in force now (from the horde's start to the run's end).
    bool FarCrowdOn() const { return _farCrowdOn; }
    // The far crowd's border pass (real ones going far, the rows pushed apart) every this many
    // physics steps: the rows are off screen, so a coarser rate only shows as a little more
    // overlap among them, which the real crowd's pass takes out where they become real.
    std::int32_t FarPassEvery = 2;
    // The hit point and attack factor of the enemies brought in now (1 outside the horde).
    float EndlessStrength() const;
    // The cap of step `step`: 200 x CapGrowth^step, at most EndlessCapLimit.
    std::int32_t EndlessCapAt(std::int32_t step) const;

    // One enemy of template `_type` (index into Enemy); null on a bad index, and when the far
    // crowd is on and it is born outside the near zone (it then joins the far crowd).
    engine::GameObject* CreateEnemy(int _type);
    engine::GameObject* CreateBoss();
    glm::vec3 TargetPosion() const;
    engine::Routine MainCreator();
    engine::Routine TargetedCreator();
    engine::Routine EndlessCreator();
    // Loads the baked crowd animation into the crowd renderer and hands its prototype to the
    // templates' bodies and attachments.
    void LoadAB();
    // The crowd renderer the enemies play on: the main one (the desktop renderer's), else one
    // that lives for the whole program so a headless run has the same animation state. Loads
    // `bakeFile` (a packaged asset path) into it when nothing is loaded yet; null when that
    // fails.
    static engine::CrowdRenderer* CrowdForEnemies(const std::string& bakeFile);
    // Points every crowd part of `templ` at that renderer and its bake; false without one.
    static bool PlayOnCrowd(engine::GameObject& templ, const std::string& bakeFile);
    void OnStartGame();
    void OnFinshGame();
    void OnGameLevelUp(std::int32_t level);
    void OnGMCreateEnemy();
    void OnStartEndless();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    void StartHordeCrowdRule();
    void EndHordeCrowdRule();
    // An enemy of template `templ` at `at`, from the pool or a new copy, facing `facing` (null:
    // a pooled one faces +z, a new one the hero); not yet listed.
    engine::GameObject* Place(const engine::GameObject& templ, const EnemyController& kind, glm::vec3 at,
                              const glm::quat* facing);
    // A far row for a new enemy of template `type` at `at`, facing the hero.
    FarCrowd::Enemy FarRowFor(int type, const EnemyController& kind, glm::vec3 at) const;
    // One physics step of the far crowd around the hero at `hero`.
    void StepFarCrowd(GameManager& game, glm::vec3 hero, float dt);
    // Row `row` becomes a real enemy (and leaves the crowd); false, and nothing changes, without one.
    bool MakeReal(GameManager& game, std::size_t row);
    // A real enemy becomes a far row and goes back to the pool.
    void MakeFar(GameManager& game, engine::GameObject& enemy, EnemyController& controller);
    // The template whose enemies are of `type`, -1: none.
    int TemplateOf(EnemyType type) const;
    float TemplateRadius(int type) const;

    bool _subscribed = false;
    int _hordeCrowdLayer = -1;  // the layer this spawner made the crowd layer, -1: none
    bool _farCrowdOn = false;
    std::int32_t _farSteps = 0;
    float _fixedRadius = 0.5f;  // a real enemy's circle in the far crowd's pass: the widest kind's
    // The border pass's working lists, kept so a step allocates nothing once grown.
    std::vector<FarCrowd::Fixed> _fixed;
    std::vector<std::pair<engine::GameObject*, EnemyController*>> _goingFar;
};
