#include "game/scene/GameScene.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "framework/backend/Dropdown.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"

GameScene::~GameScene() {
    if (!_built) return;
    // The doors point into this object: close them before it goes.
    GameServices::MainCamera = nullptr;
    GameServices::Raycast = nullptr;
}

void GameScene::Build(const Options& options) {
    BuildCore(options);
}

void GameScene::BuildCore(const Options& options) {
    _built = true;

    // The backend selector runs first, before anything sends a request.
    engine::GameObject* selector = engine::GameObject::Create("Dropdown");
    selector->AddComponent<Dropdown>()->state = options.server;

    // The main camera at its home position, looking at the hero's start.
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->Transform()->SetPosition({0.0f, kCameraHeight, kCameraBack});
    camera->Transform()->LookAt(glm::vec3(0.0f));
    _cameraObject = camera;
    _camera.SetScreenSize(options.screenWidth, options.screenHeight);

    // The ground: a static box on layer 0 whose top is the plane y = 0.
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->SetLayer(kGroundLayer);
    engine::PhysicsShapeDef groundShape;
    groundShape.kind = engine::ColliderKind::Box;
    groundShape.size = {kGroundSize, kGroundThickness, kGroundSize};
    groundShape.offset = {0.0f, -kGroundThickness * 0.5f, 0.0f};
    groundShape.layer = kGroundLayer;
    _physics->CreateShape({}, groundShape);

    GameServices::MainCamera = [this]() -> const engine::Camera* { return &MainCamera(); };
    GameServices::Raycast = [this](const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                   std::uint32_t layerMask, glm::vec3& point) {
        engine::PhysicsRayHit hit;
        if (!_physics->Raycast(origin, direction, maxDistance, layerMask, hit, false)) return false;
        point = hit.point;
        return true;
    };

    // The run manager: its program start runs in the first frame.
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
}

const engine::Camera& GameScene::MainCamera() {
    if (engine::GameObject* camera = _cameraObject.get()) {
        _camera.SetPosition(camera->Transform()->Position());
        _camera.SetRotation(camera->Transform()->Rotation());
    }
    return _camera;
}

engine::GameObject* GameScene::MainCameraObject() const {
    return _cameraObject.get();
}
