#pragma once
// Records the program session into a replay file (see ReplayFile): made once the scene is
// built, registered with the runtime after the host and the HTTP client and before the input,
// so it sees each frame begin before any input of that frame arrives.
//
// While it runs, the game's wall clocks (the framework's and the game clock's) answer the
// time taken at the start of the frame, to the millisecond, so a replay can answer the same.
// A scenario session keeps the framework clock on game time (ScenarioWorld sets it), which
// its replay gives back by itself.
// The file is written when a run ends and when the recorder goes (then marked complete).
//
//     ReplayRecorder recorder(runtime, ReplayRecorder::NewFilePath(), seed, "none");
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "game/core/ReplayFile.h"
#include "game/scene/SessionReport.h"

namespace engine {
class Runtime;
}
namespace Quorva {
class TimeManager;
}
class FloatingJoystick;

class ReplayRecorder : public engine::EngineSystem {
  public:
    static constexpr const char* kFolder = "replays";
    static constexpr const char* kExtension = ".globbit-replay";
    static constexpr int kKeepFiles = 20;

    // A new file in the data folder's replay folder, named after the local time; the oldest
    // files beyond the newest kKeepFiles are removed.
    static std::filesystem::path NewFilePath();

    ReplayRecorder(engine::Runtime& runtime, std::filesystem::path file, std::uint64_t seed, std::string host,
                   ReplayFile::Session session = ReplayFile::Session::Program);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    const std::filesystem::path& File() const { return _path; }
    const ReplayFile& Recording() const { return _file; }
    // Writes what has been recorded so far (complete: the session is over), waiting for it.
    bool Write(bool complete);

    void PreFrame() override;
    void EndOfFrame() override;
    void OnRuntimeEnd() override;

  private:
    void Detach();
    // At a run's end the file is packed and written on a worker (a ten-minute session takes
    // about 0.1 s), from a copy, so the end screen does not stall; the next write waits for it.
    void WriteInBackground();
    void WaitForWriter();

    engine::Runtime* _runtime;
    std::filesystem::path _path;
    ReplayFile _file;
    SessionReport _report;
    ReplayFrame _frame;
    bool _inFrame = false;
    bool _writeDue = false;
    std::int64_t _clockMs = 0;
    engine::Ref<FloatingJoystick> _joystick;
    engine::Ref<Quorva::TimeManager> _frameworkClock;
    std::future<std::string> _writer;  // the failure, "" when written
};
