#pragma once
// The endless horde's tuning figures, read from the "Endless" record of the enemies section of
// assets/Scene.json (a figure left out keeps the default here, which is what the game shipped
// with). See EnemyCreator for how the horde uses them.
#include <cstdint>

#include "engine/json/JsonFields.h"

struct EndlessHordeFigures {
    // Seconds between two top-ups of the live count.
    float Tick = 0.25f;
    // Seconds of one step: the cap grows and the enemies get stronger once per step.
    float StepSeconds = 20.0f;
    // The cap's factor per step (the cap starts at the main stream's 200).
    float CapGrowth = 1.5f;
    // Added to the enemies' hit point and attack factor per step.
    float StrengthStep = 0.25f;
    // The highest cap the horde reaches in the game (benchmarks set the spawner's own limit).
    std::int32_t CapLimit = 10000;
};

GLOBBIT_JSON_RECORD(EndlessHordeFigures, Tick, StepSeconds, CapGrowth, StrengthStep, CapLimit)
