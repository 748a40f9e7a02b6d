#pragma once
// The kinds of enemy. Ordinary kinds 0 to 5 are also the difficulty levels that first bring
// them; 6 is every chapter's boss. The numbers are part of the game's data (enemy table rows,
// drop table rows, pool signs).
#include <cstdint>
#include <string_view>

enum class EnemyType : std::int32_t {
    Normal = 0,
    Lancer = 1,
    Axeman = 2,
    Saber = 3,
    Shielder = 4,
    Caster = 5,
    Boss = 6,
};

// The enumerator's name ("Lancer"); "Unknown" for other values.
constexpr std::string_view EnemyTypeName(EnemyType type) {
    switch (type) {
        case EnemyType::Normal:
            return "Normal";
        case EnemyType::Lancer:
            return "Lancer";
        case EnemyType::Axeman:
            return "Axeman";
        case EnemyType::Saber:
            return "Saber";
        case EnemyType::Shielder:
            return "Shielder";
        case EnemyType::Caster:
            return "Caster";
        case EnemyType::Boss:
            return "Boss";
    }
    return "Unknown";
}

// The pool sign of a kind: "enemy" + its name ("enemyLancer"). The strings live for the whole
// program, so pooling an enemy builds no string.
std::string_view EnemyPoolSign(EnemyType type);
