#pragma once
// One row of the experience table. Rows are taken in file order as the level thresholds;
// LevelNumber and Level are labels.
#include <cstdint>
#include <string>

#include "engine/json/JsonFields.h"

struct ExpData {
    std::string LevelNumber;
    std::int32_t Level = 0;
    std::int32_t LevelUpExp = 0;
};
GLOBBIT_JSON_RECORD(ExpData, LevelNumber, Level, LevelUpExp)
