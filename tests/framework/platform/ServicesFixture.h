#pragma once
// A clean world for the service tests: a private data folder, the shipped service settings,
// the frame loop's HTTP client (and, when asked, a phone host) registered with a fresh Runtime,
// every framework singleton back to its start, and a wall clock that moves with the frames.
//
// Frame() steps one frame and then waits (real time, at most 5 s) until every transfer has
// answered, so loopback answers arrive in the frame they were sent in and a test is exact.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/host/HostBridge.h"
#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/store/DataPaths.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"
#include "framework/SingletonRegistry.h"
#include "framework/Utils.h"
#include "framework/backend/Constant.h"
#include "framework/backend/MyReportEvent.h"
#include "framework/backend/WebManager.h"
#include "framework/platform/SimulatedPhoneHost.h"

namespace services_test {

class ServicesTest : public ::testing::Test {
  protected:
    ServicesTest() {
        static std::atomic<int> counter{0};
        dataDir = std::filesystem::temp_directory_path() /
                  ("globbit-services-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        CloseStores();
        engine::DataPaths::SetDataDir(dataDir);
        Constant::Load();
        // Nothing listens on the discard port: reports fail at once unless a test sets a server.
        Constant::CUR_SERVER = "http://127.0.0.1:9/Globbit/";
        Constant::SERVER_CONFIG = nlohmann::json::object();
        Quorva::SingletonRegistry::ClearDestroyAll();
        Quorva::WebManager::SetHttpClient(&http);
        engine::Log::ResetCounters();
        now = std::chrono::system_clock::now();
        Begin();
    }
    ~ServicesTest() override {
        End();
        Quorva::WebManager::SetHttpClient(nullptr);
        CloseStores();
        engine::DataPaths::SetDataDir({});
        Constant::Load();
        Constant::CUR_SERVER.clear();
        Constant::SERVER_CONFIG = nlohmann::json::object();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // A simulated phone host for the runtimes from now on (the current one included).
    Quorva::SimulatedPhoneHost& UseSimulatedHost(Quorva::SimulatedPhoneHost::Settings settings = {}) {
        hostSettings = std::move(settings);
        hostSettings.seed = hostSettings.seed ? hostSettings.seed : 7;
        withHost = true;
        Quorva::SingletonRegistry::ClearDestroyAll();
        MakeBridge();
        return Host();
    }
    Quorva::SimulatedPhoneHost& Host() { return static_cast<Quorva::SimulatedPhoneHost&>(bridge->Host()); }

    // The program ends and starts again on the same data folder.
    void Restart() {
        End();
        CloseStores();
        Begin();
    }

    Quorva::WebManager& Web() {
        Quorva::WebManager* web = Quorva::WebManager::Instance();
        web->SetClock([this] { return now; });
        return *web;
    }

    void Frame(float dt = 0.02f) {
        runtime->Step(dt);
        now += std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(dt));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (http.InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            http.Poll();
            if (http.InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void Run(double seconds, float dt = 0.02f) {
        const long long frames = static_cast<long long>(seconds / dt + 0.5);
        for (long long i = 0; i < frames; ++i) Frame(dt);
    }

    // The host names of the reports the simulated host received ("Banner3", "Day1", ...).
    std::vector<std::string> HostReports() {
        std::vector<std::string> names;
        for (const auto& call : Host().CallsTo("sdkEventReport"))
            names.push_back(std::get<std::string>(call.args[0]));
        return names;
    }

    // The JSON inside one of a report's Base64 texts.
    static nlohmann::json Decoded(const std::string& base64) {
        return nlohmann::json::parse(Quorva::Utils::Base64Decode(base64).value_or("{}"), nullptr, false);
    }
    static const Quorva::MyReportEvent* Record(const Quorva::WebManager::Message& message) {
        return std::any_cast<Quorva::MyReportEvent>(&message->request.data);
    }

    std::filesystem::path dataDir;
    std::chrono::system_clock::time_point now;
    engine::HttpClient http;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::HostBridge> bridge;

  private:
    static void CloseStores() {
        engine::SaveStore::CloseDefault();
        engine::PreferenceStore::CloseDefault();
    }
    void MakeBridge() {
        if (bridge) runtime->RemoveSystem(bridge.get());
        bridge.reset();
        bridge =
            std::make_unique<engine::HostBridge>(std::make_unique<Quorva::SimulatedPhoneHost>(hostSettings));
        runtime->AddSystem(bridge.get());
    }
    void Begin() {
        runtime = std::make_unique<engine::Runtime>();
        runtime->AddSystem(&http);
        if (withHost) MakeBridge();
        Web();  // made now, so it runs on the test's clock from the first request on
    }
    void End() {
        http.CancelAll();
        runtime.reset();
        bridge.reset();
        Quorva::SingletonRegistry::ClearDestroyAll();
    }

    bool withHost = false;
    Quorva::SimulatedPhoneHost::Settings hostSettings;
};

}  // namespace services_test
