#include "game/scene/ScenarioWorld.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/time/Time.h"
#include "engine/ui/UIPanel.h"
#include "framework/TimeManager.h"
#include "game/core/ScreenRegistry.h"
#include "game/scene/GameScene.h"

namespace {

class StandInScreen : public engine::UIPanel {};

// A screen that is only recorded: `onOpen` runs when the game opens it. Registered before the
// scene, whose own screens leave a name already taken alone.
void StandIn(const std::string& name, std::function<void()> onOpen) {
    ScreenRegistry::Entry entry;
    entry.open = [name, onOpen](engine::UILevel) -> engine::UIPanel* {
        if (onOpen) onOpen();
        return engine::GameObject::Create(name)->AddComponent<StandInScreen>();
    };
    // Nothing tracks the panel after open: get stays null and isShowing false even once the
    // callback has run.
    entry.close = [] {};
    entry.hide = [] {};
    entry.show = [] {};
    entry.get = []() -> engine::UIPanel* { return nullptr; };
    entry.isShowing = [] { return false; };
    ScreenRegistry::Add(name, std::move(entry));
}

}  // namespace

ScenarioWorld::ScenarioWorld() = default;

ScenarioWorld::~ScenarioWorld() {
    _scene.reset();
    // Without a runtime, Build never got as far as the clock, so it is left alone.
    if (_runtime)
        if (Quorva::TimeManager* clock = Quorva::TimeManager::Instance()) clock->SetClock({});
    _physics.reset();
    _runtime.reset();
}

bool ScenarioWorld::Build(std::function<void()> onReviveOffer, std::vector<std::string>& problems) {
    engine::Time::SetTimeScale(1.0f);
    StandIn("ResurrectPanel", std::move(onReviveOffer));
    _runtime = std::make_unique<engine::Runtime>();
    _physics = std::make_unique<engine::PhysicsSystem>(*_runtime);
    _scene = std::make_unique<GameScene>();
    if (!_scene->LoadValues(problems)) return false;
    _scene->Build({});
    // The pool's ages follow game time, not the wall clock.
    Quorva::TimeManager::Instance()->SetClock([] {
        // At 2.5 s of unscaled time the clock reads 1,700,000,002.5 s after the epoch, whatever
        // the machine's date.
        return std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)) +
               std::chrono::duration_cast<std::chrono::system_clock::duration>(
                   std::chrono::duration<double>(engine::Time::UnscaledTime()));
    });
    return true;
}
