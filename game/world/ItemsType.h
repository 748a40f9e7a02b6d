#pragma once
// What an item on the map is: the four experience gems (10, 50, 200 and 500 experience) and the
// five pick-ups. The numbers are part of the game's data (pool signs, scene values).
#include <cstdint>
#include <string_view>

enum class ItemsType : std::int32_t {
    ExpGreen = 0,
    ExpBlue = 1,
    ExpYellow = 2,
    ExpRed = 3,
    Bomb = 4,
    Coin = 5,
    Heart = 6,
    Magnet = 7,
    Chest = 8,
};

// The enumerator's name ("ExpGreen"); pool signs are "item" + this name. "Unknown" otherwise.
constexpr std::string_view ItemsTypeName(ItemsType type) {
    switch (type) {
        case ItemsType::ExpGreen:
            return "ExpGreen";
        case ItemsType::ExpBlue:
            return "ExpBlue";
        case ItemsType::ExpYellow:
            return "ExpYellow";
        case ItemsType::ExpRed:
            return "ExpRed";
        case ItemsType::Bomb:
            return "Bomb";
        case ItemsType::Coin:
            return "Coin";
        case ItemsType::Heart:
            return "Heart";
        case ItemsType::Magnet:
            return "Magnet";
        case ItemsType::Chest:
            return "Chest";
    }
    return "Unknown";
}

// Gems are types 0 to 3.
constexpr bool IsExpGem(ItemsType type) {
    return static_cast<std::int32_t>(type) >= 0 && static_cast<std::int32_t>(type) <= 3;
}
