#pragma once
// The scripted headless run's world, built the same way by the scenario (RunScenario) and by a
// replay of one (ReplayPlayer): the runtime with its physics, the game scene from the shipped
// values, the revive offer as a stand-in screen (the scripted player answers it through
// PlayerActions), and the framework clock on game time, so the pool's clean-up is as
// deterministic as the rest. No host, no HTTP client, no services: the scenario never had them.
//
//     ScenarioWorld world;
//     if (!world.Build([] { /* the revive offer opened */ }, problems)) return;
//     world.GetRuntime().Step(1.0f / 60.0f);
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class PhysicsSystem;
class Runtime;
}  // namespace engine
class GameScene;

class ScenarioWorld {
  public:
    ScenarioWorld();
    ~ScenarioWorld();
    ScenarioWorld(const ScenarioWorld&) = delete;
    ScenarioWorld& operator=(const ScenarioWorld&) = delete;

    // False with the scene file's problems listed: nothing is built then. `onReviveOffer` runs
    // when the game opens the revive offer.
    bool Build(std::function<void()> onReviveOffer, std::vector<std::string>& problems);

    engine::Runtime& GetRuntime() { return *_runtime; }

  private:
    std::unique_ptr<engine::Runtime> _runtime;
    std::unique_ptr<engine::PhysicsSystem> _physics;
    std::unique_ptr<GameScene> _scene;  // ends first, while the runtime still runs
};
