#pragma once
// A run-ready world for the enemy tests: a fresh runtime and data folder, the shipped tables,
// the game manager, the player manager with a hero at the origin, the enemy templates of the
// shipped scene values and a spawner built from them. Screens are stand-ins that count their
// openings.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/random/Random.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyCreator.h"
#include "game/enemies/EnemyServices.h"
#include "game/player/PlayerManager.h"
#include "game/scene/EnemyScene.h"
#include "tests/support/FreshInstall.h"

namespace enemies_test {

class EnemyTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    EnemyTest() {
        EnemyServices::BindEnemysInScreen(nullptr);
        PlayerManager::SetVibrator([](std::int32_t) {});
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
    }

    void StandIn(const std::string& name) { test_support::StandInScreen(name, opened); }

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

    test_support::FreshInstall install{"enemies"};  // first: it outlives the runtime
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::PhysicsSystem> physics;
    GameManager* game = nullptr;
    PlayerManager* manager = nullptr;
    engine::GameObject* hero = nullptr;
    EnemyCreator* spawner = nullptr;
    std::optional<EnemyScene::Values> values;
    std::map<std::string, int> opened;
};

}  // namespace enemies_test
