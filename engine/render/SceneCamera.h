#pragma once
// The camera on a scene object ("Main Camera"): its transform drives an engine::Camera, so the
// game moves the camera like any object and reads projections from it, headless or not. The
// renderer draws through SceneCamera::Main() when there is one.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace engine {

class SceneCamera : public Component {
  public:
    SceneCamera() = default;
    SceneCamera(const SceneCamera& other)
        : Component(other), camera(other.camera), targetTexture(other.targetTexture) {}
    ~SceneCamera() override;

    // Field of view, clip planes and screen size live here; position and rotation come from
    // the transform at every Sync.
    Camera camera;
    // When set, the renderer draws this camera's view into the render texture of that name
    // (shown by RawImages naming it) instead of the screen; such a camera is never Main().
    std::string targetTexture;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { Sync(); }

    // Copies the transform into the camera now (call before projecting mid-frame).
    Camera& Sync();

    // The most recently enabled scene camera without a target texture, or null.
    static SceneCamera* Main();
    // Every enabled camera with a target texture, in the order they were enabled.
    static void RenderTargets(std::vector<SceneCamera*>& out);
};

}  // namespace engine
