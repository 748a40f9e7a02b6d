/*
 * Turns the collected statistics of a run into column texts. Build starts each column with a title
 * row and then adds one cell per source to every column of the same table, which keeps line n of
 * one column beside line n of the next. Source keys pass through SourceName and damage through
 * Compact; kills are written in full.
 */
#include "ui/RunStatisticsTable.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/core/RunStatistics.h"
#include "game/data/GetData.h"

namespace {

constexpr std::string_view kSkillNameKey = "SkillName";
constexpr const char* kTitleColour = "<color=#FFD23F>";
constexpr const char* kEnd = "</color>";

std::string Title(const char* key) {
    return fmt::format("{}{}{}", kTitleColour, GetData::GetText(key), kEnd);
}

// The break goes before the cell, so the column must already hold its title row and never ends in
// an empty line.
void AddRow(std::string& column, const std::string& cell) {
    column += "\n";
    column += cell;
}

}  // namespace

// A key starting with "SkillName" is looked up unchanged, while a key such as "Bomb" is looked up
// as "Stat_Bomb".
std::string RunStatisticsTable::SourceName(std::string_view source) {
    // Skills are named by their own text key; every other source has a "Stat_" row.
    if (source.substr(0, kSkillNameKey.size()) == kSkillNameKey) return GetData::GetText(std::string(source));
    return GetData::GetText(fmt::format("Stat_{}", source));
}

// The limits sit where rounding would add a digit: 999.4 gives "999" but 999.5 gives "1.0k"
// instead of "1000", and 99,950 gives "100k" instead of "100.0k". Negative values show as 0.
std::string RunStatisticsTable::Compact(double value) {
    const double v = std::max(0.0, value);
    if (v < 999.5) return fmt::format("{:.0f}", v);
    if (v < 99'950.0) return fmt::format("{:.1f}k", v / 1e3);
    if (v < 999'500.0) return fmt::format("{:.0f}k", v / 1e3);
    if (v < 99'950'000.0) return fmt::format("{:.1f}M", v / 1e6);
    return fmt::format("{:.0f}M", v / 1e6);
}

RunStatisticsTable RunStatisticsTable::Build(const RunStatistics& statistics) {
    RunStatisticsTable table;
    table.names = Title("Stat_Skill");
    table.damage = Title("Stat_Damage");
    table.kills = Title("Stat_Kills");
    table.takenNames = Title("Stat_Taken");
    table.taken = std::string(1, ' ');  // an empty title row keeps the rows in line

    const auto dealers = statistics.DealersByDamage();
    double restDamage = 0.0;
    std::int32_t restKills = 0;
    // With seven dealers and kRows 5, indexes 0 to 3 get their own rows and 4 to 6 are summed into
    // the fifth. With exactly five, each keeps its own row. This relies on the list being sorted
    // largest first.
    for (std::size_t i = 0; i < dealers.size(); ++i) {
        // The last row takes the rest when there are more dealers than rows.
        if (i + 1 >= static_cast<std::size_t>(kRows) && dealers.size() > static_cast<std::size_t>(kRows)) {
            restDamage += dealers[i].damage;
            restKills += dealers[i].kills;
            continue;
        }
        AddRow(table.names, SourceName(dealers[i].source));
        AddRow(table.damage, Compact(dealers[i].damage));
        AddRow(table.kills, std::to_string(dealers[i].kills));
    }
    if (dealers.size() > static_cast<std::size_t>(kRows)) {
        AddRow(table.names, SourceName(RunStatistics::kOther));
        // The raw values are summed before formatting, so the rest is rounded once and not per
        // dealer.
        AddRow(table.damage, Compact(restDamage));
        AddRow(table.kills, std::to_string(restKills));
    }
    if (dealers.empty()) AddRow(table.names, GetData::GetText("Stat_None"));

    const auto hurt = statistics.HurtByDamage();
    double restHurt = 0.0;
    for (std::size_t i = 0; i < hurt.size(); ++i) {
        // Same folding as for the dealers, so six sources give four rows of their own and one for
        // the last two.
        if (i + 1 >= static_cast<std::size_t>(kRows) && hurt.size() > static_cast<std::size_t>(kRows)) {
            restHurt += hurt[i].damage;
            continue;
        }
        AddRow(table.takenNames, SourceName(hurt[i].source));
        AddRow(table.taken, Compact(hurt[i].damage));
    }
    if (hurt.size() > static_cast<std::size_t>(kRows)) {
        AddRow(table.takenNames, SourceName(RunStatistics::kOther));
        AddRow(table.taken, Compact(restHurt));
    }
    if (hurt.empty()) AddRow(table.takenNames, GetData::GetText("Stat_None"));

    table.summary = fmt::format("{} {}    {} {}    {} {}", GetData::GetText("Stat_Gems"), statistics.Gems(),
                                GetData::GetText("Stat_Coins"), statistics.Coins(),
                                GetData::GetText("Stat_Level"), statistics.Level());
    return table;
}
