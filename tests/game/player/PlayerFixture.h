#pragma once
// A run-ready world for the player tests: a fresh runtime and data folder, the shipped tables,
// the game manager and the player manager, and stand-in screens that count their openings (the
// real screens are built elsewhere; only whether the hero opened them matters here).
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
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
#include "game/player/PlayerManager.h"

namespace player_test {

class StandInPanel : public engine::UIPanel {};

class PlayerTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    PlayerTest() {
        static std::atomic<int> counter{0};
        _dataDir = std::filesystem::temp_directory_path() /
                   ("globbit-player-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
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
        PlayerManager::SetVibrator([this](std::int32_t ms) { vibrations.push_back(ms); });
        engine::Log::ResetCounters();
        runtime = std::make_unique<engine::Runtime>();
    }
    ~PlayerTest() override {
        runtime.reset();
        PlayerManager::SetVibrator(nullptr);
        ScreenRegistry::Clear();
        GameServices::Reset();
        Quorva::SingletonRegistry::ClearDestroyAll();
        SaveData::Unload();
        GetData::Reload();
        engine::SaveStore::CloseDefault();
        engine::PreferenceStore::CloseDefault();
        engine::DataPaths::SetDataDir({});
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }

    // A stand-in screen under `name`: counts openings and closings.
    void StandIn(const std::string& name) {
        ScreenRegistry::Entry entry;
        entry.open = [this, name](engine::UILevel) -> engine::UIPanel* {
            ++opened[name];
            engine::GameObject* object = engine::GameObject::Create(name);
            return object->AddComponent<StandInPanel>();
        };
        entry.close = [this, name] { ++closed[name]; };
        entry.hide = [] {};
        entry.show = [] {};
        entry.get = []() -> engine::UIPanel* { return nullptr; };
        ScreenRegistry::Add(name, std::move(entry));
    }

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

    std::unique_ptr<engine::Runtime> runtime;
    std::filesystem::path _dataDir;
    GameManager* game = nullptr;
    PlayerManager* manager = nullptr;
    std::map<std::string, int> opened;
    std::map<std::string, int> closed;
    std::vector<std::int32_t> vibrations;
};

}  // namespace player_test
