/*
 * Turns a calendar day into a random seed, starts a run with it and keeps the day's best result.
 * Start marks the run as active; RunEnded clears the mark and hands the result to Keep, which
 * compares it with what BestOf reads back. The forced date and the mark are static state that the
 * registered reset clears, while the stored record stays.
 */
#include "game/core/DailyRun.h"

#include <array>
#include <charconv>
#include <vector>

#include <fmt/format.h>

#include "engine/core/RunResets.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/store/SaveStore.h"
#include "game/core/GameManager.h"
#include "game/core/TimeManager.h"

namespace {

const engine::RunResets::Registrar kFreshRun("DailyRun", [] { DailyRun::Reset(); });

constexpr std::uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Packs the day into decimal digits so that it fits one element of the saved array: 25 December
// 2026 becomes 20260000 + 1200 + 25 = 20261225.
std::int32_t DayNumber(std::chrono::sys_days day) {
    const std::chrono::year_month_day date{day};
    return static_cast<std::int32_t>(date.year()) * 10000 +
           static_cast<std::int32_t>(unsigned(date.month())) * 100 +
           static_cast<std::int32_t>(unsigned(date.day()));
}

std::optional<std::chrono::sys_days> FromDayNumber(std::int32_t number) {
    const std::chrono::year_month_day date{std::chrono::year(number / 10000),
                                           std::chrono::month(static_cast<unsigned>(number / 100 % 100)),
                                           std::chrono::day(static_cast<unsigned>(number % 100))};
    // A number that DayNumber cannot produce, such as 20261301 with its month 13, is refused here.
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days{date};
}

bool ReadNumber(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars stops quietly at the first character it cannot use, so only the end test rejects
    // "1a". A minus sign still passes; ParseDate's range test deals with that.
    return error == std::errc{} && at == end;
}

}  // namespace

bool DailyRun::Result::Beats(const Result& other) const {
    if (victory != other.victory) return victory;
    if (seconds != other.seconds) return seconds > other.seconds;
    // A complete tie gives false, so Keep leaves the earlier result in place.
    return kills > other.kills;
}

std::uint64_t DailyRun::SeedFor(std::chrono::sys_days day) {
    std::uint64_t hash = kFnvOffsetBasis;
    for (const char c : DateText(day)) {
        // The XOR has to come before the multiplication: the other order is FNV-1 and would change
        // every day's seed.
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

std::optional<std::chrono::sys_days> DailyRun::ParseDate(std::string_view text) {
    // Exactly YYYY-MM-DD, digits only.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int year = 0, month = 0, day = 0;
    if (!ReadNumber(text.substr(0, 4), year) || !ReadNumber(text.substr(5, 2), month) ||
        !ReadNumber(text.substr(8, 2), day))
        return std::nullopt;
    // Stops "00" and negative values such as "-1" before the casts to unsigned below.
    if (year < 1 || month < 1 || day < 1) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // Refuses days the calendar lacks, such as 2026-02-30, which pass the tests above.
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days{date};
}

std::string DailyRun::DateText(std::chrono::sys_days day) {
    const std::chrono::year_month_day date{day};
    return fmt::format("{:04d}-{:02d}-{:02d}", static_cast<int>(date.year()), unsigned(date.month()),
                       unsigned(date.day()));
}

std::chrono::sys_days DailyRun::Today() {
    if (_forced) return *_forced;
    return std::chrono::floor<std::chrono::days>(TimeManager::Now());
}

void DailyRun::Start() {
    const std::chrono::sys_days today = Today();
    const std::uint64_t seed = SeedFor(today);
    GameManager* game = GameManager::Instance();
    // Checked before seeding, so a failed start leaves both the random source and the active mark
    // untouched.
    if (!game) {
        engine::Log::ErrorHere("no game manager: no daily run starts");
        return;
    }
    engine::Log::DebugHere("{0}--->{1}", DateText(today), seed);
    // Seeding comes last before the run starts; a random draw made in between would shift the
    // sequence and the day would no longer play the same everywhere.
    engine::Random::Seed(seed);
    _active = true;
    game->OnStartButtonDown();
}

bool DailyRun::RunEnded(bool victory, float progressSeconds, std::int32_t kills) {
    if (!_active) return false;
    // Cleared before the result is kept, so a second call for the same run returns false and
    // stores nothing. The cast below drops the fraction: 59.9 seconds count as 59.
    _active = false;
    return Keep({Today(), victory, static_cast<std::int32_t>(progressSeconds), kills});
}

std::optional<DailyRun::Result> DailyRun::BestOf(std::chrono::sys_days day) {
    const std::vector<std::int32_t> stored = engine::SaveStore::Default().LoadIntArray(kBestKey);
    // An array of any other length, an empty one included, counts as no result.
    if (stored.size() != 4) return std::nullopt;
    const std::optional<std::chrono::sys_days> storedDay = FromDayNumber(stored[0]);
    if (!storedDay || *storedDay != day) return std::nullopt;
    return Result{day, stored[1] != 0, stored[2], stored[3]};
}

bool DailyRun::Keep(const Result& result) {
    // BestOf gives nothing for a record of another day, so the first result of a day is stored
    // without a comparison, even a defeat.
    if (const std::optional<Result> best = BestOf(result.day); best && !result.Beats(*best)) return false;
    const std::array<std::int32_t, 4> record = {DayNumber(result.day), result.victory ? 1 : 0, result.seconds,
                                                result.kills};
    return engine::SaveStore::Default().SaveIntArray(kBestKey, record);
}

void DailyRun::Reset() {
    _forced.reset();
    _active = false;
}
