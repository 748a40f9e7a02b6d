#pragma once
// A recorded program session: what a replay needs to play it again exactly, and what the
// recording reached so the replay can tell whether it got there too.
//
// The session starts at launch: the seed, the launch time, the daily run's forced date, the save and
// preference stores as they were, then one entry per frame (its time step, the wall-clock milliseconds the
// game's clocks read in it, the joystick reading the game saw, and every action taken in it: pointer presses
// on the screens, the start button, a choice taken by the autopilot, the pause key), state checks every
// kCheckEvery frames, and the session report. Replaying from launch, with nothing left over from earlier
// runs, is what makes it exact.
//
// On disk: gzip-compressed text, one item a line (`zcat` shows it); floats are written as their
// bit patterns, so nothing is lost in a round trip. The header names the build and a hash of the
// packaged data files: a replay from another build says so instead of drifting silently.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

struct ReplayAction {
    // The last five are the scripted headless run's own moves (`globbit --scenario`): the run
    // started without the hall's tap, the day's run started, the revive offer's answer, and the
    // end screen left for the hall.
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        PressStart,
        AutopilotAnswer,
        PauseKey,
        CloseAd,
        StartRun,
        StartDailyRun,
        DeclineRevive,
        AcceptRevive,
        LeaveEndScreen
    };
    Kind kind = Kind::PressStart;
    // Before the frame's step (the loop's own actions) or in it (input, in the frame's first phase).
    bool beforeStep = false;
    glm::vec2 layoutPoint{0.0f};  // pointer actions, in layout units
};

struct ReplayFrame {
    float dt = 0.0f;
    std::int64_t clockMs = 0;  // what the game's wall clocks answered during the frame
    glm::vec2 stick{0.0f};     // the joystick reading
    std::vector<ReplayAction> actions;
    // The screen size in pixels of the screens' canvas and of the main camera (the corner rays
    // and the visibility checks depend on it).
    std::int32_t canvasWidth = 0, canvasHeight = 0;
    std::int32_t cameraWidth = 0, cameraHeight = 0;
};

// One stored value of the save or preference store, in text.
struct ReplayStoreValue {
    int type = 0;  // engine::StoredType
    std::string key;
    std::string value;
};

struct ReplayCheck {
    std::int64_t frame = 0;
    std::uint64_t value = 0;
};

struct ReplayFile {
    // 2 added the forced daily-run date, 3 the session kind and the scripted run's actions;
    // older files still read (a program session, no date).
    static constexpr int kFormat = 3;
    static constexpr int kOldestFormat = 1;
    static constexpr std::int64_t kCheckEvery = 30;

    std::string build;  // version and source revision of the recording program
    std::string data;   // hash of the packaged data files
    std::uint64_t seed = 0;
    std::string host = "none";
    // What was recorded: the program's session (GameSession: the window or the headless loop),
    // or the scripted headless run (ScenarioWorld: the game scene alone, the revive offer a
    // stand-in, the framework clock on game time). A replay builds the same.
    enum class Session { Program, Scenario };
    Session session = Session::Program;
    std::int64_t launchClockMs = 0;
    // The daily run's date when the session forced one (--date), "YYYY-MM-DD"; "" when "today"
    // came from the clock, which the frames already replay.
    std::string date;
    std::vector<ReplayStoreValue> save, prefs;
    std::vector<ReplayFrame> frames;
    std::vector<ReplayCheck> checks;
    std::vector<std::string> report;  // the session report's lines
    bool complete = false;            // the session ended normally (not killed mid-way)

    // False with a reason when the file cannot be read or is not a replay of this format.
    static bool Read(const std::filesystem::path& path, ReplayFile& out, std::string& error);
    // False with the reason in `error` (logged here when no `error` is given: a worker thread
    // passes one and leaves the logging to the main thread).
    bool Write(const std::filesystem::path& path, std::string* error = nullptr) const;

    // This program's build and data, as a recording would name them.
    static std::string ThisBuild();
    static std::string ThisData();

    // Snapshots of the default stores, and writing one back into the (fresh) default stores.
    static std::vector<ReplayStoreValue> SnapshotSave();
    static std::vector<ReplayStoreValue> SnapshotPrefs();
    static void RestoreSave(const std::vector<ReplayStoreValue>& values);
    static void RestorePrefs(const std::vector<ReplayStoreValue>& values);
};
