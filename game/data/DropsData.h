#pragma once
// One row of the drop table: cumulative gem-colour thresholds for one enemy kind.
// A draw x in [0, 1]: green below Value, blue below Value1, yellow below Value2, red above.
#include <string>

#include "engine/json/JsonFields.h"

struct DropsData {
    std::string Type;  // label only
    float Value = 0;
    float Value1 = 0;
    float Value2 = 0;
};
GLOBBIT_JSON_RECORD(DropsData, Type, Value, Value1, Value2)
