#pragma once
// How a run ended. Null means the run has not ended yet.
#include <cstdint>

enum class EndingMode : std::int32_t {
    Victory = 0,
    Defeat = 1,
    Null = 2,
};
