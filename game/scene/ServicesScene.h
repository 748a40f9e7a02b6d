#pragma once
// The service objects of the first scene: the SDK receiver (on the object named "SDKManager",
// before anything calls the host), the game clock and the boot component, and the doors that
// lead the game core's reports and interstitial queries to the platform manager. The backend
// selector comes with GameScene::BuildCore and runs before any of these send a request.
//
//     engine::HttpClient http;  runtime.AddSystem(&http);
//     GameScene scene;          scene.Build({});
//     ServicesScene services;   services.Build(&http);
//
// The object closes its doors when it goes; it must not outlive the HTTP client it was given.
namespace engine {
class GameObject;
class HttpClient;
}  // namespace engine

class ServicesScene {
  public:
    struct Objects {
        engine::GameObject* sdkManager = nullptr;
        engine::GameObject* timeManager = nullptr;
        engine::GameObject* firstScript = nullptr;
    };

    ServicesScene() = default;
    ~ServicesScene();
    ServicesScene(const ServicesScene&) = delete;
    ServicesScene& operator=(const ServicesScene&) = delete;

    // `http` is the client the frame loop polls (null: the web manager polls its own).
    Objects Build(engine::HttpClient* http);

  private:
    bool _built = false;
};
