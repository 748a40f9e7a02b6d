#pragma once
// The run statistics table of the victory and defeat screens, as the texts of its columns: the
// dealers (skills, the bomb ...) with their damage and kills, the hit points lost by source, and
// a summary line (gems, coins gained, level). Each column is one text of rows split by "\n", so
// the rows of neighbouring columns line up; the first row is the column's title in yellow.
//
// At most kRows rows per table, largest first; what does not fit is added into one "Other"
// row, so the kill column always adds up to the run's kills.
#include <string>
#include <string_view>

class RunStatistics;

class RunStatisticsTable {
  public:
    static constexpr int kRows = 5;

    std::string names;
    std::string damage;
    std::string kills;
    std::string takenNames;
    std::string taken;
    std::string summary;

    static RunStatisticsTable Build(const RunStatistics& statistics);
    // The shown name of a dealer or hurt source key in the game's language.
    static std::string SourceName(std::string_view source);
    // Damage in at most four characters: 950, 12.3k, 4.1M.
    static std::string Compact(double value);
};
