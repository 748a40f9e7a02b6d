/*
 * Collects everything a replay needs while a session runs and writes it to disk. The constructor
 * notes the starting state and hooks the clocks, the player's actions and the end of a run. Each
 * frame is then opened in PreFrame, filled by the action sink and closed in EndOfFrame, which also
 * takes the periodic state checks. A write at a run's end works on a copy in the background, while
 * the last write, in the destructor, is made in place after waiting for it.
 */
#include "game/scene/ReplayRecorder.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/render/SceneCamera.h"
#include "engine/store/DataPaths.h"
#include "engine/time/Time.h"
#include "engine/ui/UICanvas.h"
#include "framework/TimeManager.h"
#include "game/core/DailyRun.h"
#include "game/core/GameManager.h"
#include "game/core/TimeManager.h"
#include "game/player/FloatingJoystick.h"
#include "game/scene/PlayerActions.h"

namespace {

std::int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::filesystem::path ReplayRecorder::NewFilePath() {
    const std::filesystem::path folder = engine::DataPaths::DataDir() / kFolder;
    // The error code keeps a folder that cannot be made or opened from throwing here; the list of
    // old files then stays empty and nothing is removed.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Oldest first by name (the names are times), keeping room for the new one.
    std::vector<std::filesystem::path> old;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == kExtension) old.push_back(entry.path());
    std::sort(old.begin(), old.end());
    // With 22 old files, i runs over 0, 1 and 2, which leaves 19 and room for the new one. With 19
    // or fewer nothing goes.
    for (std::size_t i = 0; i + kKeepFiles <= old.size(); ++i) std::filesystem::remove(old[i], error);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path path = folder / fmt::format("session-{0}{1}", stamp, kExtension);
    // A second recording started within the same second gets "-2" after its stamp, the next "-3".
    for (int n = 2; std::filesystem::exists(path, error); ++n)
        path = folder / fmt::format("session-{0}-{1}{2}", stamp, n, kExtension);
    return path;
}

// The seed is only noted here, so the caller must have seeded the generator with it before
// building the world. The stores are copied now, so the recorder has to be made before play
// changes them.
ReplayRecorder::ReplayRecorder(engine::Runtime& runtime, std::filesystem::path file, std::uint64_t seed,
                               std::string host, ReplayFile::Session session)
    : _runtime(&runtime), _path(std::move(file)) {
    _file.session = session;
    _file.build = ReplayFile::ThisBuild();
    _file.data = ReplayFile::ThisData();
    _file.seed = seed;
    _file.host = std::move(host);
    _clockMs = WallClockMs();
    _file.launchClockMs = _clockMs;
    if (const auto forced = DailyRun::ForcedDate()) _file.date = DailyRun::DateText(*forced);
    _file.save = ReplayFile::SnapshotSave();
    _file.prefs = ReplayFile::SnapshotPrefs();
    if (engine::GameObject* stick = engine::GameObject::Find(FloatingJoystick::kObjectName))
        _joystick = stick->GetComponent<FloatingJoystick>();

    // The clocks answer the frame's time (one reading per frame, which a replay can give back).
    const auto frameTime = [this] {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(_clockMs));
    };
    TimeManager::SetClock(frameTime);
    if (session == ReplayFile::Session::Program) {
        _frameworkClock = Quorva::TimeManager::Instance();
        if (Quorva::TimeManager* clock = _frameworkClock.get()) clock->SetClock(frameTime);
    }

    // Actions arriving between EndOfFrame and the next PreFrame are marked beforeStep and belong
    // to the coming frame. The replay uses the mark to perform them at the same point.
    PlayerActions::SetSink([this](const ReplayAction& action) {
        ReplayAction recorded = action;
        recorded.beforeStep = !_inFrame;
        _frame.actions.push_back(recorded);
    });
    // The event only raises a flag, because the current frame is not in the file yet; EndOfFrame
    // adds it first and then writes.
    if (GameManager* game = GameManager::Instance()) game->FinshGame.Add([this] { _writeDue = true; }, this);
    runtime.AddSystem(this);
}

// The report is finished from the live session, so the recorder must go before the world does.
ReplayRecorder::~ReplayRecorder() {
    Write(true);
    Detach();
}

// The sink, the clocks and the event all hold this object, so each is released before it dies.
void ReplayRecorder::Detach() {
    PlayerActions::SetSink(nullptr);
    TimeManager::SetClock({});
    if (Quorva::TimeManager* clock = _frameworkClock.get()) clock->SetClock({});
    if (GameManager* game = GameManager::Instance()) game->FinshGame.RemoveOwner(this);
    if (_runtime) _runtime->RemoveSystem(this);
    _runtime = nullptr;
}

void ReplayRecorder::OnRuntimeEnd() {
    _runtime = nullptr;
}

void ReplayRecorder::PreFrame() {
    _inFrame = true;
    _clockMs = WallClockMs();
    // The replay passes this value to Runtime::Step, so it is the step before any time scale.
    _frame.dt = engine::Time::UnscaledDeltaTime();
    _frame.clockMs = _clockMs;
    _frame.canvasWidth = engine::UICanvas::ScreenWidth();
    _frame.canvasHeight = engine::UICanvas::ScreenHeight();
    if (const engine::SceneCamera* camera = engine::SceneCamera::Main()) {
        _frame.cameraWidth = camera->camera.ScreenWidth();
        _frame.cameraHeight = camera->camera.ScreenHeight();
    }
}

void ReplayRecorder::EndOfFrame() {
    // Read at the end of the frame, so it holds what the stick gave during this frame.
    if (FloatingJoystick* stick = _joystick.get()) _frame.stick = {stick->Horizontal(), stick->Vertical()};
    _file.frames.push_back(std::move(_frame));
    // A fresh frame has no actions, so those that come from here on are not mixed with the frame
    // just stored.
    _frame = ReplayFrame{};
    _report.EndFrame();
    // The check follows EndFrame, so its number counts the frame just played.
    if (_report.Frames() % ReplayFile::kCheckEvery == 0)
        _file.checks.push_back({_report.Frames(), SessionReport::StateCheck()});
    _inFrame = false;
    if (_writeDue) {
        _writeDue = false;
        WriteInBackground();
    }
}

void ReplayRecorder::WaitForWriter() {
    // Taking the result makes the future invalid, so a second call returns at once.
    if (!_writer.valid()) return;
    const std::string failure = _writer.get();
    if (!failure.empty()) engine::Log::ErrorHere("{0}", failure);
}

void ReplayRecorder::WriteInBackground() {
    // Waiting first keeps two writers from working on the same path.
    WaitForWriter();
    _file.complete = false;
    _file.report = _report.Lines();
    // The copy is made on this thread as the lambda is built, so the worker never reads the frames
    // that play goes on adding.
    _writer = std::async(std::launch::async, [copy = _file, path = _path] {
        std::string failure;
        copy.Write(path, &failure);
        return failure;
    });
}

bool ReplayRecorder::Write(bool complete) {
    // Without the wait, an older background copy could land on top of this newer file.
    WaitForWriter();
    _file.complete = complete;
    _file.report = complete ? _report.Finish() : _report.Lines();
    const bool written = _file.Write(_path);
    if (written) engine::Log::DebugHere("{0} frames written to {1}", _file.frames.size(), _path.string());
    return written;
}
