#include "app/DesktopMode.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/host/HostBridge.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIKit.h"
#include "game/core/GameManager.h"
#include "game/player/FloatingJoystick.h"
#include "game/scene/ScreenView.h"
#include "game/scene/WorldView.h"
#include "ui/SkillChoiceAutopilot.h"
#include "ui/StartPanel.h"

namespace {

using Clock = std::chrono::steady_clock;
// Taken while the program's statics are set up, before main: "launch" for the first-frame time.
const Clock::time_point kLaunch = Clock::now();

FloatingJoystick* SceneJoystick() {
    engine::GameObject* object = engine::GameObject::Find(FloatingJoystick::kObjectName);
    return object ? object->GetComponent<FloatingJoystick>() : nullptr;
}

// --start-run presses the hall's start button, so the run starts exactly as a player's tap
// would start it (report, hall closed); without a hall the game manager starts the run.
void PressStart(float progressFrom) {
    if (StartPanel* hall = engine::UIKit::GetPanel<StartPanel>()) {
        hall->OnStartButtonDown();
    } else if (GameManager* game = GameManager::Instance()) {
        game->OnStartButtonDown();
    }
    if (GameManager* game = GameManager::Instance(); game && progressFrom > 0.0f)
        game->SetChapterProgressSeconds(progressFrom);
}

}  // namespace

void DesktopMode::AddOptions(CLI::App& app, DesktopOptions& options) {
    app.add_flag("--start-run", options.startRun, "Window: start a run at once (the hall's start button)");
    app.add_option(
           "--progress-from", options.progressFrom,
           "Window, with --start-run: the chapter's clock starts at this many seconds (590: the boss)")
        ->check(CLI::Range(0.0f, 600.0f));
    app.add_option("--screenshot", options.screenshotPath,
                   "Window: write a PNG of the frame at --screenshot-at");
    app.add_option("--screenshot-at", options.screenshotAt,
                   "Window: game seconds at which the screenshot is taken")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--fixed-step", options.fixedStep,
                 "Window: advance every frame by --frame-dt, not by the clock");
    app.add_option("--skip-to", options.skipTo,
                   "Window: play this many seconds without drawing first (fixed step)")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--autopilot", options.autopilot, "Window: steer along a slow circle with pauses");
    app.add_option("--autopilot-move", options.autopilotMove, "Window: share of the time the autopilot moves")
        ->check(CLI::Range(0.0f, 1.0f));
    app.add_flag("--exit-after-first-frame", options.exitAfterFirstFrame,
                 "Window: print the time from launch to the first frame drawn, then exit");
    app.add_flag("--fullscreen", options.fullscreen, "Window: start in fullscreen (F11 toggles)");
}

DesktopMode::DesktopMode(DesktopOptions options) : _options(std::move(options)) {
    if (_options.skipTo > 0.0f) _options.fixedStep = true;
}

DesktopMode::~DesktopMode() {
    _screens.reset();
    _world.reset();
    _input.reset();
    _renderer.reset();
    engine::Audio::Shutdown();
}

bool DesktopMode::Open() {
    _renderer = std::make_unique<engine::Renderer>();
    engine::WindowOptions window;
    window.fullscreen = _options.fullscreen;
    // A fixed-step run is a recording: it should not wait for the display's refresh.
    window.vsync = !_options.fixedStep;
    if (!_renderer->Open(window)) {
        std::fprintf(stderr, "globbit: no window with OpenGL 3.3 could be opened\n");
        return false;
    }
    _input = std::make_unique<engine::InputSystem>();
    _renderer->AttachInput(_input.get());
    if (!engine::Audio::Init(engine::AudioMode::Device))
        engine::Log::Warning("{0}--->{1}", "DesktopMode", "no sound: the game runs silent");
    return true;
}

void DesktopMode::Step(engine::Runtime& runtime, float dt) {
    if (_options.autopilot) {
        const float angle = float(_clock) * 6.2831853f / _options.autopilotLoopSeconds;
        const bool moving = std::fmod(float(_clock), 2.5f) < 2.5f * _options.autopilotMove;
        if (moving)
            _input->GetJoystick().SetDirect(std::cos(angle), std::sin(angle));
        else
            _input->GetJoystick().SetDirect(0.0f, 0.0f);
        // A skill choice waits a second for the player, then the autopilot takes it.
        _choiceWait = SkillChoiceAutopilot::ChoiceOpen() ? _choiceWait + dt : 0.0f;
        if (_choiceWait >= kAutopilotChoiceSeconds && SkillChoiceAutopilot::Answer()) _choiceWait = 0.0f;
    }
    runtime.Step(dt);
    _clock += dt;
}

int DesktopMode::Run(engine::Runtime& runtime, double seconds, float frameDt, const std::atomic<bool>& stop) {
    if (!_renderer || !_renderer->IsOpen()) return 1;

    // The views, now that every part of the scene exists.
    _world = std::make_unique<WorldView>(*_renderer);
    const int views = _world->AttachToScene();
    engine::Log::Debug("{0}--->{1}", "DesktopMode", fmt::format("{0} scene views attached", views));
    _screens =
        std::make_unique<ScreenView>(*_renderer, &_input->GetJoystick(), engine::HostBridge::Current());

    // The joystick the player controller reads is the desktop input's.
    engine::Ref<FloatingJoystick> joystick = SceneJoystick();
    if (joystick) joystick->SetSource(&_input->GetJoystick());
    // Presses go to the screens; an ad on screen takes them all (its close button closes it).
    _input->ForwardToUI();
    auto toScreens = _input->onPointerDown;
    _input->onPointerDown = [this, toScreens](glm::vec2 screenPoint) {
        if (_screens->AdShowing()) {
            if (_screens->AdCloseButtonContains(engine::UICanvas::ScreenToLayout(screenPoint)))
                if (engine::HostBridge* host = engine::HostBridge::Current()) host->Host().CloseAd();
            return true;
        }
        return toScreens(screenPoint);
    };

    runtime.AddSystem(_input.get());
    // Fast-forward: the game plays on, nothing is drawn.
    while (_options.skipTo > 0.0f && _clock + 1e-6 < _options.skipTo && !stop && !_input->QuitRequested()) {
        Step(runtime, frameDt);
        if (_options.startRun && _clock <= frameDt + 1e-6) PressStart(_options.progressFrom);
    }
    runtime.AddSystem(_screens.get());
    runtime.AddSystem(_renderer.get());

    bool started = _clock > 0.0;
    bool screenshotDone = _options.screenshotPath.empty();
    auto last = Clock::now();
    while (!stop && !_input->QuitRequested()) {
        const auto now = Clock::now();
        // A long stall (a dragged window) counts as a quarter second at most.
        const float dt =
            _options.fixedStep ? frameDt : std::min(std::chrono::duration<float>(now - last).count(), 0.25f);
        last = now;
        if (!screenshotDone && _clock + dt + 1e-6 >= _options.screenshotAt) {
            _renderer->ScheduleScreenshot(_options.screenshotPath, 0.0f);
            screenshotDone = true;
        }
        Step(runtime, dt);
        if (!started) {
            started = true;
            if (_options.exitAfterFirstFrame) {
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - kLaunch).count();
                std::printf("globbit: first frame drawn %.1f ms after launch\n", ms);
                break;
            }
            if (_options.startRun) PressStart(_options.progressFrom);
        }
        if (seconds > 0 && _clock + 1e-6 >= seconds) break;
    }

    runtime.RemoveSystem(_renderer.get());
    runtime.RemoveSystem(_screens.get());
    runtime.RemoveSystem(_input.get());
    if (FloatingJoystick* stick = joystick.get()) stick->SetSource(nullptr);
    _input->onPointerDown = nullptr;
    _input->onPointerMove = nullptr;
    _input->onPointerUp = nullptr;
    const bool wanted = !_options.screenshotPath.empty();
    if (wanted && _renderer->LastScreenshot() != _options.screenshotPath) {
        std::fprintf(stderr, "globbit: the screenshot was not taken (the run ended before %.2f s)\n",
                     double(_options.screenshotAt));
        return 3;
    }
    return 0;
}
