/*
 * Keeps one process-wide list of enabled cameras, oldest first: OnEnable adds to it, OnDisable and
 * the destructor take away, and the two static queries read from it which camera draws to the
 * screen and which draw into textures.
 */
#include "engine/render/SceneCamera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Transform.h"

namespace engine {

namespace {
std::vector<SceneCamera*>& LiveCameras() {
    static std::vector<SceneCamera*> cameras;
    return cameras;
}
void Forget(SceneCamera* c) {
    auto& v = LiveCameras();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}
}  // namespace

SceneCamera::~SceneCamera() {
    Forget(this);
}

void SceneCamera::OnEnable() {
    // Removing first keeps a single entry per camera and moves a re-enabled one to the end, where
    // Main looks first.
    Forget(this);
    LiveCameras().push_back(this);
    Sync();
}

void SceneCamera::OnDisable() {
    Forget(this);
}

Camera& SceneCamera::Sync() {
    if (const engine::Transform* t = Transform()) {
        camera.SetPosition(t->Position());
        camera.SetRotation(t->Rotation());
    }
    return camera;
}

SceneCamera* SceneCamera::Main() {
    const auto& cameras = LiveCameras();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it)
        if ((*it)->targetTexture.empty()) return *it;
    return nullptr;
}

void SceneCamera::RenderTargets(std::vector<SceneCamera*>& out) {
    out.clear();
    for (SceneCamera* c : LiveCameras())
        if (!c->targetTexture.empty()) out.push_back(c);
}

}  // namespace engine
