/*
 * Builds the pool signs once, on the first call, and answers later calls by index.
 */
#include "game/enemies/EnemyType.h"

#include <array>
#include <string>

std::string_view EnemyPoolSign(EnemyType type) {
    static const std::array<std::string, 8> signs = [] {
        std::array<std::string, 8> out;
        for (int i = 0; i < 7; ++i)
            out[static_cast<std::size_t>(i)] = "enemy" + std::string(EnemyTypeName(EnemyType(i)));
        out[7] = "enemyUnknown";
        return out;
    }();
    const auto index = static_cast<std::int32_t>(type);
    // Anything outside 0 to 6, such as -1 or 9, gets enemyUnknown.
    return signs[index >= 0 && index < 7 ? static_cast<std::size_t>(index) : 7];
}
