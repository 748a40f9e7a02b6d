#include "app/DesktopMode.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/host/HostBridge.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIPanel.h"
#include "game/core/EndingMode.h"
#include "game/core/GameManager.h"
#include "game/core/ScreenRegistry.h"
#include "game/core/TimeManager.h"
#include "game/enemies/EnemyCreator.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/PlayerManager.h"
#include "game/scene/PlayerActions.h"
#include "game/scene/ReplayPlayer.h"
#include "game/scene/ScreenView.h"
#include "game/scene/WorldView.h"
#include "ui/SkillChoiceAutopilot.h"

namespace {

using Clock = std::chrono::steady_clock;
// Taken while the program's statics are set up, before main: "launch" for the first-frame time.
const Clock::time_point kLaunch = Clock::now();

// The wall-clock time of a frame: a long stall (a dragged window) counts as a quarter second at
// most, and the time is rounded to 1/4096 s, so a recording's steps take few distinct values and
// pack small (a quarter of a millisecond is below anything a player sees).
float FrameTime(Clock::duration elapsed) {
    const float seconds = std::min(std::chrono::duration<float>(elapsed).count(), 0.25f);
    return std::max(std::round(seconds * 4096.0f), 1.0f) / 4096.0f;
}

FloatingJoystick* SceneJoystick() {
    engine::GameObject* object = engine::GameObject::Find(FloatingJoystick::kObjectName);
    return object ? object->GetComponent<FloatingJoystick>() : nullptr;
}

// "name@seconds" split; false when the form is wrong.
bool SplitAt(const std::string& text, std::string& name, float& seconds) {
    const std::size_t at = text.rfind('@');
    if (at == std::string::npos || at == 0) return false;
    name = text.substr(0, at);
    try {
        seconds = std::stof(text.substr(at + 1));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TapControl(const std::string& target) {
    const std::size_t slash = target.find('/');
    engine::UIPanel* panel = ScreenRegistry::Get(target.substr(0, slash));
    engine::GameObject* control =
        panel && slash != std::string::npos ? panel->FindObject(target.substr(slash + 1)) : nullptr;
    if (!control || !engine::UIInput::Reaches(control)) {
        engine::Log::WarningHere("{0}--->{1}", target, "nothing to tap there");
        if (!control) return;
    }
    // As the player's own press and release, so the session's recording replays it.
    const glm::vec2 point = engine::UIInput::ScreenPointOf(control);
    PlayerActions::PointerDown(point);
    PlayerActions::PointerUp(point);
}

// The debug panel opens and closes with Ctrl+Shift+G: a chord no player presses by chance.
void ToggleDebugPanel() {
    if (ScreenRegistry::IsShowing("GMPanel"))
        ScreenRegistry::Close("GMPanel");
    else
        ScreenRegistry::Open("GMPanel", engine::UILevel::PopUI);
}

// --progress-from: the chapter's clock jumps as the debug panel's jump does (a look at the
// chapter's end; the jump is not part of a replay).
void JumpProgress(float progressFrom) {
    if (GameManager* game = GameManager::Instance(); game && progressFrom > 0.0f)
        game->SetChapterProgressSeconds(progressFrom);
}

// --endless-horde: the run is won as a boss's death wins it, the horde goes on at once with its
// cap held at `enemies` (its step far on, so its enemies are tough), and the hero takes no damage.
constexpr double kHordeAt = 3.0;
void StartHorde(int enemies) {
    GameManager* game = GameManager::Instance();
    EnemyCreator* spawner = engine::FindObjectOfType<EnemyCreator>();
    if (!game || !spawner || enemies <= 0) return;
    game->GameOver(EndingMode::Victory);
    ScreenRegistry::Close("VictoryPanel");
    if (!game->ContinueEndless()) return;
    spawner->EndlessCapLimit = enemies;
    spawner->EndlessStep = 40;
    spawner->EndlessCap = enemies;
    if (PlayerManager* player = PlayerManager::Instance()) player->NotBeDamage = true;
}

}  // namespace

void DesktopMode::AddOptions(CLI::App& app, DesktopOptions& options) {
    app.add_flag("--start-run", options.startRun,
                 "Start a run at once (the hall's start button), also headless");
    app.add_option(
           "--progress-from", options.progressFrom,
           "Window, with --start-run: the chapter's clock starts at this many seconds (590: the boss)")
        ->check(CLI::Range(0.0f, 600.0f));
    app.add_option(
           "--endless-horde", options.endlessHorde,
           "Window, with --start-run: at 3 s the run is won and goes on as the endless horde held at N "
           "enemies, the hero unhurt, skill offers taken at once")
        ->check(CLI::Range(0, 1000000));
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
    app.add_flag("--autopilot", options.autopilot, "Steer along a slow circle with pauses, also headless");
    app.add_option("--autopilot-move", options.autopilotMove, "Share of the time the autopilot moves")
        ->check(CLI::Range(0.0f, 1.0f));
    app.add_flag("--exit-after-first-frame", options.exitAfterFirstFrame,
                 "Window: print the time from launch to the first frame drawn, then exit");
    app.add_flag("--fullscreen", options.fullscreen, "Window: start in fullscreen (F11 toggles)");
    app.add_option("--tap", options.taps, "Window: tap Panel/Control at S game seconds (Panel/Control@S)");
    app.add_option("--open", options.opens, "Window: open a screen by name at S game seconds (Panel@S)");
}

DesktopMode::DesktopMode(DesktopOptions options)
    : _options(std::move(options)), _autopilot(_options.autopilotLoopSeconds, _options.autopilotMove) {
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
        engine::Log::WarningHere("no sound: the game runs silent");
    return true;
}

void DesktopMode::Step(engine::Runtime& runtime, float dt) {
    if (_options.autopilot && !_replay) _autopilot.BeforeStep(_input->GetJoystick(), _clock, dt);
    if (_replay) _replay->BeforeStep();
    runtime.Step(dt);
    _clock += dt;
    if (_options.startRun && !_replay && _options.endlessHorde > 0 && !_hordeStarted && _clock >= kHordeAt) {
        _hordeStarted = true;
        StartHorde(_options.endlessHorde);
    }
    // The horde brings level-ups every few seconds: its offers are taken at once, so the crowd is
    // what the screen shows.
    if (_hordeStarted && SkillChoiceAutopilot::ChoiceOpen()) PlayerActions::AutopilotAnswer();
    // Scripted presses and openings that fell due (each once).
    auto due = [this](std::vector<std::string>& list, void (*act)(const std::string&)) {
        for (auto it = list.begin(); it != list.end();) {
            std::string name;
            float at = 0.0f;
            if (!SplitAt(*it, name, at)) {
                engine::Log::WarningHere("{0}--->{1}", *it, "expected NAME@SECONDS");
                it = list.erase(it);
            } else if (_clock + 1e-6 >= at) {
                act(name);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    };
    due(_options.taps, &TapControl);
    due(_options.opens, [](const std::string& name) { ScreenRegistry::Open(name, engine::UILevel::PopUI); });
}

int DesktopMode::Run(engine::Runtime& runtime, double seconds, float frameDt, const std::atomic<bool>& stop) {
    if (!_renderer || !_renderer->IsOpen()) return 1;

    // The views, now that every part of the scene exists.
    _world = std::make_unique<WorldView>(*_renderer);
    const int views = _world->AttachToScene();
    engine::Log::DebugHere("{0} scene views attached", views);
    _screens =
        std::make_unique<ScreenView>(*_renderer, &_input->GetJoystick(), engine::HostBridge::Current());

    // The joystick the player controller reads is the desktop input's (a replay's own).
    engine::Ref<FloatingJoystick> joystick = SceneJoystick();
    if (joystick && !_replay) joystick->SetSource(&_input->GetJoystick());
    // Presses go to the screens through the player's actions (so the recorder sees them); an ad
    // on screen takes them all (its close button closes it). A replay takes none.
    if (!_replay) {
        _input->onPointerDown = [this](glm::vec2 screenPoint) {
            if (_screens->AdShowing()) {
                if (_screens->AdCloseButtonContains(engine::UICanvas::ScreenToLayout(screenPoint)))
                    PlayerActions::CloseAd();
                return true;
            }
            return PlayerActions::PointerDown(screenPoint);
        };
        // Moves and releases matter only to a press on the screens.
        _input->onPointerMove = [](glm::vec2 screenPoint) {
            if (engine::UIInput::IsPressed()) PlayerActions::PointerMove(screenPoint);
        };
        _input->onPointerUp = [](glm::vec2 screenPoint) {
            if (engine::UIInput::IsPressed()) PlayerActions::PointerUp(screenPoint);
        };
        _input->onKeyDown = [](SDL_Scancode key) {
            if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_P) PlayerActions::PauseKey();
        };
    } else {
        _input->onPointerDown = [](glm::vec2) { return true; };
        _input->onPointerMove = nullptr;
        _input->onPointerUp = nullptr;
    }

    auto toRenderer = _input->rawEventHook;
    _input->rawEventHook = [toRenderer](const SDL_Event& event) {
        // A window left in the background may never be seen again: keep its play time now.
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                              event.window.event == SDL_WINDOWEVENT_MINIMIZED)) {
            if (TimeManager* clock = TimeManager::Instance()) clock->SaveNow();
        }
        if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.sym == SDLK_g &&
            (event.key.keysym.mod & KMOD_CTRL) && (event.key.keysym.mod & KMOD_SHIFT)) {
            ToggleDebugPanel();
            return true;
        }
        return toRenderer && toRenderer(event);
    };

    runtime.AddSystem(_input.get());
    // Fast-forward: the game plays on, nothing is drawn.
    while (_options.skipTo > 0.0f && _clock + 1e-6 < _options.skipTo && !stop && !_input->QuitRequested()) {
        if (_replay && _replay->Finished()) break;
        Step(runtime, _replay ? _replay->NextDt() : frameDt);
        if (_options.startRun && !_replay && _clock <= frameDt + 1e-6) {
            PlayerActions::PressStart();
            JumpProgress(_options.progressFrom);
        }
    }
    runtime.AddSystem(_screens.get());
    runtime.AddSystem(_renderer.get());

    bool started = _clock > 0.0;
    bool screenshotDone = _options.screenshotPath.empty();
    bool statsPrinted = false;
    auto last = Clock::now();
    while (!stop && !_input->QuitRequested()) {
        const auto now = Clock::now();
        if (_replay && _replay->Finished()) break;
        const float dt = _replay ? _replay->NextDt() : _options.fixedStep ? frameDt : FrameTime(now - last);
        last = now;
        if (!screenshotDone && _clock + dt + 1e-6 >= _options.screenshotAt) {
            _renderer->ScheduleScreenshot(_options.screenshotPath, 0.0f);
            screenshotDone = true;
        }
        Step(runtime, dt);
        if (!statsPrinted && !_options.screenshotPath.empty() &&
            _renderer->LastScreenshot() == _options.screenshotPath) {
            // The frame of the screenshot, for a look at what it cost to draw.
            statsPrinted = true;
            const engine::FrameStats& frame = _renderer->LastFrame();
            GameManager* game = GameManager::Instance();
            std::printf(
                "globbit: screenshot frame: %d draw calls, %zu crowd instances drawn, %zu enemies live\n",
                frame.drawCalls, frame.crowdDrawn, game ? game->LiveEnemyCount() : 0);
        }
        if (!started) {
            started = true;
            if (_options.exitAfterFirstFrame) {
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - kLaunch).count();
                std::printf("globbit: first frame drawn %.1f ms after launch\n", ms);
                break;
            }
            if (_options.startRun && !_replay) {
                PlayerActions::PressStart();
                JumpProgress(_options.progressFrom);
            }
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
    _input->onKeyDown = nullptr;
    const bool wanted = !_options.screenshotPath.empty();
    if (wanted && _renderer->LastScreenshot() != _options.screenshotPath) {
        std::fprintf(stderr, "globbit: the screenshot was not taken (the run ended before %.2f s)\n",
                     double(_options.screenshotAt));
        return 3;
    }
    return 0;
}
