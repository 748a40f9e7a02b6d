#pragma once
// Assembles the game's scene in code: the objects and templates an editor would hold. One
// function per subsystem builds its part; Build runs them in order. The scene object lives as
// long as the runtime it built into and, when it goes, closes the doors it opened in
// GameServices and GameReports. The runtime needs an engine::PhysicsSystem (the ground and every
// body live in it).
//
//     engine::Runtime runtime;
//     GameScene scene;
//     std::vector<std::string> problems;
//     if (!scene.LoadValues(problems)) { /* print, refuse to start */ }
//     scene.Build({});
//     runtime.Step(1.0f / 60);   // the game manager's program start runs in the first frame
//
// Build makes the core always, and each other subsystem whose scene values were loaded (tests
// that skip LoadValues get the core alone).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/SceneCamera.h"
#include "framework/backend/ServerState.h"
#include "game/scene/EnemyScene.h"
#include "game/scene/PlayerScene.h"
#include "game/scene/SkillScene.h"
#include "game/scene/WorldScene.h"

class GameScene {
  public:
    struct Options {
        // The game's screen in pixels (the camera's projection and the corner rays use it).
        int screenWidth = 540;
        int screenHeight = 960;
        // The backend the selector points at.
        ServerState server = ServerState::local;
    };

    // Layer 0 holds the ground, which the game manager's corner rays hit.
    static constexpr int kGroundLayer = 0;
    // The ground collider: a flat box under the whole play area, its top at y = 0.
    static constexpr float kGroundSize = 1000.0f;
    static constexpr float kGroundThickness = 1.0f;
    // The camera's home position and what it looks at.
    static constexpr float kCameraHeight = 15.0f;
    static constexpr float kCameraBack = -11.43f;

    GameScene() = default;
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // Reads every subsystem's values from the scene file (assets/Scene.json); false, with every
    // problem listed, when any section cannot be used: the program must not start then.
    bool LoadValues(std::vector<std::string>& problems);

    // Builds every subsystem's part into the current runtime.
    void Build(const Options& options);

    // The game core: the backend selector, the main camera, the ground and the game manager, and
    // the core's doors to the hero, the item spawner and the platform manager.
    void BuildCore(const Options& options);

    // Every template capsule that is shorter than twice its radius (the physics would clamp it),
    // described; Build logs each as an error.
    static std::vector<std::string> CapsulesThatDoNotFit();

    // The main camera, synchronised with its object's pose (null once it is gone).
    engine::SceneCamera* MainCamera() const { return _camera.get(); }

  private:
    engine::Ref<engine::SceneCamera> _camera;
    std::optional<PlayerScene::Values> _player;
    std::optional<WorldScene::Values> _world;
    std::optional<EnemyScene::Values> _enemies;
    std::optional<SkillScene::Values> _skills;
    bool _built = false;
};
