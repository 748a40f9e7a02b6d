#pragma once
// Plays the baked crowd clips for many instances at once. Every instance has its own clip,
// time, speed and cross-fade; attachments (weapons, shields) ride on a named bone of another
// instance. The CPU side (clocks, handles, culling flags) works headless; drawing is one
// instanced call per mesh kind, whatever the number of instances: bone matrices live in a
// float texture and each instance carries only its pose and palette rows.
#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/CrowdBake.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GpuMesh.h"

namespace engine {

class Camera;
class Transform;
struct Lighting;

// A handle; 0 is "none". A destroyed instance's handle stays invalid even after its slot is reused.
struct CrowdInstanceId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const CrowdInstanceId&) const = default;
};

class CrowdRenderer {
  public:
    CrowdRenderer();
    ~CrowdRenderer();

    // The renderer scene components use when they name none (the Renderer's own crowd).
    static CrowdRenderer* Main();
    static void SetMain(CrowdRenderer* crowd);
    CrowdRenderer(const CrowdRenderer&) = delete;
    CrowdRenderer& operator=(const CrowdRenderer&) = delete;

    // Reads a bake file (see CrowdBake.h); false and a logged error when it cannot. Existing
    // instances are destroyed.
    bool Load(const std::string& path);
    bool LoadBake(CrowdBake bake);
    bool Loaded() const { return _bake != nullptr; }
    // The shared baked source that every instance plays from.
    std::shared_ptr<const CrowdBake> Prototype() const { return _bake; }
    int MeshIndex(const std::string& name) const;
    int ClipCount() const;

    CrowdInstanceId Create(int mesh);
    CrowdInstanceId Create(const std::string& meshName) { return Create(MeshIndex(meshName)); }
    void Destroy(CrowdInstanceId id);  // also detaches whatever rides on it
    bool Alive(CrowdInstanceId id) const;
    size_t InstanceCount() const { return _alive; }

    // Upright pose: position, yaw in degrees about y (0 faces +z), uniform scale.
    void SetPose(CrowdInstanceId id, glm::vec3 position, float yawDegrees, float scale = 1.f);
    // The instance takes its pose from `transform` (position, yaw of its forward, y scale)
    // whenever FollowTransforms runs; null stops it; a destroyed transform is skipped. Riders
    // (attached instances) follow their bone.
    void Follow(CrowdInstanceId id, const Transform* transform);
    // Reads the followed transforms of the active instances, in one pass; Prepare calls it, so
    // poses are read once per drawn frame and headless frames pay nothing for them.
    void FollowTransforms();
    glm::vec3 Position(CrowdInstanceId id) const;
    float YawDegrees(CrowdInstanceId id) const;
    // Inactive instances keep their state but are not drawn (pooled enemies).
    void SetActive(CrowdInstanceId id, bool active);

    void Play(CrowdInstanceId id, int clip);
    void CrossFade(CrowdInstanceId id, int clip, float seconds);
    void SetSpeed(CrowdInstanceId id, float speed);
    float Speed(CrowdInstanceId id) const;
    int CurrentClip(CrowdInstanceId id) const;
    float ClipTime(CrowdInstanceId id) const;
    // Weight of the clip being faded out (1 at the start of a cross-fade, 0 when none).
    float FadeWeight(CrowdInstanceId id) const;

    // The attachment follows `bone` of `parent`; false when either is gone or the bone unknown.
    bool Attach(CrowdInstanceId attachment, CrowdInstanceId parent, const std::string& bone);
    void Detach(CrowdInstanceId attachment);
    CrowdInstanceId Parent(CrowdInstanceId attachment) const;

    // Drawn in the last rendered frame (inside the camera's view); true until anything was
    // rendered, so headless runs never see instances as hidden.
    bool Visible(CrowdInstanceId id) const;

    // One colour every instance's albedo is multiplied by (before its own hit tint), so a whole
    // crowd takes the look of its surroundings at no cost per instance; white leaves it as baked.
    void SetTint(glm::vec3 tint) { _tint = tint; }
    glm::vec3 Tint() const { return _tint; }

    // Advances every clock by dt seconds (scaled game time); the Renderer does it each frame.
    void Update(float dt);

    // Fills the per-instance records for this frame (CPU only) and culls against the camera;
    // returns the number of instances to draw. Separate from Draw so benchmarks can time it.
    size_t Prepare(const Camera& camera);
    // Sends what Prepare filled to the GPU's instance buffer (Draw does it when not done).
    void Upload();
    // Draws what Prepare filled; returns the draw calls issued. Needs a GL context.
    int Draw(const Camera& camera, const Lighting& lighting);
    int DrawShadows(const Camera& camera, const Lighting& lighting);
    void ReleaseGpu();

  private:
    struct Slot;
    struct Anim;
    struct GpuInstance;
    Slot* Get(CrowdInstanceId id);
    const Slot* Get(CrowdInstanceId id) const;
    void Rows(const Slot& s, Anim& out) const;
    bool EnsureGpu();

    std::shared_ptr<const CrowdBake> _bake;
    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    size_t _alive = 0;
    bool _rendered = false;
    glm::vec3 _tint{1.f};

    // Per-frame scratch, kept between frames so the steady state allocates nothing.
    std::vector<Anim> _anim;
    std::vector<GpuInstance> _records;
    std::vector<uint32_t> _meshCounts, _meshOffsets;

    GpuMeshSet _meshes;
    GLProgram _program, _shadowProgram;
    GLuint _palette = 0, _instanceBuffer = 0, _shadowVao = 0, _shadowQuad = 0;
    size_t _instanceCapacity = 0;
    bool _gpuFailed = false;
    bool _uploaded = false;
};

}  // namespace engine
