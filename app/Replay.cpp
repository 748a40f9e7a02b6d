/*
 * Reads a recorded session, plays it through one of two loops and turns the outcome into an exit
 * code. The player supplies the time steps; the headless loop feeds them to the runtime here,
 * while the windowed one leaves that to DesktopMode. Problems go to stderr, the report and the
 * verdict to stdout.
 */
#include "app/Replay.h"

#include <cstdio>
#include <memory>

#include "engine/core/Runtime.h"
#include "game/core/ReplayFile.h"
#include "game/scene/ReplayPlayer.h"

int RunReplayCommand(const std::string& path, bool window, const DesktopOptions& desktopOptions,
                     const std::atomic<bool>& stop) {
    ReplayFile file;
    std::string error;
    if (!ReplayFile::Read(path, file, error)) {
        std::fprintf(stderr, "globbit: cannot replay %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    const std::string build = ReplayFile::ThisBuild();
    const std::string data = ReplayFile::ThisData();
    // A mismatch only warns: playback goes on, and the outcome still decides the exit code.
    if (file.build != build || file.data != data)
        std::fprintf(stderr,
                     "globbit: this replay was recorded by build %s with data %s; this is build %s with data "
                     "%s: it may not play back the same\n",
                     file.build.c_str(), file.data.c_str(), build.c_str(), data.c_str());

    // The window comes before the session and goes after it (see DesktopMode).
    std::unique_ptr<DesktopMode> desktop;
    // BeforeStep must precede each runtime step. The frame time comes from the player, not from a
    // clock.
    ReplayPlayer::Loop loop = [&stop](engine::Runtime& runtime, ReplayPlayer& player) {
        while (!player.Finished() && !stop) {
            player.BeforeStep();
            runtime.Step(player.NextDt());
        }
    };
    if (window) {
        desktop = std::make_unique<DesktopMode>(desktopOptions);
        if (!desktop->Open()) return 1;
        // The player is handed over before Run starts. Zero seconds sets no time limit, and Run's
        // exit code is dropped because the outcome decides.
        loop = [&desktop, &stop](engine::Runtime& runtime, ReplayPlayer& player) {
            desktop->SetReplay(&player);
            desktop->Run(runtime, 0.0, 1.0f / 60.0f, stop);
        };
    }
    const ReplayPlayer::Outcome outcome = ReplayPlayer::Play(file, loop);
    if (!outcome.played) {
        for (const auto& problem : outcome.problems) std::fprintf(stderr, "globbit: %s\n", problem.c_str());
        return 2;
    }
    for (const std::string& line : outcome.report) std::printf("%s\n", line.c_str());
    if (!outcome.divergence.empty()) {
        std::printf("replay differs from the recording: %s\n", outcome.divergence.c_str());
        return 4;
    }
    std::printf("replay matches the recording (%zu frames)\n", file.frames.size());
    return 0;
}
