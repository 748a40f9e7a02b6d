#pragma once
// A hall-ready world: a fresh runtime and data folder, the shipped tables, the simulated phone
// host (rewarded videos end as scripted), the game manager after its program start, the player
// manager, and the hall's screens registered. Other screens are stand-ins that count openings.
//
// Reports are read from the host's report calls ("UpgradeDamageLevel_2": name + extension).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/host/HostBridge.h"
#include "engine/host/NoHost.h"
#include "engine/log/Log.h"
#include "engine/store/DataPaths.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIKit.h"
#include "engine/ui/UIPanel.h"
#include "framework/SingletonRegistry.h"
#include "framework/ToastManager.h"
#include "framework/backend/Constant.h"
#include "framework/platform/SDKManager.h"
#include "framework/platform/SimulatedPhoneHost.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"
#include "game/core/Globbit.h"
#include "game/core/SaveData.h"
#include "game/core/ScreenRegistry.h"
#include "game/core/ThrowAwayData.h"
#include "game/data/GetData.h"
#include "game/player/PlayerManager.h"
#include "ui/HallScreens.h"

namespace hall_test {

class StandInPanel : public engine::UIPanel {};

class HallTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 0.05f;

    HallTest() : _data("hall") {
        Globbit::ResetInterface();
        Constant::Load();
        // Nothing listens on the discard port: the backend side of every report fails quietly.
        Constant::CUR_SERVER = "http://127.0.0.1:9/Globbit/";
        GetData::Reload();
        Quorva::SingletonRegistry::ClearDestroyAll();
        ScreenRegistry::Clear();
        GameServices::Reset();
        engine::UIInput::Reset();
        engine::Time::SetTimeScale(1.0f);
        engine::Log::ResetCounters();
        runtime = std::make_unique<engine::Runtime>();
        Quorva::SimulatedPhoneHost::Settings settings;
        settings.seed = 11;
        bridge = std::make_unique<engine::HostBridge>(std::make_unique<Quorva::SimulatedPhoneHost>(settings));
        runtime->AddSystem(bridge.get());
        engine::GameObject::Create(Quorva::SDKManager::kObjectName)->AddComponent<Quorva::SDKManager>();
    }
    ~HallTest() override {
        runtime.reset();
        bridge.reset();
        ScreenRegistry::Clear();
        GameServices::Reset();
        engine::UIInput::Reset();
        Quorva::SingletonRegistry::ClearDestroyAll();
        Globbit::ResetInterface();
        CloseStores();
        GetData::Reload();
        Constant::Load();
        Constant::CUR_SERVER.clear();
        engine::Time::SetTimeScale(1.0f);
    }

    // Plays on without any phone host (the desktop default) instead of the simulated one. Call
    // before the program starts: the platform manager looks for the host's SDK object when made.
    void UseNoHost() {
        runtime->RemoveSystem(bridge.get());
        bridge = std::make_unique<engine::HostBridge>(std::make_unique<engine::NoHost>());
        runtime->AddSystem(bridge.get());
    }
    bool HasSimulatedHost() const { return bridge->Host().IsPresent(); }

    static void CloseStores() {
        Globbit::ResetInterface();
        SaveData::Unload();
        engine::SaveStore::CloseDefault();
        engine::PreferenceStore::CloseDefault();
    }

    // A returning player with this wallet (no first-install gift), then the program start: the
    // game manager opens the hall in its first frame. The player manager comes with it.
    void StartProgram(std::int32_t coins, std::int32_t tickets = 0) {
        engine::SaveStore::Default().SaveString(GameManager::kUserDataInitKey, "true");
        SaveData::SetCoin(coins);
        SaveData::SetTicket(tickets);
        RegisterHallScreens();
        for (const char* name :
             {"TicketPanel", "SkillPanel", "FirstSkillPanel", "LevelUpPanel", "WhitePanel"})
            if (!ScreenRegistry::Has(name)) StandIn(name);
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::GameObject* hero = engine::GameObject::Create("Player");
        player = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        player->player = hero->Transform();
        player->ThePlayeroon = Playeroon::Create();
        Step();
    }

    // The wallet after the program start, changed as the game changes it (the game manager keeps
    // the balance; a gain is scaled by the hero's income, 0 unless a test sets it).
    void SetCoins(std::int32_t coins) { game->CoinUp(coins - game->Coin()); }

    // A stand-in screen: counts openings; "showing" from its opening to its closing.
    void StandIn(const std::string& name) {
        ScreenRegistry::Entry entry;
        entry.open = [this, name](engine::UILevel) -> engine::UIPanel* {
            ++opened[name];
            showing[name] = true;
            return engine::GameObject::Create(name)->AddComponent<StandInPanel>();
        };
        entry.close = [this, name] { showing[name] = false; };
        entry.hide = [] {};
        entry.show = [] {};
        entry.get = []() -> engine::UIPanel* { return nullptr; };
        entry.isShowing = [this, name] { return showing[name]; };
        ScreenRegistry::Add(name, std::move(entry));
    }

    void Step(int frames = 1) { runtime->Run(frames, kFrame); }
    void Seconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }
    // Long enough for the simulated host to load, play and close a rewarded video.
    void WatchVideo() { Seconds(9.0f); }

    // Only with the simulated host (the default of the fixture).
    Quorva::SimulatedPhoneHost& Host() { return static_cast<Quorva::SimulatedPhoneHost&>(bridge->Host()); }
    std::vector<std::string> HostReports() {
        std::vector<std::string> names;
        for (const auto& call : Host().CallsTo("sdkEventReport"))
            names.push_back(std::get<std::string>(call.args[0]));
        return names;
    }
    bool Reported(const std::string& hostName) {
        for (const std::string& name : HostReports())
            if (name == hostName) return true;
        return false;
    }
    std::string LastToast() {
        Quorva::ToastManager* toast = Quorva::ToastManager::Instance();
        engine::Text* text = toast ? toast->m_text.get() : nullptr;
        return text ? text->GetText() : "";
    }

    // A control of a screen, tapped as a player does; false when it was not hit.
    static bool Tap(engine::UIPanel* panel, const char* control) {
        engine::GameObject* object = panel ? panel->FindObject(control) : nullptr;
        return object && engine::UIInput::TapObject(object);
    }
    static std::string TextOf(engine::UIPanel* panel, const char* control) {
        auto* text = panel ? panel->Find<engine::Text>(control) : nullptr;
        return text ? text->GetText() : "<none>";
    }
    static bool Active(engine::UIPanel* panel, const char* control) {
        engine::GameObject* object = panel ? panel->FindObject(control) : nullptr;
        return object && object->ActiveInHierarchy();
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::HostBridge> bridge;
    GameManager* game = nullptr;
    PlayerManager* player = nullptr;
    std::map<std::string, int> opened;
    std::map<std::string, bool> showing;

  private:
    ThrowAwayData _data;  // the stores go back after the destructor's body
};

}  // namespace hall_test
