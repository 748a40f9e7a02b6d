#pragma once
// A scripted headless run: the whole game scene, a fresh install in a throw-away data folder,
// the hall's start button, and the joystick held in a slow circle (once the boss is there, a
// circle around the boss at 7 units) until the chapter ends (the boss is killed, or the hero is defeated: the
// revive is offered once and declined) or the time is up; then the end screen's continue button, back to the
// hall (or the hall's daily button: the day's run). It reports what the run did, so balance and behaviour can
// be read at a glance and compared between builds; the same seed gives the same report.
//
// Choices are made where the run needs an answer: every skill offer takes its first card at
// once (through the real screen; the chest takes its free reward), and the revive offer (a
// stand-in) is declined after a second. The framework clock follows game time, so the pool's clean-up is as
// deterministic as everything else.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/core/DailyRun.h"
#include "game/core/RunStatistics.h"
#include "game/enemies/BossTally.h"

struct RunScenarioOptions {
    std::uint64_t seed = 1;
    // Game seconds of the run at most: the chapter's ten minutes and five for its boss.
    float maxSeconds = 900.0f;
    std::int32_t chapter = 0;  // as the player counts them (1 the first); 0 keeps the saved one
    // The data folder whose save plays (chapter, upgrades, heroes) and keeps what the run
    // changes; empty: a fresh install in a throw-away folder.
    std::string dataDir;
    float frameSeconds = 1.0f / 60.0f;
    float circleSeconds = 16.0f;  // one loop of the joystick
    // Another player at the keys (the balance bot): the joystick direction before each frame
    // (game seconds of the run so far), in place of the circle; and the answer to the waiting
    // choice screens, in place of taking the first card.
    std::function<glm::vec2(float seconds)> steer;
    std::function<void()> answerChoices;
    // The revive offer (a rewarded video) is taken instead of declined.
    bool acceptRevive = false;
    // The day's run, as the hall's daily button starts it: the run is seeded with the day's seed
    // (DailyRun::Today: the forced date, else the UTC date of the clock) just before it starts,
    // and its end is kept as the day's result in the data folder's save store.
    bool daily = false;
    // Records the run as a program session is recorded (ReplayRecorder, a "scenario" session
    // that `globbit --replay` plays back to the same session report): into `replayPath`, or when
    // that is empty a new file in the program's data folder's replays/ (the given data folder,
    // not the throw-away one of a fresh install). Only the scripted player is recorded: with
    // `answerChoices` set nothing is.
    bool recordReplay = false;
    std::string replayPath;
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
    std::int32_t chapter = 0;               // played, 1 the first
    std::int32_t chapterAfter = 0;          // saved after leaving the end screen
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
    // The boss: when it came (progress seconds, -1 never), what it released by kind, what the
    // hero lost to each kind of its harm, and how long it took to kill (-1: not killed).
    float bossArrivedAt = -1.0f;
    std::array<std::int32_t, BossTally::kAttacks> bossAttacks{};
    std::array<float, BossTally::kHarms> bossDamage{};
    float bossKilledAfter = -1.0f;
    float bossHitPoints = 0.0f;        // when it came
    float bossHitPointsLeft = 0.0f;    // at the end
    float heroHitPointsAtBoss = 0.0f;  // the hero's when the boss came
    float heroLowestInFight = 0.0f;    // and the lowest they fell to in the fight
    // The hero's hit points right after the start and when the run ended, and the run's
    // statistics as the end screen showed them.
    float heroHitPointsAtStart = 0.0f;
    float heroHitPointsAtEnd = 0.0f;
    RunStatistics statistics;
    // A daily run's day and seed, and the day's best after it (none: the run reached no end).
    struct Daily {
        std::string date;
        std::uint64_t seed = 0;
        std::optional<DailyRun::Result> best;
        bool newBest = false;  // this run's result became the day's best
    };
    std::optional<Daily> daily;
    // The replay written ("" none); not part of the text, so reports stay comparable.
    std::string replayFile;

    std::string Text() const;
};

RunScenarioReport RunScenario(const RunScenarioOptions& options);
