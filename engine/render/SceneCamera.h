#pragma once
// The camera on a scene object ("Main Camera"): its transform drives an engine::Camera, so the
// game moves the camera like any object and reads projections from it, headless or not. The
// renderer draws through SceneCamera::Main() when there is one.
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace engine {

class SceneCamera : public Component {
  public:
    SceneCamera() = default;
    SceneCamera(const SceneCamera& other) : Component(other), camera(other.camera) {}
    ~SceneCamera() override;

    // Field of view, clip planes and screen size live here; position and rotation come from
    // the transform at every Sync.
    Camera camera;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { Sync(); }

    // Copies the transform into the camera now (call before projecting mid-frame).
    Camera& Sync();

    // The most recently enabled scene camera, or null.
    static SceneCamera* Main();
};

}  // namespace engine
