#pragma once
// One line of the hero screen's attribute list: which attribute, its icon and label, and its
// value at the current and the next level in percent.
#include <cstdint>
#include <string>

#include "game/player/PlayeroonType.h"

struct JellyProperty {
    PlayeroonType PropertyType = PlayeroonType::Attack;
    // Sprite name.
    std::string PropertyIcon;
    std::string PropertyName;
    std::int32_t CurrentPropertyValue = 0;
    std::int32_t NextLvProertyValue = 0;
};
