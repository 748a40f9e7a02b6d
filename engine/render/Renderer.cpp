/*
 * Collects what to draw during a frame and turns it into GL calls in RenderFrame. The mesh and
 * shadow calls append to queues on the CPU; RenderFrame advances the crowd and the particles,
 * draws the off-screen cameras, then the main view, the seen-through and on-top meshes, the UI and
 * the debug windows, and empties the queues at the end. Open and Close make and free the GPU side,
 * while mesh data stays on the CPU so that a later Open can upload it again. With no window open,
 * the simulations still run and the queues are still emptied.
 */
#include "engine/render/Renderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstddef>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/SceneCamera.h"
#include "engine/render/Screenshot.h"
#include "engine/time/Time.h"
#include "engine/ui/UICanvas.h"

namespace engine {

namespace {

// Depth on, no blending, back faces culled; the left-handed view mirrors counter-clockwise
// meshes (see Camera), so front faces wind clockwise.
void SetOpaqueMeshState() {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
}

// The model matrix arrives as four per-instance columns. Normals use the inverse transpose, so
// they stay perpendicular to the surface under uneven scale, as with a squashed jelly; a model
// with a zero scale has no inverse.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColour;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColour;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColour = aColour * iColour;
    gl_Position = uViewProj * world;
}
)";
// Lit comes from Lighting::kShaderCode, which InitGpu puts between this head and the main below.
const char* kLitFragmentHead = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColour;
out vec4 oColour;
)";
const char* kLitFragmentMain = R"(
void main() { oColour = vec4(Lit(vColour.rgb, vNormal, vWorld), vColour.a); }
)";
// The quad lies flat and 0.02 above the given height, so it does not flicker against ground at
// that height.
const char* kBlobVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionRadius;
uniform mat4 uViewProj;
out vec2 vCorner;
void main() {
    vCorner = aCorner;
    vec3 p = vec3(iPositionRadius.x + aCorner.x * iPositionRadius.w, iPositionRadius.y + 0.02,
                  iPositionRadius.z + aCorner.y * iPositionRadius.w);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";
// Full strength up to 0.4 of the radius, then a fade to nothing at 1, so the quad's corners stay
// invisible.
const char* kBlobFragment = R"(#version 330 core
in vec2 vCorner;
uniform float uStrength;
out vec4 oColour;
void main() { oColour = vec4(0.0, 0.0, 0.0, (1.0 - smoothstep(0.4, 1.0, length(vCorner))) * uStrength); }
)";

void SetLighting(GLProgram& p, const Camera& camera, const Lighting& l) {
    p.Set("uSunDir", glm::normalize(l.sunDirection));
    p.Set("uSunColour", l.sunColour);
    p.Set("uSkyAmbient", l.skyAmbient);
    p.Set("uGroundAmbient", l.groundAmbient);
    p.Set("uFogColour", l.fogColour);
    p.Set("uFog", glm::vec2(l.fogStart, l.fogEnd));
    p.Set("uCameraPos", camera.Position());
}
}  // namespace

namespace {
Renderer* gMainRenderer = nullptr;
}

Renderer* Renderer::Main() {
    return gMainRenderer;
}

Renderer::Renderer() {
    if (!gMainRenderer) {
        gMainRenderer = this;
        if (!CrowdRenderer::Main()) CrowdRenderer::SetMain(&_crowd);
    }
    // The order of these calls fixes the ids, from 0 for the box to 5 for the jelly, and constants
    // such as kBox depend on it. They store CPU data, so no window is needed yet.
    AddMesh(MeshBuilder::MakeBox());
    AddMesh(MeshBuilder::MakeSphere());
    AddMesh(MeshBuilder::MakeCapsule());
    AddMesh(MeshBuilder::MakeCylinder());
    AddMesh(MeshBuilder::MakePlane());
    AddMesh(MeshBuilder::MakeJelly());
}

Renderer::~Renderer() {
    Close();
    // The next renderer made takes over (a program may open the game twice, tests do).
    if (gMainRenderer == this) gMainRenderer = nullptr;
}

bool Renderer::Open(const WindowOptions& options) {
    if (IsOpen()) return true;
    if (!_window.Open(options)) return false;
    if (!InitGpu()) {
        Close();
        return false;
    }
    _ui.SetGpuAvailable(true);
    _clock = 0;
    return true;
}

void Renderer::Close() {
    if (!IsOpen()) return;
    // GL objects can be deleted only while the window's context exists, so this comes before
    // closing it.
    ReleaseGpu();
    _window.Close();
}

bool Renderer::InitGpu() {
    std::string fragment = std::string(kLitFragmentHead) + Lighting::kShaderCode + kLitFragmentMain;
    if (!_litProgram.Build("lit", kLitVertex, fragment.c_str()) ||
        !_shadowProgram.Build("blob shadow", kBlobVertex, kBlobFragment))
        return false;
    glGenBuffers(1, &_instanceBuffer);
    glGenVertexArrays(1, &_shadowVao);
    glBindVertexArray(_shadowVao);
    glGenBuffers(1, &_shadowQuad);
    glBindBuffer(GL_ARRAY_BUFFER, _shadowQuad);
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &_shadowInstances);
    // The vertex array remembers the buffer's name, not its storage, so DrawShadows can resize the
    // buffer without setting this up again.
    glBindBuffer(GL_ARRAY_BUFFER, _shadowInstances);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Shadow), nullptr);
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
    // A new context holds no meshes, so they are uploaded again even if none was added.
    _meshesDirty = true;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the binary
    ImGui::StyleColorsDark();
    _imgui = ImGui_ImplSDL2_InitForOpenGL(_window.Handle(), _window.Context()) &&
             ImGui_ImplOpenGL3_Init("#version 330");
    if (!_imgui) Log::WarningHere("debug window unavailable");
    return true;
}

void Renderer::ReleaseGpu() {
    if (_imgui) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        _imgui = false;
    }
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    _crowd.ReleaseGpu();
    _particles.ReleaseGpu();
    // The UI was given pointers to textures these targets own, so its entries go before the
    // targets do.
    for (auto& [name, target] : _targets) _ui.SetTexture(name, nullptr);
    _targets.clear();
    _ui.ReleaseGpu();
    _ui.SetGpuAvailable(false);
    _gpuMeshes.Release();
    if (_instanceBuffer) glDeleteBuffers(1, &_instanceBuffer);
    if (_shadowInstances) glDeleteBuffers(1, &_shadowInstances);
    if (_shadowQuad) glDeleteBuffers(1, &_shadowQuad);
    if (_shadowVao) glDeleteVertexArrays(1, &_shadowVao);
    _instanceBuffer = _shadowInstances = _shadowQuad = _shadowVao = 0;
    _instanceCapacity = _shadowCapacity = 0;
    _litProgram.Release();
    _shadowProgram.Release();
}

// A MeshId is an index into four vectors that must grow together. The upload waits for the next
// DrawMeshes, so adding a mesh needs no GL.
MeshId Renderer::AddMesh(MeshData mesh) {
    _meshData.push_back(std::move(mesh));
    _queued.emplace_back();
    _seenThrough.emplace_back();
    _onTop.emplace_back();
    _meshesDirty = true;
    return MeshId(_meshData.size() - 1);
}

// Ids out of range are dropped. The entry lasts until RenderFrame clears the queues, so a lasting
// object is queued again each frame.
void Renderer::DrawMesh(MeshId mesh, const glm::mat4& model, glm::vec4 colour) {
    if (mesh < 0 || size_t(mesh) >= _queued.size()) return;
    _queued[size_t(mesh)].push_back({model, colour});
}

// Drawn with the depth test reversed, so it shows where something nearer covers it.
void Renderer::DrawMeshSeenThrough(MeshId mesh, const glm::mat4& model, glm::vec4 colour) {
    if (mesh < 0 || size_t(mesh) >= _seenThrough.size()) return;
    _seenThrough[size_t(mesh)].push_back({model, colour});
}

void Renderer::DrawMeshOnTop(MeshId mesh, const glm::mat4& model, glm::vec4 colour) {
    if (mesh < 0 || size_t(mesh) >= _onTop.size()) return;
    _onTop[size_t(mesh)].push_back({model, colour});
}

void Renderer::DrawBlobShadow(glm::vec3 position, float radius) {
    _shadows.push_back({glm::vec4(position, radius)});
}

// The hooks capture this renderer and _input is a plain pointer, so events must not be pumped
// after the renderer is gone, nor frames drawn after the input system is.
void Renderer::AttachInput(InputSystem* input) {
    _input = input;
    if (!input) return;
    input->onToggleFullscreen = [this] { _window.ToggleFullscreen(); };
    input->rawEventHook = [this](const SDL_Event& e) { return ProcessEvent(e); };
}

void Renderer::ScheduleScreenshot(const std::string& path, float atSeconds) {
    _screenshotPath = path;
    _screenshotAt = atSeconds;
}

void Renderer::AddDebugWindow(std::function<void()> window) {
    _debugWindows.push_back(std::move(window));
}

// Returns true when the event is kept from the game. With no debug window registered, ImGui sees
// nothing and the game gets everything.
bool Renderer::ProcessEvent(const SDL_Event& event) {
    if (!_imgui || _debugWindows.empty()) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    ImGuiIO& io = ImGui::GetIO();
    // The debug window keeps the pointer and keys it is using from the game.
    bool pointer = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                   event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL;
    bool keys = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
    return (pointer && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

void Renderer::Render() {
    RenderFrame(Time::DeltaTime(), Time::UnscaledDeltaTime());
}

// May run several times in a frame, once per render target and once for the screen. That is why it
// leaves the queue alone and sets the instance count rather than adding to it.
int Renderer::DrawMeshes() {
    if (_meshesDirty) {
        std::vector<const MeshData*> meshes;
        for (const MeshData& m : _meshData) meshes.push_back(&m);
        _gpuMeshes.Upload(meshes);
        _meshesDirty = false;
    }
    size_t total = 0;
    for (const auto& q : _queued) total += q.size();
    _stats.meshInstances = total;
    return DrawInstances(_queued);
}

// Packs the queues into one buffer in mesh order, so each mesh's instances form one run, and makes
// one call per mesh in use. Queues of 2, 0 and 3 give runs starting at 0 and 2 and a return value
// of 2.
int Renderer::DrawInstances(std::vector<std::vector<MeshInstance>>& queues) {
    size_t total = 0;
    for (const auto& q : queues) total += q.size();
    if (total == 0) return 0;
    _staging.clear();
    for (const auto& q : queues) _staging.insert(_staging.end(), q.begin(), q.end());
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // Growing by half again, 100 to 150, keeps the size steady while counts creep up.
    if (total > _instanceCapacity) _instanceCapacity = total + total / 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_instanceCapacity * sizeof(MeshInstance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(total * sizeof(MeshInstance)), _staging.data());

    _litProgram.Use();
    _litProgram.Set("uViewProj", _camera.ViewProjection());
    SetLighting(_litProgram, _camera, _lighting);
    _gpuMeshes.Bind();
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    int calls = 0;
    size_t offset = 0;
    for (size_t m = 0; m < queues.size(); ++m) {
        size_t n = queues[m].size();
        if (n == 0) continue;
        // GL 3.3 has no base instance, so the pointers are moved to the mesh's run instead: four
        // matrix columns at locations 4 to 7 and the colour at 8, which must match MeshInstance
        // and kLitVertex.
        for (int a = 0; a < 5; ++a) {
            GLuint loc = GLuint(4 + a);
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(
                loc, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                reinterpret_cast<void*>(offset * sizeof(MeshInstance) + size_t(a) * sizeof(glm::vec4)));
            glVertexAttribDivisor(loc, 1);
        }
        _gpuMeshes.DrawInstanced(m, GLsizei(n));
        offset += n;
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

int Renderer::DrawShadows() {
    if (_shadows.empty()) return 0;
    glBindBuffer(GL_ARRAY_BUFFER, _shadowInstances);
    if (_shadows.size() > _shadowCapacity) _shadowCapacity = _shadows.size() + _shadows.size() / 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_shadowCapacity * sizeof(Shadow)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(_shadows.size() * sizeof(Shadow)), _shadows.data());
    _shadowProgram.Use();
    _shadowProgram.Set("uViewProj", _camera.ViewProjection());
    _shadowProgram.Set("uStrength", _lighting.shadowStrength);
    glBindVertexArray(_shadowVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(_shadows.size()));
    glBindVertexArray(0);
    return 1;
}

// Null until the target has been created. The target owns the texture, so the pointer must not be
// kept past Close.
Texture* Renderer::RenderTexture(const std::string& name) {
    auto it = _targets.find(name);
    return it != _targets.end() && it->second->Ready() ? &it->second->Colour() : nullptr;
}

int Renderer::DrawRenderTargets() {
    SceneCamera::RenderTargets(_targetCameras);
    int calls = 0;
    for (SceneCamera* scene : _targetCameras) {
        const Camera view = scene->Sync();
        const int width = std::max(view.ScreenWidth(), 1), height = std::max(view.ScreenHeight(), 1);
        std::unique_ptr<RenderTarget>& target = _targets[scene->targetTexture];
        if (!target) target = std::make_unique<RenderTarget>();
        // Rebuilt when missing or when the size changes; if that fails, this camera is skipped and
        // tried again next frame.
        if ((!target->Ready() || target->Width() != width || target->Height() != height) &&
            !target->Create(width, height))
            continue;
        // Only the lit meshes: the crowd, shadows and particles belong to the playing field.
        target->Bind();
        // The scissor box limits glClear too, and would leave part of the target uncleared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(_clearColour.r, _clearColour.g, _clearColour.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SetOpaqueMeshState();
        const Camera screen = _camera;
        // DrawInstances reads _camera, so the target's view takes its place for the pass and the
        // screen's is put back.
        _camera = view;
        calls += DrawMeshes();
        _camera = screen;
        RenderTarget::Unbind();
        _ui.SetTexture(scene->targetTexture, &target->Colour());
    }
    return calls;
}

void Renderer::RenderFrame(float deltaTime, float unscaledDeltaTime) {
    auto start = std::chrono::steady_clock::now();
    // Unscaled time, so a scheduled screenshot comes due even while game time stands still.
    _clock += unscaledDeltaTime;
    _crowd.Update(deltaTime);
    _particles.Update(deltaTime);
    _stats = FrameStats{};
    _stats.particles = _particles.Live();
    auto clearQueues = [this] {
        for (auto& q : _queued) q.clear();
        for (auto& q : _seenThrough) q.clear();
        for (auto& q : _onTop) q.clear();
        _shadows.clear();
    };
    if (!IsOpen()) {
        clearQueues();
        _ui.Flush(false);
        return;
    }

    Viewport vp = _window.GameViewport();
    const int drawableHeight = _window.DrawableHeight();
    if (SceneCamera* scene = SceneCamera::Main()) {
        // The scene's camera decides the view; the window decides the screen size of both.
        scene->camera.SetScreenSize(vp.width, vp.height);
        _camera = scene->Sync();
    }
    _camera.SetScreenSize(vp.width, vp.height);
    UICanvas::SetScreenSize(vp.width, vp.height);
    _ui.SetLayoutSize(UICanvas::LayoutSize());
    if (_input) {
        Viewport w = _window.GameViewportInWindow();
        _input->SetViewport(w.x, w.y, w.width, w.height, _window.WindowWidth(), _window.WindowHeight());
    }

    // Before the screen is set up, because Bind changes the viewport, and before the UI, which can
    // then show this frame's pictures.
    int calls = DrawRenderTargets();

    // Black bars, then the game's screen (GL's viewport origin is the bottom-left corner).
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, _window.DrawableWidth(), drawableHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // With a drawable 1000 high and a game screen 700 high starting 100 from the top, this is 1000
    // - 100 - 700 = 200 from the bottom.
    const int glY = drawableHeight - vp.y - vp.height;
    glViewport(vp.x, glY, vp.width, vp.height);
    glScissor(vp.x, glY, vp.width, vp.height);
    // The viewport does not limit glClear; the scissor keeps the next one off the bars.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(_clearColour.r, _clearColour.g, _clearColour.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    SetOpaqueMeshState();

    calls += DrawMeshes();
    _stats.crowdDrawn = _crowd.Prepare(_camera);
    calls += _crowd.Draw(_camera, _lighting);

    // What the crowd hides of the seen-through meshes: only where the depth test fails.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_GREATER);
    calls += DrawInstances(_seenThrough);
    glDepthFunc(GL_LESS);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Tested against depth but not written to it, so overlapping shadows and particles do not cut
    // into each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    calls += _crowd.DrawShadows(_camera, _lighting);
    calls += DrawShadows();
    calls += _particles.Draw(_camera);

    // On-top meshes ignore depth and cover the world, but the UI is drawn after them.
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);  // without depth, only the faces turned to the camera
    calls += DrawInstances(_onTop);
    glDisable(GL_CULL_FACE);
    calls += _ui.Flush(true);
    // glClear skips the depth buffer while depth writes are off, so the next frame relies on this.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);

    if (_imgui && !_debugWindows.empty()) {
        glViewport(0, 0, _window.DrawableWidth(), drawableHeight);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        for (auto& w : _debugWindows) w();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    // Not earlier, since the off-screen and screen passes share _queued.
    clearQueues();
    _stats.drawCalls = calls;
    _stats.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    // Read before Swap, after which the back buffer's contents are undefined. The path is cleared
    // even on failure, so there is one attempt, and _lastScreenshot changes only on success.
    if (!_screenshotPath.empty() && _clock >= _screenshotAt) {
        if (Screenshot::Capture(_screenshotPath, vp.x, glY, vp.width, vp.height))
            _lastScreenshot = _screenshotPath;
        _screenshotPath.clear();
    }
    _window.Swap();
}

}  // namespace engine
