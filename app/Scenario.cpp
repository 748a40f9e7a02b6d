#include "app/Scenario.h"

#include <cstdio>

#include "game/scene/RunScenario.h"

int RunScenarioCommand(std::uint64_t seed, float seconds, float frameSeconds, std::int32_t chapter,
                       const std::string& dataDir, bool daily) {
    RunScenarioOptions options;
    options.chapter = chapter;
    options.dataDir = dataDir;
    options.seed = seed;
    options.daily = daily;
    if (seconds > 0.0f) options.maxSeconds = seconds;
    if (frameSeconds > 0.0f) options.frameSeconds = frameSeconds;
    // Recorded as every session is; the file's name goes to stderr so the report on stdout stays
    // the same from run to run.
    options.recordReplay = true;
    const RunScenarioReport report = RunScenario(options);
    std::fputs(report.Text().c_str(), stdout);
    if (!report.replayFile.empty())
        std::fprintf(stderr, "globbit: replay written to %s\n", report.replayFile.c_str());
    return report.ending == "not assembled" ? 1 : 0;
}
