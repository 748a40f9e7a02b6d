#pragma once
// Every skill kind by name. The numbers are the skill types the whole game speaks (the index in
// SkillManager::TotalSkill, and rows type x 10 + level of the skill table), so they never change:
// 0..14 are the active skills (emitters), 15..23 the passive ones (attribute raises).
//
//     if (s.SkillType() == ToInt(SkillsType::BlackHole)) ...
//     switch (ToSkillsType(s.SkillType())) { case SkillsType::Power: ... }
#include <cstdint>

enum class SkillsType : std::int32_t {
    // Active
    JellyBall = 0,
    StickyAura = 1,
    BubbleFan = 2,
    NeedleShot = 3,
    BurstBubble = 4,
    Lightning = 5,
    Meteorite = 6,
    OrbitBlades = 7,
    Tornado = 8,
    BlackHole = 9,
    JellyShock = 10,
    RocketBarrage = 11,
    IceSpikes = 12,
    Thunderstorm = 13,
    Comet = 14,
    // Passive
    Power = 15,
    Armor = 16,
    Swift = 17,
    Vitality = 18,
    TwinCopy = 19,
    Regeneration = 20,
    Magnet = 21,
    WideArea = 22,
    Haste = 23,
};

namespace SkillsTypes {
inline constexpr std::int32_t kCount = 24;
inline constexpr SkillsType kFirstPassive = SkillsType::Power;
}  // namespace SkillsTypes

constexpr std::int32_t ToInt(SkillsType type) {
    return static_cast<std::int32_t>(type);
}
// Any int32 converts; only 0..23 name a kind (IsSkillsType).
constexpr SkillsType ToSkillsType(std::int32_t type) {
    return static_cast<SkillsType>(type);
}
constexpr bool IsSkillsType(std::int32_t type) {
    return type >= 0 && type < SkillsTypes::kCount;
}
constexpr bool IsActiveSkillsType(std::int32_t type) {
    return type >= 0 && type < ToInt(SkillsTypes::kFirstPassive);
}
