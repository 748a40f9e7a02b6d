#pragma once
// `globbit --balance`: plays seeded runs of a range of chapters with the balance bot and writes
// what came of them into a folder: balance.md (chapter -> runs, win rate, median time of death,
// median level and kills, hit points lost per run by source), runs.csv (one line per run) and
// winrate.png (the chart). Every run is a worker process of this same program
// (`--balance-worker`), since a run's state lives in the process's statics; a few run at once,
// and the console shows a progress bar. Run r of every chapter plays seed firstSeed + r, so the
// same options always give the same table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BalanceRunner {
  public:
    // Where the hero's lost hit points came from (the run statistics' hurt sources): the six
    // ordinary kinds, the boss's four harms, then anything else.
    static constexpr std::size_t kEnemySources = 6;
    static constexpr std::size_t kSources = kEnemySources + 4 + 1;

    struct Options {
        std::int32_t firstChapter = 1;
        std::int32_t lastChapter = 10;
        std::int32_t runs = 10;
        std::uint64_t firstSeed = 1000;
        std::int32_t jobs = 6;
        std::string outDir;
        float seconds = 900.0f;  // game seconds a run may last at most
        bool videos = false;     // take the revive video when offered
        std::string assetsDir;   // handed to the workers as --assets when not empty
    };

    struct Run {
        std::int32_t chapter = 0;
        std::uint64_t seed = 0;
        bool won = false;
        float seconds = 0.0f;
        float diedAt = -1.0f;  // chapter progress seconds; -1: did not die
        std::int32_t level = 0;
        std::int32_t kills = 0;
        std::array<float, kSources> damage{};
    };

    // The column's source key in the run statistics ("Normal", "Boss fireball", "other").
    static std::string_view SourceName(std::size_t source);

    // In the worker: plays one run with the bot and returns it.
    static Run PlayOne(std::int32_t chapter, std::uint64_t seed, float seconds, bool videos);
    // One run as a line of the workers' output, and back (nothing for a line that is not one).
    static std::string Line(const Run& run);
    static std::optional<Run> ParseLine(std::string_view line);

    // "3-7" or "4": the range, nothing when it is not one (chapters count from 1).
    static std::optional<std::pair<std::int32_t, std::int32_t>> ParseChapters(std::string_view text);

    // The table of the runs, a row per chapter in order (markdown).
    static std::string Table(const std::vector<Run>& runs);

    // Plays every run through workers of `program` and writes the folder; the exit code.
    static int RunAll(const Options& options, const std::string& program);
};
