#pragma once
// The hall's three permanent upgrades (0 maximum hit points, 1 damage, 2 coin income): their
// levels, the effect shown in the hall, the price of the next level, and how they are kept.
//
// The levels are not saved themselves: each level change stores the upgrade's fraction in
// SaveData (0.1, 0.1 and 0.01 per level), which the player manager applies at every run start;
// at initialisation the levels are restored from those fractions.
#include <array>
#include <cstdint>

#include "engine/arch/BindableProperty.h"
#include "engine/arch/IModel.h"

class GameSkillModel : public engine::IModel {
  public:
    static constexpr int kUpgrades = 3;
    // Entries 0-2: base prices; entries 3-5: effect per level in percent.
    static constexpr std::array<std::int32_t, 6> coefficient = {10, 15, 20, 10, 10, 1};

    std::array<engine::BindableProperty<std::int32_t>, kUpgrades> level;
    // level[i] * coefficient[i + 3]: the percent shown in the hall.
    std::array<std::int32_t, kUpgrades> effect{};
    // coefficient[i] * (level[i] + 1): coins for the next level.
    std::array<std::int32_t, kUpgrades> cost{};

    // The fraction an upgrade level stands for (single-precision, as it is stored).
    static float FractionOf(int upgrade, std::int32_t upgradeLevel);
    // The level a stored fraction stands for, to the nearest whole number.
    static std::int32_t LevelOf(int upgrade, float fraction);

  protected:
    void OnInit() override;

  private:
    void OnLevelChanged(int upgrade, std::int32_t newLevel);
};
