#pragma once
// The game in a window: the renderer's SDL2/OpenGL window, the desktop input feeding the
// floating joystick and the screens, sound on the real device (silent on the dummy driver when
// there is none), the world and screen views, and the real-time frame loop. Closing the window
// ends the loop; the stores commit every write, so nothing is left to save.
//
// Made before the scene is built (the crowd renderer must exist when the enemy spawner loads the
// baked crowd) and destroyed after the runtime (crowd instances end with their objects):
//
//     DesktopMode desktop(options);
//     if (!desktop.Open()) return 1;
//     engine::Runtime runtime;  ... build the scene ...
//     return desktop.Run(runtime, seconds, frameDt, stopFlag);
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/Autopilot.h"

namespace CLI {
class App;
}
namespace engine {
class InputSystem;
class Renderer;
class Runtime;
}  // namespace engine
class ReplayPlayer;
class ScreenView;
class WorldView;

struct DesktopOptions {
    // Presses the hall's start button after the first frame (until the hall screen exists).
    bool startRun = false;
    // With startRun: the chapter's progress clock starts at this many seconds (590 brings the
    // boss in a few seconds), as the debug panel's jump does.
    float progressFrom = 0.0f;
    // With startRun: at kHordeAt seconds the run is taken as won and goes on as the endless horde,
    // its cap held at this many enemies and the hero unhurt (a look at a big crowd); 0: no.
    int endlessHorde = 0;
    // A PNG of the frame drawn when the game clock reaches screenshotAt seconds.
    std::string screenshotPath;
    float screenshotAt = 0.0f;
    // Frames advance by the fixed frame time instead of the wall clock (replayable windowed
    // runs and screenshots), and the first skipTo seconds are played without drawing.
    bool fixedStep = false;
    float skipTo = 0.0f;
    // Steers along a slow circle with pauses, so a run plays with nobody at the keys and the
    // crowd (slower than the hero) still catches up: the stick is held for autopilotMove of
    // every 2.5 s. A skill choice left open for a second is taken for the player.
    bool autopilot = false;
    float autopilotLoopSeconds = 24.0f;
    float autopilotMove = 0.4f;
    // Exits once the first frame is on screen, printing the time since launch.
    bool exitAfterFirstFrame = false;
    bool fullscreen = false;
    // Scripted presses for recordings: "Panel/Control@S" taps that control of that screen at
    // S game seconds; opens are "Panel@S" (a screen by name, as the debug panel's key chord does).
    std::vector<std::string> taps;
    std::vector<std::string> opens;
};

class DesktopMode {
  public:
    // Adds the window options to the command line.
    static void AddOptions(CLI::App& app, DesktopOptions& options);

    explicit DesktopMode(DesktopOptions options);
    ~DesktopMode();
    DesktopMode(const DesktopMode&) = delete;
    DesktopMode& operator=(const DesktopMode&) = delete;

    // Opens the window, GL and sound; false (and a message on stderr) without a display.
    bool Open();
    // Plays the built scene until the window closes, `stop` is set or `seconds` (game time,
    // 0: no limit) have passed; returns the exit code.
    int Run(engine::Runtime& runtime, double seconds, float frameDt, const std::atomic<bool>& stop);

    engine::Renderer& GetRenderer() { return *_renderer; }
    // Plays a replay instead of the player's input (made on the built scene, outliving Run):
    // its time steps, joystick and actions; the run ends with the replay.
    void SetReplay(ReplayPlayer* replay) { _replay = replay; }

  private:
    void Step(engine::Runtime& runtime, float dt);

    DesktopOptions _options;
    std::unique_ptr<engine::Renderer> _renderer;
    std::unique_ptr<engine::InputSystem> _input;
    std::unique_ptr<WorldView> _world;
    std::unique_ptr<ScreenView> _screens;
    ReplayPlayer* _replay = nullptr;
    double _clock = 0.0;  // game-loop seconds since the first frame
    bool _hordeStarted = false;
    Autopilot _autopilot;
};
