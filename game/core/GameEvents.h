#pragma once
// Records sent on the type-keyed event bus (engine::TypeEventSystem::Global()) by the game
// core, and the container event of the hall upgrades (sent through Globbit).
#include <cstdint>

// The difficulty level rose (0 to 5); the enemy spawner speeds up and sends a burst.
struct GameLevelUpEvent {
    std::int32_t level = 0;
};

// An interstitial is loaded and may be offered; the status bar counts down and shows it.
struct InsertAdEvent {};

// A coin spend was refused (the balance is too low); the coin counter shakes.
struct CoinDownEvent {};

// The ticket balance changed.
struct TicketUpEvent {};

// One ticket was gained while the saved balance was 0.
struct FirstTicketUpEvent {};

// The selected hero changed (a JellyType value 0 to 7); the player controller swaps the model.
struct JellyTypeEvent {
    std::int32_t type = 0;
};

// Container event: a hall upgrade went up one level.
struct GameSkillLevelUpEvent {};

// The clarity preference was set (the hall's toggle); readers that keep it follow.
struct ClarityModeEvent {
    bool on = false;
};
