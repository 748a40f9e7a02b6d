#pragma once
// The player's lasting progress: chapter, wallet, hall upgrades, the selected hero, each hero's
// level and the hall's allowance of ticket-or-video upgrades. Class-wide values (no instances),
// each mirrored in the save store (engine::SaveStore::Default()) under a fixed key.
//
// Loaded once, on first use. While the program runs these fields are the single source of the
// saved values; every change is written through at once, and writing the value a field already
// holds writes nothing. A stored value of the wrong type (or an array of the wrong length, or a
// hero type outside 0..7) is reported as an error and treated as missing, so a damaged key
// starts again from its first-launch value instead of breaking the game.
//
// Main thread only.
#include <array>
#include <cstdint>

class SaveData {
  public:
    static constexpr const char* kChapterKey = "Chapter";
    static constexpr const char* kCoinKey = "Coin";
    static constexpr const char* kTicketKey = "Ticket";
    static constexpr const char* kMaxHitPointUpKey = "MaxHitPointUp";
    static constexpr const char* kAttackUpKey = "AttackUp";
    static constexpr const char* kIncomeUpKey = "IncomeUp";
    static constexpr const char* kJellyTypeKey = "JellyType";
    static constexpr const char* kJellyLevelKey = "JellyLevel";
    static constexpr const char* kGameSkillTimesKey = "GameSkillTimes";

    static constexpr int kJellyTypes = 8;
    static constexpr int kHallUpgrades = 3;
    static constexpr std::int32_t kMaxJellyLevel = 10;
    static constexpr std::array<std::int32_t, kJellyTypes> kFirstJellyLevel = {1, 0, 0, -2, -4, 0, 0, -4};
    static constexpr std::array<std::int32_t, kHallUpgrades> kFullGameSkillTimes = {10, 10, 10};

    // 0-based chapter to play.
    static std::int32_t Chapter();
    static void SetChapter(std::int32_t value);
    static std::int32_t Coin();
    static void SetCoin(std::int32_t value);
    static std::int32_t Ticket();
    static void SetTicket(std::int32_t value);
    // Hall upgrades as fractions (0.1 per hit-point or damage level, 0.01 per income level).
    static float MaxHitPointUp();
    static void SetMaxHitPointUp(float value);
    static float AttackUp();
    static void SetAttackUp(float value);
    static float IncomeUp();
    static void SetIncomeUp(float value);
    // The selected hero (0 to 7); a change also sends JellyTypeEvent. Other values are refused.
    static std::int32_t JellyType();
    static void SetJellyType(std::int32_t value);

    // Per hero type: 1 to 10 owned, 0 or below locked (1 - level unlock steps left).
    static const std::array<std::int32_t, kJellyTypes>& JellyLevel();
    // Per hall upgrade (0 hit points, 1 damage, 2 income): upgrades left to pay by ticket or video.
    static const std::array<std::int32_t, kHallUpgrades>& GameSkillTimes();

    // One ticket-or-video upgrade of `i` used; with `reset` all three allowances refill to 10.
    // Writes "GameSkillTimes".
    static void GameSkillAdsLevelUp(std::int32_t i, bool reset);
    // One unlock or upgrade step of hero `i` (capped at 10). Writes "JellyLevel" even when the
    // hero was at the cap already.
    static void JellyLevelUp(std::int32_t i);

    // Loads now if not loaded yet (the game manager calls it at program start).
    static void EnsureLoaded();
    // Forgets the loaded values; the next use loads again from the store (tests, a restart).
    static void Unload();

  private:
    static void Load();
    static void LoadInt(const char* key, std::int32_t& field, void (*write)(std::int32_t));
    static void LoadFloat(const char* key, float& field, void (*write)(float));
    template <std::size_t N>
    static void LoadArray(const char* key, std::array<std::int32_t, N>& field);
    template <std::size_t N>
    static void WriteArray(const char* key, const std::array<std::int32_t, N>& field);
    static void WriteInt(const char* key, std::int32_t& field, std::int32_t value);
    static void WriteFloat(const char* key, float& field, float value);

    static inline bool _loaded = false;
    static inline std::int32_t chapter = -1;
    static inline std::int32_t coin = -1;
    static inline std::int32_t ticket = -1;
    static inline float mHP = -1;
    static inline float mDMG = -1;
    static inline float mIC = -1;
    static inline std::int32_t mType = -1;
    static inline std::array<std::int32_t, kJellyTypes> jellyLevel = kFirstJellyLevel;
    static inline std::array<std::int32_t, kHallUpgrades> gameSkillTimes = kFullGameSkillTimes;
};
