#pragma once
// A run-ready world for the enemy tests: a fresh runtime and data folder, the shipped tables,
// the game manager, the player manager with a hero at the origin, the enemy templates of the
// shipped scene values and a spawner built from them. Screens are stand-ins that count their
// openings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/random/Random.h"
#include "engine/store/DataPaths.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/UIPanel.h"
#include "framework/SingletonRegistry.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"
#include "game/core/SaveData.h"
#include "game/core/ScreenRegistry.h"
#include "game/data/GetData.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyCreator.h"
#include "game/enemies/EnemyServices.h"
#include "game/player/PlayerManager.h"
#include "game/scene/EnemyScene.h"

namespace enemies_test {

class StandInPanel : public engine::UIPanel {};

class EnemyTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    EnemyTest() {
        static std::atomic<int> counter{0};
        _dataDir = std::filesystem::temp_directory_path() /
                   ("globbit-enemies-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_dataDir);
        std::filesystem::create_directories(_dataDir);
        engine::SaveStore::CloseDefault();
        engine::PreferenceStore::CloseDefault();
        engine::DataPaths::SetDataDir(_dataDir);
        SaveData::Unload();
        GetData::Reload();
        Quorva::SingletonRegistry::ClearDestroyAll();
        ScreenRegistry::Clear();
        GameServices::Reset();
        EnemyServices::BindEnemysInScreen(nullptr);
        PlayerManager::SetVibrator([](std::int32_t) {});
        engine::Log::ResetCounters();
        engine::Random::Seed(7);
        runtime = std::make_unique<engine::Runtime>();
        physics = std::make_unique<engine::PhysicsSystem>(*runtime);
        StandIn("BossPanel");
    }
    ~EnemyTest() override {
        physics.reset();
        runtime.reset();
        EnemyServices::BindEnemysInScreen(nullptr);
        PlayerManager::SetVibrator(nullptr);
        ScreenRegistry::Clear();
        GameServices::Reset();
        Quorva::SingletonRegistry::ClearDestroyAll();
        SaveData::Unload();
        engine::SaveStore::CloseDefault();
        engine::PreferenceStore::CloseDefault();
        engine::DataPaths::SetDataDir({});
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }

    void StandIn(const std::string& name) {
        ScreenRegistry::Entry entry;
        entry.open = [this, name](engine::UILevel) -> engine::UIPanel* {
            ++opened[name];
            return engine::GameObject::Create(name)->AddComponent<StandInPanel>();
        };
        entry.close = [] {};
        entry.hide = [] {};
        entry.show = [] {};
        entry.get = []() -> engine::UIPanel* { return nullptr; };
        ScreenRegistry::Add(name, std::move(entry));
    }

    // The game manager and the player manager (hero at the origin), their first frame run; then
    // the enemy templates and the spawner.
    void MakeWorld(bool withSpawner = true) {
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        hero = engine::GameObject::Create("Player");
        manager = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        manager->player = hero->Transform();
        manager->ThePlayeroon = Playeroon::Create();
        Step();
        std::vector<std::string> problems;
        values = EnemyScene::LoadValues(problems);
        ASSERT_TRUE(values) << (problems.empty() ? "" : problems.front());
        ASSERT_NE(EnemyCreator::CrowdForEnemies(values->CrowdFile), nullptr);
        EnemyScene::BuildTemplates(*values);
        if (withSpawner) {
            spawner = EnemyScene::Build(*values);
            Step();
        }
    }

    // A run in play: the hero has its hit points and takes damage.
    void StartRun() { game->OnStartButtonDown(); }

    // An ordinary enemy of `type` at `position`, facing +z, not yet started.
    EnemyController* MakeEnemy(EnemyType type, glm::vec3 position) {
        const std::string name = "Enemies/" + std::string(EnemyTypeName(type));
        engine::GameObject* copy =
            engine::TemplateLibrary::Current().Instantiate(name, position, glm::quat(1, 0, 0, 0));
        game->AddEnemy(copy);
        return copy->GetComponent<EnemyController>();
    }

    void Step(int frames = 1) { runtime->Run(frames, kFrame); }
    void Seconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::PhysicsSystem> physics;
    std::filesystem::path _dataDir;
    GameManager* game = nullptr;
    PlayerManager* manager = nullptr;
    engine::GameObject* hero = nullptr;
    EnemyCreator* spawner = nullptr;
    std::optional<EnemyScene::Values> values;
    std::map<std::string, int> opened;
};

}  // namespace enemies_test
