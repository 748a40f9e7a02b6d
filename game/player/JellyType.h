#pragma once
// The eight hero types (the jellies), by number: the index of the hero model templates and of
// the saved hero levels. Each type owns 11 rows of the hero table (levels 0 to 10).
#include <cstdint>
#include <string_view>

enum class JellyType : std::int32_t {
    Jelly = 0,
    Ghost = 1,
    Rabbit = 2,
    Girl = 3,
    Dog = 4,
    Candle = 5,
    Starfish = 6,
    Rainbow = 7,
};

inline constexpr std::int32_t kJellyTypeCount = 8;

// The type's name ("Dog"); "" for a value outside 0..7.
inline std::string_view JellyTypeName(JellyType type) {
    switch (type) {
        case JellyType::Jelly:
            return "Jelly";
        case JellyType::Ghost:
            return "Ghost";
        case JellyType::Rabbit:
            return "Rabbit";
        case JellyType::Girl:
            return "Girl";
        case JellyType::Dog:
            return "Dog";
        case JellyType::Candle:
            return "Candle";
        case JellyType::Starfish:
            return "Starfish";
        case JellyType::Rainbow:
            return "Rainbow";
    }
    return "";
}
