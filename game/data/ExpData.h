#pragma once
// One row of the experience table. Rows are taken in file order as the level thresholds;
// LevelNumber and Level are labels.
#include <cstdint>
#include <string>

struct ExpData {
    std::string LevelNumber;
    std::int32_t Level = 0;
    std::int32_t LevelUpExp = 0;

    template <typename Visitor>
    static void Fields(Visitor& v, ExpData& r) {
        v("LevelNumber", r.LevelNumber);
        v("Level", r.Level);
        v("LevelUpExp", r.LevelUpExp);
    }
};
