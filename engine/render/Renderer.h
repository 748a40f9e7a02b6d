#pragma once
// The renderer joins the frame loop as an EngineSystem (Render phase). It exists headless
// too: meshes, crowd instances, particles and UI geometry can be submitted without a window,
// clocks advance, and nothing touches GL until Open succeeds.
//
// A frame draws, in this order: the submitted meshes (GPU-instanced, one call per mesh), the
// crowd (one call per mesh kind), blob shadows, particles, the UI batch, then the ImGui debug
// windows; then a scheduled screenshot is taken and the frame shown.
#include <SDL.h>

#include <chrono>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/CrowdRenderer.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshData.h"
#include "engine/render/Particles.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/UIBatch.h"
#include "engine/render/Window.h"

namespace engine {

class InputSystem;
class SceneCamera;

using MeshId = int;

struct FrameStats {
    int drawCalls = 0;
    size_t meshInstances = 0;
    size_t crowdDrawn = 0;
    size_t particles = 0;
    double cpuMilliseconds = 0;  // submitting the frame, without waiting for the swap
};

class Renderer : public EngineSystem {
  public:
    // Built-in procedural meshes, unit sized (box 1, sphere and jelly radius 0.5, capsule and
    // cylinder radius 0.5 height 2 and 1, plane 1 x 1).
    static constexpr MeshId kBox = 0, kSphere = 1, kCapsule = 2, kCylinder = 3, kPlane = 4, kJelly = 5;

    // The first renderer made becomes Main() (and its crowd CrowdRenderer::Main()) until it
    // goes away; scene components draw through it.
    Renderer();
    ~Renderer() override;
    static Renderer* Main();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool Open(const WindowOptions& options = {});
    void Close();
    bool IsOpen() const { return _window.IsOpen(); }

    // The view drawn: a copy of SceneCamera::Main() each frame when there is one.
    Camera& MainCamera() { return _camera; }
    Lighting& Light() { return _lighting; }
    CrowdRenderer& Crowd() { return _crowd; }
    Particles& GetParticles() { return _particles; }
    UIBatch& UI() { return _ui; }

    MeshId AddMesh(MeshData mesh);
    // Queues one instance for this frame.
    void DrawMesh(MeshId mesh, const glm::mat4& model, glm::vec4 colour = glm::vec4(1.f));
    // Queues an instance drawn again after the crowd wherever something stands in front of it,
    // blended at the colour's alpha: the hero stays visible inside a crowd.
    void DrawMeshSeenThrough(MeshId mesh, const glm::mat4& model, glm::vec4 colour);
    // Queues an instance drawn over everything of the world (after the effects, before the
    // screens), blended at the colour's alpha: a marker nothing can hide.
    void DrawMeshOnTop(MeshId mesh, const glm::mat4& model, glm::vec4 colour);
    void DrawBlobShadow(glm::vec3 position, float radius);
    void SetClearColour(glm::vec3 colour) { _clearColour = colour; }

    // Hooks the input system to this window: letterbox viewport, F11, and ImGui's events.
    void AttachInput(InputSystem* input);

    // Writes the frame to `path` at the first frame whose clock reaches `atSeconds` (real time
    // since Open, or since the first frame when headless stays headless: then nothing is taken).
    void ScheduleScreenshot(const std::string& path, float atSeconds = 0.f);
    const std::string& LastScreenshot() const { return _lastScreenshot; }

    // ImGui debug windows: each callback runs between ImGui::NewFrame and Render every frame.
    void AddDebugWindow(std::function<void()> window);
    bool ProcessEvent(const SDL_Event& event);

    void Render() override;
    // One frame with explicit times (the demo and benchmarks drive it directly).
    void RenderFrame(float deltaTime, float unscaledDeltaTime);
    // The picture a scene camera with a target texture drew last frame (null headless or before).
    Texture* RenderTexture(const std::string& name);
    const FrameStats& LastFrame() const { return _stats; }

  private:
    struct MeshInstance {
        glm::mat4 model;
        glm::vec4 colour;
    };
    struct Shadow {
        glm::vec4 positionRadius;
    };
    bool InitGpu();
    void ReleaseGpu();
    int DrawMeshes();
    int DrawInstances(std::vector<std::vector<MeshInstance>>& queues);
    int DrawShadows();
    // Every enabled scene camera with a target texture draws the frame's meshes into it first.
    int DrawRenderTargets();

    Window _window;
    Camera _camera;
    Lighting _lighting;
    CrowdRenderer _crowd;
    Particles _particles;
    UIBatch _ui;
    InputSystem* _input = nullptr;

    std::vector<MeshData> _meshData;
    std::vector<std::vector<MeshInstance>> _queued;  // per mesh, reused every frame
    std::vector<std::vector<MeshInstance>> _seenThrough;
    std::vector<std::vector<MeshInstance>> _onTop;
    std::vector<MeshInstance> _staging;
    std::vector<Shadow> _shadows;
    bool _meshesDirty = true;
    GpuMeshSet _gpuMeshes;
    GLProgram _litProgram, _shadowProgram;
    GLuint _instanceBuffer = 0, _shadowVao = 0, _shadowQuad = 0, _shadowInstances = 0;
    size_t _instanceCapacity = 0, _shadowCapacity = 0;

    glm::vec3 _clearColour{0.62f, 0.78f, 0.9f};
    std::string _screenshotPath, _lastScreenshot;
    float _screenshotAt = 0;
    float _clock = 0;
    FrameStats _stats;
    std::vector<std::function<void()>> _debugWindows;
    std::unordered_map<std::string, std::unique_ptr<RenderTarget>> _targets;
    std::vector<SceneCamera*> _targetCameras;
    bool _imgui = false;
};

}  // namespace engine
