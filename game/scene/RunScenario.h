#pragma once
// A scripted headless run: the whole game scene, a fresh install in a throw-away data folder,
// the hall's start button, and the joystick held in a slow circle until the hero is defeated
// (the revive is offered once and declined) or the time is up. It reports what the run did, so
// balance and behaviour can be read at a glance and compared between builds; the same seed
// gives the same report.
//
// Choices are made where the run needs an answer: every skill offer takes its first card at
// once (through the real screen; the chest takes its free reward), and the revive offer (a
// stand-in) is declined after a second. The framework clock follows game time, so the pool's clean-up is as deterministic as
// everything else.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct RunScenarioOptions {
    std::uint64_t seed = 1;
    float maxSeconds = 300.0f;  // game seconds of the run
    float frameSeconds = 1.0f / 60.0f;
    float circleSeconds = 16.0f;  // one loop of the joystick
};

struct RunScenarioReport {
    struct PickUp {
        std::int32_t slot = 0;
        std::int32_t percent = 0;  // of the chapter's progress when it was placed
    };
    struct Sample {
        std::int32_t second = 0;
        std::int32_t live = 0;
    };

    std::uint64_t seed = 0;
    float seconds = 0.0f;                   // game time played
    std::array<std::int32_t, 6> created{};  // enemies brought in, by template
    std::int32_t bosses = 0;
    std::int32_t mainStreamPeak = 0;  // live enemies right after a main-stream addition, at most
    std::vector<Sample> live;         // every 10 s
    std::int64_t hitsTaken = 0;
    std::array<std::int32_t, 4> gemsDropped{};
    std::int32_t gemsCollected = 0;
    std::int32_t kills = 0;
    std::int32_t level = 0;
    std::vector<PickUp> pickUps;
    float diedAt = -1.0f;  // -1: the hero did not die
    std::int32_t deaths = 0;
    std::int32_t reviveOffers = 0;
    bool defeat = false;
    std::string ending;

    std::string Text() const;
};

RunScenarioReport RunScenario(const RunScenarioOptions& options);
