#pragma once
// What the bosses did to the hero, counted since the program started or the last Reset: the
// attacks released by kind and the hit points the hero actually lost to each kind of harm.
// Read by the scenario report and the tests; the hurt goes through Hurt so nothing is missed.
#include <array>
#include <cstdint>
#include <string_view>

enum class BossHarm : std::int32_t { Fireball, Knife, Lightning, Contact, Count };

class BossTally {
  public:
    // The kinds of attack a boss releases (one per attack template kind).
    enum class Attack : std::int32_t {
        Fireball,
        Knife,
        Lightning,
        FireballGroup,
        LightningGroup,
        Split,
        Count
    };

    static constexpr std::size_t kAttacks = static_cast<std::size_t>(Attack::Count);
    static constexpr std::size_t kHarms = static_cast<std::size_t>(BossHarm::Count);

    static std::string_view AttackName(Attack attack);
    static std::string_view HarmName(BossHarm harm);
    // The harm's source key in the run's statistics ("Boss fireball").
    static std::string_view HurtSource(BossHarm harm);

    // Takes `amount` hit points from the hero (PlayerManager::HP) and counts what it really lost.
    static void Hurt(BossHarm harm, float amount);
    static void Released(Attack attack) { ++released[static_cast<std::size_t>(attack)]; }
    static void Reset();

    static inline std::array<std::int32_t, kAttacks> released{};
    static inline std::array<float, kHarms> damage{};
};
