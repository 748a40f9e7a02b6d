/*
 * Checks SaveData from two sides: its getters, which show the values the game sees, and raw reads
 * of the store by key, which show what was written. The tests set values, restart through the
 * fixture and read them again, or change the store directly and watch what SaveData does next.
 * Loading can itself send a JellyTypeEvent, so the point at which a test registers its handler
 * decides which events it sees. SQLite is used directly to damage one stored value.
 */
#include <sqlite3.h>

#include <array>
#include <limits>
#include <vector>

#include "game/core/GameEvents.h"
#include "game/core/SaveData.h"
#include "tests/game/core/GameCoreFixture.h"

namespace core_test {
namespace {

using engine::StoredType;

class SaveDataTest : public GameCoreTest {
  protected:
    // Hero types from JellyTypeEvent in order of arrival. The handlers capture this to fill it.
    std::vector<int> heroEvents;
};

TEST_F(SaveDataTest, FirstLaunchWritesEveryKeyWithItsMissingValue) {
    // Registered before EnsureLoaded, because the first launch itself sends an event for hero 0,
    // which the last check expects.
    engine::TypeEventSystem::Global().Register<JellyTypeEvent>(
        [this](const JellyTypeEvent& e) { heroEvents.push_back(e.type); });
    SaveData::EnsureLoaded();

    for (const char* key : {"Chapter", "Coin", "Ticket", "JellyType"}) {
        EXPECT_EQ(Store().TypeOf(key), StoredType::Int) << key;
        // The fallback -99 differs from the expected 0, so a missing key cannot pass for a stored
        // zero.
        EXPECT_EQ(Store().LoadInt(key, -99), 0) << key;
    }
    for (const char* key : {"MaxHitPointUp", "AttackUp", "IncomeUp"}) {
        EXPECT_EQ(Store().TypeOf(key), StoredType::Float) << key;
        EXPECT_EQ(Store().LoadFloat(key, -99.0f), 0.0f) << key;
    }
    EXPECT_EQ(Store().LoadIntArray("JellyLevel"), (std::vector<int>{1, 0, 0, -2, -4, 0, 0, -4}));
    EXPECT_EQ(Store().LoadIntArray("GameSkillTimes"), (std::vector<int>{10, 10, 10}));
    EXPECT_EQ(SaveData::JellyType(), 0);
    EXPECT_EQ(heroEvents, std::vector<int>{0});
}

TEST_F(SaveDataTest, ValuesSurviveARestart) {
    SaveData::SetChapter(3);
    SaveData::SetCoin(250);
    SaveData::SetTicket(2);
    SaveData::SetAttackUp(0.3f);
    SaveData::SetJellyType(5);
    SaveData::JellyLevelUp(4);
    SaveData::GameSkillAdsLevelUp(2, false);
    Restart();
    // Registered after the restart, so the event of SetJellyType(5) above is not heard, and before
    // the getters, so one sent by loading would be.
    engine::TypeEventSystem::Global().Register<JellyTypeEvent>(
        [this](const JellyTypeEvent& e) { heroEvents.push_back(e.type); });

    EXPECT_EQ(SaveData::Chapter(), 3);
    EXPECT_EQ(SaveData::Coin(), 250);
    EXPECT_EQ(SaveData::Ticket(), 2);
    EXPECT_EQ(SaveData::AttackUp(), 0.3f);
    EXPECT_EQ(SaveData::JellyType(), 5);
    // Hero 4 starts at -4, so the single step before the restart leaves -3; slot 2 of the skill
    // times likewise went from 10 to 9.
    EXPECT_EQ(SaveData::JellyLevel()[4], -3);
    EXPECT_EQ(SaveData::GameSkillTimes(), (std::array<int, 3>{10, 10, 9}));
    EXPECT_TRUE(heroEvents.empty()) << "a restored hero is not a newly selected one";
}

// Deleting a key behind SaveData's back shows whether a later write reached the store.
TEST_F(SaveDataTest, AnUnchangedValueWritesNothing) {
    SaveData::SetCoin(40);
    ASSERT_TRUE(Store().DeleteKey("Coin"));
    SaveData::SetCoin(40);
    EXPECT_FALSE(Store().HasKey("Coin"));
    SaveData::SetCoin(41);
    EXPECT_EQ(Store().LoadInt("Coin"), 41);

    SaveData::SetIncomeUp(0.0f);  // already 0 from the first launch
    Store().DeleteKey("IncomeUp");
    SaveData::SetIncomeUp(0.0f);
    EXPECT_FALSE(Store().HasKey("IncomeUp"));
}

TEST_F(SaveDataTest, JellyTypeChangeSendsTheEventOnceAndRefusesUnknownHeroes) {
    // Load before registering: the first launch's event for hero 0 would otherwise be the first
    // entry in heroEvents.
    SaveData::EnsureLoaded();
    engine::TypeEventSystem::Global().Register<JellyTypeEvent>(
        [this](const JellyTypeEvent& e) { heroEvents.push_back(e.type); });
    SaveData::SetJellyType(3);
    SaveData::SetJellyType(3);
    // Valid types are 0 to 7. The values just outside are refused without an event, and hero 3
    // stays in memory and in the store.
    SaveData::SetJellyType(8);
    SaveData::SetJellyType(-1);
    EXPECT_EQ(heroEvents, std::vector<int>{3});
    EXPECT_EQ(SaveData::JellyType(), 3);
    EXPECT_EQ(Store().LoadInt("JellyType"), 3);
}

TEST_F(SaveDataTest, JellyLevelUpCapsAtTenAndAlwaysRewrites) {
    // Hero 0 starts at 1: nine steps reach 10, the tenth changes nothing.
    for (int i = 0; i < 9; ++i) SaveData::JellyLevelUp(0);
    ASSERT_EQ(SaveData::JellyLevel()[0], 10);
    // With the key gone, a value found afterwards must come from the next call. Unlike SetCoin,
    // JellyLevelUp writes even when the level stays the same.
    Store().DeleteKey("JellyLevel");
    SaveData::JellyLevelUp(0);
    EXPECT_EQ(SaveData::JellyLevel()[0], 10);
    EXPECT_EQ(Store().LoadIntArray("JellyLevel")[0], 10) << "rewritten even at the cap";

    SaveData::JellyLevelUp(7);  // -4 -> -3
    EXPECT_EQ(SaveData::JellyLevel()[7], -3);
    // Every hero's level is back although the key was deleted above, so the whole array is written
    // from memory, not just the changed element.
    EXPECT_EQ(Store().LoadIntArray("JellyLevel"), (std::vector<int>{10, 0, 0, -2, -4, 0, 0, -3}));

    SaveData::JellyLevelUp(8);  // no such hero: refused, logged
    EXPECT_GE(engine::Log::Count(engine::LogLevel::Error), 1);
}

TEST_F(SaveDataTest, GameSkillAdsLevelUpCountsDownAndResetRefillsAll) {
    SaveData::GameSkillAdsLevelUp(1, false);
    SaveData::GameSkillAdsLevelUp(1, false);
    SaveData::GameSkillAdsLevelUp(2, false);
    EXPECT_EQ(Store().LoadIntArray("GameSkillTimes"), (std::vector<int>{10, 8, 9}));
    // With true, all three slots go back to 10 whatever the index: slot 0 was already full, while
    // 1 and 2 had fallen to 8 and 9.
    SaveData::GameSkillAdsLevelUp(0, true);
    EXPECT_EQ(SaveData::GameSkillTimes(), (std::array<int, 3>{10, 10, 10}));
    EXPECT_EQ(Store().LoadIntArray("GameSkillTimes"), (std::vector<int>{10, 10, 10}));
}

// A value of the wrong kind is reported and starts again from its first-launch value.
TEST_F(SaveDataTest, MalformedValuesAreReportedAndTreatedAsMissing) {
    // One way to spoil a stored value. The key is also the text that the error line must contain.
    struct Damage {
        const char* key;
        void (*write)(engine::SaveStore&);
    };
    const Damage damages[] = {
        {"Coin", [](engine::SaveStore& s) { s.SaveString("Coin", "lots"); }},
        {"AttackUp", [](engine::SaveStore& s) { s.SaveInt("AttackUp", 3); }},
        {"JellyType", [](engine::SaveStore& s) { s.SaveInt("JellyType", 12); }},
        {"JellyLevel",
         [](engine::SaveStore& s) {
             // The right type but two entries instead of eight, so the length has to be checked
             // too.
             s.SaveIntArray("JellyLevel", std::vector<int>{5, 5});
         }},
        {"GameSkillTimes", [](engine::SaveStore& s) { s.SaveFloat("GameSkillTimes", 1.5f); }},
        // Of the right type but damaged: the first-launch value, not a stray -1 or NaN.
        {"Chapter",
         [](engine::SaveStore& s) {
             // A second connection changes only the value column, leaving the rest of the row as
             // the store wrote it. The UPDATE needs an existing row, which the first launch in the
             // loop below provides.
             sqlite3* db = nullptr;
             sqlite3_open(s.Path().c_str(), &db);
             sqlite3_exec(db, "UPDATE kv SET value = 'abc' WHERE key = 'Chapter'", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"MaxHitPointUp",
         [](engine::SaveStore& s) { s.SaveFloat("MaxHitPointUp", std::numeric_limits<float>::quiet_NaN()); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.key);
        // The order matters. This restart drops the previous case's values from memory, so that
        // EnsureLoaded on the emptied store is a real first launch; the second restart makes
        // SaveData read the damaged store. The counters are reset last, so only errors from that
        // final load are counted.
        Restart();
        Store().DeleteAll();
        SaveData::EnsureLoaded();  // a sound first launch
        // Coin 7 is the witness that damage to one key leaves the others alone; it is lost only
        // when Coin itself is damaged.
        SaveData::SetCoin(7);
        damage.write(Store());
        Restart();
        engine::Log::ResetCounters();

        SaveData::EnsureLoaded();
        EXPECT_GE(engine::Log::Count(engine::LogLevel::Error), 1);
        EXPECT_NE(engine::Log::LastLine(engine::LogLevel::Error).find(damage.key), std::string::npos);
        const bool coinDamaged = std::string(damage.key) == "Coin";
        EXPECT_EQ(SaveData::Coin(), coinDamaged ? 0 : 7);
        EXPECT_EQ(SaveData::AttackUp(), 0.0f);
        EXPECT_EQ(SaveData::Chapter(), 0);
        EXPECT_EQ(SaveData::MaxHitPointUp(), 0.0f);
        // The fallback -1 tells a repaired zero in the store from a key that is missing or still
        // unreadable.
        EXPECT_EQ(Store().LoadInt("Chapter", -1), 0);
        EXPECT_EQ(Store().LoadFloat("MaxHitPointUp", -1.0f), 0.0f);
        EXPECT_EQ(SaveData::JellyType(), 0);
        EXPECT_EQ(SaveData::JellyLevel(), SaveData::kFirstJellyLevel);
        EXPECT_EQ(SaveData::GameSkillTimes(), SaveData::kFullGameSkillTimes);
        // The repaired value is stored with its proper type.
        EXPECT_EQ(Store().TypeOf("Coin"), StoredType::Int);
        EXPECT_EQ(Store().TypeOf("AttackUp"), StoredType::Float);
        EXPECT_EQ(Store().LoadIntArray("JellyLevel").size(), 8u);
        EXPECT_EQ(Store().TypeOf("GameSkillTimes"), StoredType::IntArray);
    }
}

}  // namespace
}  // namespace core_test
