#pragma once
// What every run-level test starts from: a fresh install in a data folder of its own (unique
// per test process and fixture, as ctest runs tests side by side), the shipped tables loaded,
// the saved data, framework singletons, screens and core doors back at their start, the
// program-wide run values (RunResets: the random source at its start seed, the run's tallies)
// as in a fresh process, the clock running and the log counters at zero. Undone in reverse when the test
// ends. Make it the first member of a fixture so it outlives the fixture's runtime.
//
// StandInScreen registers a screen that only counts its openings (and closings): tests where
// just whether a screen was opened matters.
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/RunResets.h"
#include "engine/log/Log.h"
#include "engine/ui/UIPanel.h"
#include "framework/SingletonRegistry.h"
#include "game/core/GameServices.h"
#include "game/core/SaveData.h"
#include "game/core/ScreenRegistry.h"
#include "game/core/ThrowAwayData.h"
#include "game/data/GetData.h"

namespace test_support {

class FreshInstall {
  public:
    explicit FreshInstall(const std::string& prefix) : _data(prefix) {
        GetData::Reload();
        Quorva::SingletonRegistry::ClearDestroyAll();
        ScreenRegistry::Clear();
        GameServices::Reset();
        engine::RunResets::ResetAll();
        engine::Time::SetTimeScale(1.0f);
        engine::Log::ResetCounters();
    }
    ~FreshInstall() {
        ScreenRegistry::Clear();
        GameServices::Reset();
        Quorva::SingletonRegistry::ClearDestroyAll();
        SaveData::Unload();
        GetData::Reload();
        engine::Time::SetTimeScale(1.0f);
    }
    FreshInstall(const FreshInstall&) = delete;
    FreshInstall& operator=(const FreshInstall&) = delete;

    const std::filesystem::path& Folder() const { return _data.Folder(); }

  private:
    ThrowAwayData _data;  // the stores go back only after everything above let go of them
};

class StandInPanel : public engine::UIPanel {};

// A screen under `name` whose openings are counted in `opened` (closings in `closed`, if given).
inline void StandInScreen(const std::string& name, std::map<std::string, int>& opened,
                          std::map<std::string, int>* closed = nullptr) {
    ScreenRegistry::Entry entry;
    entry.open = [&opened, name](engine::UILevel) -> engine::UIPanel* {
        ++opened[name];
        return engine::GameObject::Create(name)->AddComponent<StandInPanel>();
    };
    entry.close = [closed, name] {
        if (closed) ++(*closed)[name];
    };
    entry.hide = [] {};
    entry.show = [] {};
    entry.get = []() -> engine::UIPanel* { return nullptr; };
    ScreenRegistry::Add(name, std::move(entry));
}

}  // namespace test_support
