#pragma once
// A clean world for game-core tests: a fresh Runtime, private save and preference stores,
// SaveData and the Globbit container unloaded, the core's doors and screens unset, every
// framework singleton back to its start, the program-wide run values (RunResets: the random
// source at its start seed, the run's tallies) as in a fresh process, log counters at zero and
// the clock running. A test then plays the same in a row with others as alone.
//
// Screens are recorded instead of built: Screen("StartPanel") registers a screen whose
// open / hide / show / close calls are appended to `screenCalls` ("open StartPanel 0").
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/RunResets.h"
#include "engine/log/Log.h"
#include "engine/store/DataPaths.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"
#include "framework/SingletonRegistry.h"
#include "game/core/GameReports.h"
#include "game/core/GameServices.h"
#include "game/core/Globbit.h"
#include "game/core/SaveData.h"
#include "game/core/ScreenRegistry.h"
#include "game/core/ThrowAwayData.h"

namespace core_test {

struct Report {
    std::string name, param;
    nlohmann::ordered_json ext;
};

class GameCoreTest : public ::testing::Test {
  protected:
    GameCoreTest() : _data("core"), dataDir(_data.Folder()) {
        Globbit::ResetInterface();
        Quorva::SingletonRegistry::ClearDestroyAll();
        GameServices::Reset();
        ScreenRegistry::Clear();
        engine::RunResets::ResetAll();
        GameReports::SetSink(
            [this](const std::string& name, const std::string& param, const nlohmann::ordered_json& ext) {
                reports.push_back({name, param, ext});
            });
        engine::Time::SetTimeScale(1.0f);
        engine::Log::ResetCounters();
    }
    ~GameCoreTest() override {
        GameReports::SetSink(nullptr);
        GameServices::Reset();
        ScreenRegistry::Clear();
        Quorva::SingletonRegistry::ClearDestroyAll();
        Globbit::ResetInterface();
        engine::Time::SetTimeScale(1.0f);
    }

    // Points the stores at `dir` and forgets everything loaded from the old ones.
    static void UseDataDir(const std::filesystem::path& dir) {
        Globbit::ResetInterface();
        SaveData::Unload();
        engine::SaveStore::CloseDefault();
        engine::PreferenceStore::CloseDefault();
        engine::DataPaths::SetDataDir(dir);
    }
    // What a restart of the program does to the saved state: everything is read afresh.
    static void Restart() {
        Globbit::ResetInterface();
        SaveData::Unload();
        engine::SaveStore::CloseDefault();
    }

    static engine::SaveStore& Store() { return engine::SaveStore::Default(); }

    void Screen(const std::string& name, std::function<void()> onOpen = nullptr) {
        ScreenRegistry::Entry entry;
        entry.open = [this, name, onOpen](engine::UILevel level) -> engine::UIPanel* {
            if (onOpen) onOpen();
            screenCalls.push_back("open " + name + " " + std::to_string(static_cast<int>(level)));
            showing[name] = true;
            return nullptr;
        };
        entry.close = [this, name] {
            screenCalls.push_back("close " + name);
            showing[name] = false;
        };
        entry.hide = [this, name] {
            screenCalls.push_back("hide " + name);
            showing[name] = false;
        };
        entry.show = [this, name] {
            screenCalls.push_back("show " + name);
            showing[name] = true;
        };
        entry.get = []() -> engine::UIPanel* { return nullptr; };
        entry.isShowing = [this, name] { return showing[name]; };
        ScreenRegistry::Add(name, std::move(entry));
    }

    ThrowAwayData _data;  // the stores go back after the destructor's body
    std::filesystem::path dataDir;
    engine::Runtime runtime;
    std::vector<Report> reports;
    std::vector<std::string> screenCalls;
    std::map<std::string, bool> showing;
};

}  // namespace core_test
