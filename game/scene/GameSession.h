#pragma once
// The program's session, assembled as the program assembles it: the scene values, the runtime
// with its physics, the host bridge, the scene, the HTTP client and the services. For replays
// and their tests, which must build exactly what the program built (app/main.cpp does the same
// steps in the same order with its own options).
//
// A replay's session keeps its HTTP client off the frame loop: nothing it does is sent again
// (backend answers never steer play, only the ad units and the report queue).
//
//     GameSession session;
//     if (!session.Build({.host = "sim"}, problems)) return 2;
//     session.GetRuntime().Step(1 / 60.0f);
#include <memory>
#include <string>
#include <vector>

#include "game/scene/GameScene.h"

namespace engine {
class HostBridge;
class HttpClient;
class PhysicsSystem;
class Runtime;
}  // namespace engine
class ServicesScene;

class GameSession {
  public:
    struct Options {
        std::string host = "none";
        ServerState server = ServerState::local;
        bool pollHttp = true;
    };

    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // False with the scene file's problems listed: nothing is built then.
    bool Build(const Options& options, std::vector<std::string>& problems);

    engine::Runtime& GetRuntime() { return *_runtime; }
    engine::HttpClient& Http() { return *_http; }

  private:
    GameScene _scene;  // outlives the runtime: its doors point at objects that end with it
    std::unique_ptr<engine::Runtime> _runtime;
    std::unique_ptr<engine::PhysicsSystem> _physics;
    std::unique_ptr<engine::HostBridge> _host;
    std::unique_ptr<engine::HttpClient> _http;
    std::unique_ptr<ServicesScene> _services;
    bool _httpPolled = false;
};
