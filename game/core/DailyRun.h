#pragma once
// The daily run: one seed per calendar day (UTC), the same on every machine, started from the
// hall; the day's best result is kept in the save store.
//
// The seed is the 64-bit FNV-1a hash (offset basis 14695981039346656037, prime 1099511628211) of
// the date's ASCII text "YYYY-MM-DD": stable across compilers, platforms and runs. Starting a
// daily run seeds the one gameplay random source with it just before the run starts, so the
// same day on the same chapter brings the same enemies and skill offers everywhere.
//
// "Today" is the UTC date of the game's wall clock (TimeManager::Now, which replays answer with
// the recorded time), unless a date is forced (--date, tests and screenshots).
//
// The best result: a victory beats a defeat; then the longer run (progress seconds); then more
// kills. Save-store key "DailyRunBest": int32 array [yyyymmdd, victory 0/1, seconds, kills]; a new
// day's first result replaces the old day's.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class DailyRun {
  public:
    static constexpr const char* kBestKey = "DailyRunBest";

    struct Result {
        std::chrono::sys_days day{};
        bool victory = false;
        std::int32_t seconds = 0;  // of the chapter's progress
        std::int32_t kills = 0;

        // Whether this result is better than `other` (same day assumed).
        bool Beats(const Result& other) const;
    };

    static std::uint64_t SeedFor(std::chrono::sys_days day);
    // "2026-12-25"; nullopt for anything else (a day that does not exist included).
    static std::optional<std::chrono::sys_days> ParseDate(std::string_view text);
    static std::string DateText(std::chrono::sys_days day);

    // A forced "today"; nullopt goes back to the clock.
    static void ForceDate(std::optional<std::chrono::sys_days> day) { _forced = day; }
    static std::optional<std::chrono::sys_days> ForcedDate() { return _forced; }
    static std::chrono::sys_days Today();
    static std::uint64_t TodaysSeed() { return SeedFor(Today()); }

    // Seeds the random source with today's seed and starts a run as the start button does; the
    // run's end is then kept as a daily result.
    static void Start();
    // Whether the run going (or just ended) is a daily run.
    static bool Active() { return _active; }
    // The game manager's run end: keeps the result when a daily run ended. True when it became
    // the day's best.
    static bool RunEnded(bool victory, float progressSeconds, std::int32_t kills);

    // The stored best of `day`, if any.
    static std::optional<Result> BestOf(std::chrono::sys_days day);
    // Stores `result` when it is the first of its day or beats the stored one; true when stored.
    static bool Keep(const Result& result);

    // A new program run (RunResets) is no daily run and uses the clock.
    static void Reset();

  private:
    static inline std::optional<std::chrono::sys_days> _forced;
    static inline bool _active = false;
};
