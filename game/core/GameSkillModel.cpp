/*
 * Turns upgrade levels into an effect, a price and a stored fraction, and back. OnInit registers a
 * handler on each level and then restores the levels; every later change passes through that
 * handler to SaveData.
 */
#include "game/core/GameSkillModel.h"

#include <cmath>

#include "game/core/SaveData.h"

namespace {
constexpr float kStep[GameSkillModel::kUpgrades] = {0.1f, 0.1f, 0.01f};
}

float GameSkillModel::FractionOf(int upgrade, std::int32_t upgradeLevel) {
    return static_cast<float>(upgradeLevel) * kStep[upgrade];
}

std::int32_t GameSkillModel::LevelOf(int upgrade, float fraction) {
    // Rounded, not truncated: a quotient just below 3 still means level 3.
    return static_cast<std::int32_t>(std::lround(fraction / kStep[upgrade]));
}

void GameSkillModel::OnInit() {
    effect = {0, 0, 0};
    cost = {coefficient[0], coefficient[1], coefficient[2]};
    for (int i = 0; i < kUpgrades; ++i) {
        // Silent, so that effect and cost keep the level-0 values set above until a restored level
        // differs.
        level[static_cast<std::size_t>(i)].SetValueWithoutEvent(0);
        level[static_cast<std::size_t>(i)].Register(
            [this, i](const std::int32_t& e) { OnLevelChanged(i, e); });
    }
    // A restored level other than 0 runs the handler, which writes back the same fraction
    // (nothing is stored, the value being unchanged).
    level[0].SetValue(LevelOf(0, SaveData::MaxHitPointUp()));
    level[1].SetValue(LevelOf(1, SaveData::AttackUp()));
    level[2].SetValue(LevelOf(2, SaveData::IncomeUp()));
}

void GameSkillModel::OnLevelChanged(int upgrade, std::int32_t newLevel) {
    const auto i = static_cast<std::size_t>(upgrade);
    effect[i] = newLevel * coefficient[i + 3];
    // Damage at level 2: effect 2 * 10 = 20, cost 15 * 3 = 45.
    cost[i] = coefficient[i] * (newLevel + 1);
    const float fraction = FractionOf(upgrade, level[i].Value());
    switch (upgrade) {
        case 0:
            SaveData::SetMaxHitPointUp(fraction);
            break;
        case 1:
            SaveData::SetAttackUp(fraction);
            break;
        default:
            SaveData::SetIncomeUp(fraction);
            break;
    }
}
