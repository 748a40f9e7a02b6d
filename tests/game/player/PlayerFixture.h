#pragma once
// A run-ready world for the player tests: a fresh runtime and data folder, the shipped tables,
// the game manager and the player manager, and stand-in screens that count their openings (the
// real screens are built elsewhere; only whether the hero opened them matters here).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerManager.h"
#include "tests/support/FreshInstall.h"

namespace player_test {

class PlayerTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    PlayerTest() {
        PlayerManager::SetVibrator([this](std::int32_t ms) { vibrations.push_back(ms); });
        runtime = std::make_unique<engine::Runtime>();
    }
    ~PlayerTest() override {
        runtime.reset();
        PlayerManager::SetVibrator(nullptr);
    }

    // A stand-in screen under `name`: counts openings and closings.
    void StandIn(const std::string& name) { test_support::StandInScreen(name, opened, &closed); }

    // The game manager and the player manager, started (their first frame has run).
    void MakeCore() {
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::GameObject* hero = engine::GameObject::Create("Player");
        manager = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        manager->player = hero->Transform();
        manager->ThePlayeroon = Playeroon::Create();
        Step();
    }

    // A run in play with full hit points from ConstMaxHP x (1 + hit point attribute).
    void StartRun(float constMaxHP = 100.0f) {
        manager->ConstMaxHP = constMaxHP;
        game->OnStartButtonDown();
    }

    void Step(int frames = 1) { runtime->Run(frames, kFrame); }
    // Whole seconds of game time at 60 frames per second.
    void Seconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    test_support::FreshInstall install{"player"};  // first: it outlives the runtime
    std::unique_ptr<engine::Runtime> runtime;
    GameManager* game = nullptr;
    PlayerManager* manager = nullptr;
    std::map<std::string, int> opened;
    std::map<std::string, int> closed;
    std::vector<std::int32_t> vibrations;
};

}  // namespace player_test
