#pragma once
// The crowd animation instance on a scene object: a body (or a held item) played by the crowd
// renderer. The renderer reads its object's transform (position, yaw, uniform scale) when it
// prepares a frame, so no per-frame call runs here; it hides while its object is inactive (a
// pooled enemy) and goes away with the object.
// Copies made by Instantiate get their own instance; `prototype` (the shared baked source) is
// copied with them, as the spawner copies it from its template.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/CrowdRenderer.h"

namespace engine {

class CrowdAnimation : public Component {
  public:
    CrowdAnimation() = default;
    explicit CrowdAnimation(std::string meshName) : mesh(std::move(meshName)) {}
    CrowdAnimation(const CrowdAnimation& other);

    // Which renderer plays it (CrowdRenderer::Main() when none is set) and which baked mesh.
    CrowdRenderer* renderer = nullptr;
    std::string mesh;
    std::shared_ptr<const CrowdBake> prototype;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Play(int clip);
    void CrossFade(int clip, float seconds);
    void SetSpeed(float speed);
    float Speed() const;
    int CurrentClip() const;
    // Rides `attachment` on the named bone of this body; false when either has no instance.
    bool Attach(CrowdAnimation& attachment, const std::string& bone);
    void Detach(CrowdAnimation& attachment);
    // Drawn in the last rendered frame (true while headless).
    bool visible() const;

    // The renderer's instance; made at Awake, or at the first call here once `mesh` is set.
    CrowdInstanceId Instance() {
        EnsureInstance();
        return _instance;
    }

  private:
    CrowdRenderer* Renderer() const { return renderer ? renderer : CrowdRenderer::Main(); }
    void EnsureInstance();

    CrowdInstanceId _instance;
    CrowdRenderer* _owner = nullptr;  // the renderer that made _instance
    bool _attached = false;
};

}  // namespace engine
