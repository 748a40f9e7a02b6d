#include "game/core/RunStatistics.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/RunResets.h"

namespace {
// A fresh program run (the scenario, the replay player, each test) starts from an empty tally.
const engine::RunResets::Registrar kFreshRun("RunStatistics", [] { RunStatistics::Current().Reset(); });
}  // namespace

RunStatistics& RunStatistics::Current() {
    static RunStatistics statistics;
    return statistics;
}

void RunStatistics::Reset() {
    *this = RunStatistics{};
}

RunStatistics::DealerLine& RunStatistics::Dealer(std::string_view source) {
    for (DealerLine& line : _dealers)
        if (line.source == source) return line;
    _dealers.push_back({std::string(source), 0.0, 0});
    return _dealers.back();
}

void RunStatistics::Dealt(std::string_view source, float damage) {
    if (damage > 0.0f) Dealer(source).damage += damage;
}

void RunStatistics::Killed(std::string_view source) {
    ++Dealer(source).kills;
}

void RunStatistics::Hurt(std::string_view source, float damage) {
    if (damage <= 0.0f) return;
    for (HurtLine& line : _hurt)
        if (line.source == source) {
            line.damage += damage;
            return;
        }
    _hurt.push_back({std::string(source), damage});
}

void RunStatistics::Healed(float amount) {
    if (amount > 0.0f) _healing += amount;
}

std::vector<RunStatistics::DealerLine> RunStatistics::DealersByDamage() const {
    std::vector<DealerLine> lines = _dealers;
    std::stable_sort(lines.begin(), lines.end(),
                     [](const DealerLine& a, const DealerLine& b) { return a.damage > b.damage; });
    return lines;
}

std::vector<RunStatistics::HurtLine> RunStatistics::HurtByDamage() const {
    std::vector<HurtLine> lines = _hurt;
    std::stable_sort(lines.begin(), lines.end(),
                     [](const HurtLine& a, const HurtLine& b) { return a.damage > b.damage; });
    return lines;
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
