/*
 * Collects what happens in a run into a single in-memory tally and turns it into totals, sorted
 * views and report text. Damage and kills land on one line per source, which LineOf finds or
 * creates. The totals are summed from those lines at each call instead of being stored, so they
 * cannot drift apart from them. Reset puts the tally back to its defaults and is also registered
 * with engine::RunResets.
 */
#include "game/core/RunStatistics.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/RunResets.h"

namespace {
// A fresh program run (the scenario, the replay player, each test) starts from an empty tally.
const engine::RunResets::Registrar kFreshRun("RunStatistics", [] { RunStatistics::Current().Reset(); });

// The line of `source`, added at the end the first time it appears.
template <class Line>
Line& LineOf(std::vector<Line>& lines, std::string_view source) {
    for (Line& line : lines)
        if (line.source == source) return line;
    // The returned reference points into the vector, and a later new source may move the lines, so
    // callers use it within the same expression and never keep it.
    Line& added = lines.emplace_back();
    added.source = std::string(source);
    return added;
}

// The lines by damage, largest first (ties keep their order of first appearance).
template <class Line>
std::vector<Line> ByDamage(const std::vector<Line>& lines) {
    // Sorting a copy leaves the stored lines in their order of first appearance, which the tie
    // rule relies on.
    std::vector<Line> sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Line& a, const Line& b) { return a.damage > b.damage; });
    return sorted;
}

}  // namespace

RunStatistics& RunStatistics::Current() {
    static RunStatistics statistics;
    return statistics;
}

void RunStatistics::Reset() {
    *this = RunStatistics{};
}

void RunStatistics::Dealt(std::string_view source, float damage) {
    // Zero or negative damage is dropped before LineOf runs, so it does not create an empty line
    // for its source.
    if (damage > 0.0f) LineOf(_dealers, source).damage += damage;
}

void RunStatistics::Killed(std::string_view source) {
    // A source that dealt no counted damage still gets a line here, with 0 damage and its kills.
    ++LineOf(_dealers, source).kills;
}

void RunStatistics::Hurt(std::string_view source, float damage) {
    if (damage > 0.0f) LineOf(_hurt, source).damage += damage;
}

void RunStatistics::Healed(float amount) {
    if (amount > 0.0f) _healing += amount;
}

std::vector<RunStatistics::DealerLine> RunStatistics::DealersByDamage() const {
    return ByDamage(_dealers);
}

std::vector<RunStatistics::HurtLine> RunStatistics::HurtByDamage() const {
    return ByDamage(_hurt);
}

std::int32_t RunStatistics::Kills() const {
    std::int32_t kills = 0;
    for (const DealerLine& line : _dealers) kills += line.kills;
    return kills;
}

double RunStatistics::DamageDealt() const {
    double damage = 0.0;
    for (const DealerLine& line : _dealers) damage += line.damage;
    return damage;
}

double RunStatistics::DamageTaken() const {
    double damage = 0.0;
    for (const HurtLine& line : _hurt) damage += line.damage;
    return damage;
}

double RunStatistics::DamageTakenFrom(std::string_view source) const {
    for (const HurtLine& line : _hurt)
        if (line.source == source) return line.damage;
    return 0.0;
}

std::string RunStatistics::Text() const {
    // Totals are rounded after summing, so they can differ from the printed lines: two dealers at
    // 10.4 each print as 10 and 10, while the header shows 21.
    std::string text =
        fmt::format("statistics: level {}, gems {}, coins gained {}, kills {}, damage dealt {:.0f}\n", _level,
                    _gems, _coins, Kills(), DamageDealt());
    for (const DealerLine& line : DealersByDamage())
        text += fmt::format("statistics:   dealt by {}: {:.0f} damage, {} kills\n", line.source, line.damage,
                            line.kills);
    text += fmt::format("statistics: damage taken {:.1f}, healed {:.1f}\n", DamageTaken(), _healing);
    for (const HurtLine& line : HurtByDamage())
        text += fmt::format("statistics:   taken from {}: {:.1f}\n", line.source, line.damage);
    return text;
}
