/*
 * Loads the scene values, then builds the runtime, its physics, the host bridge, the scene, the
 * HTTP client and the services in that order, and takes them down in reverse.
 */
#include "game/scene/GameSession.h"

#include "engine/core/Runtime.h"
#include "engine/host/HostBridge.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsSystem.h"
#include "framework/platform/HostKinds.h"
#include "game/scene/ServicesScene.h"

GameSession::GameSession() = default;

GameSession::~GameSession() {
    // No runtime exists after a failed load, so there is nothing to unregister then.
    if (_runtime) {
        // Mirrors Build: the client is removed only if it was added, and before it is destroyed.
        if (_httpPolled) _runtime->RemoveSystem(_http.get());
        _runtime->RemoveSystem(_host.get());
    }
    _services.reset();
    _http.reset();
    _host.reset();
    _physics.reset();
    _runtime.reset();
}

bool GameSession::Build(const Options& options, std::vector<std::string>& problems) {
    if (!_scene.LoadValues(problems)) return false;
    _runtime = std::make_unique<engine::Runtime>();
    _physics = std::make_unique<engine::PhysicsSystem>(*_runtime);
    _host = std::make_unique<engine::HostBridge>(Quorva::HostKinds::Create(options.host));
    _runtime->AddSystem(_host.get());

    GameScene::Options sceneOptions;
    sceneOptions.server = options.server;
    _scene.Build(sceneOptions);

    _http = std::make_unique<engine::HttpClient>();
    _httpPolled = options.pollHttp;
    if (_httpPolled) _runtime->AddSystem(_http.get());
    _services = std::make_unique<ServicesScene>();
    _services->Build(_http.get());
    return true;
}
