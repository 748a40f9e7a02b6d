// The preference cache: type guessing, per-player keys, ignored types, the player id.
#include <cstdint>
#include <regex>
#include <string>

#include "engine/store/PreferenceStore.h"
#include "framework/CacheManager.h"
#include "tests/framework/FrameworkFixture.h"

namespace {

using engine::LogLevel;
using Quorva::CacheManager;

// Drives the cache singleton against the store in the fixture's fresh data folder, so each test
// starts without keys. Values go in as std::any through SetValue and come back through GetValue,
// and the tests pin down which type comes out. The last argument of SetValue puts the key under
// the current player's id, so that id must be stored under "curPlayer" first.
class CacheManagerTest : public framework_test::FrameworkTest {
  protected:
    CacheManager& cache = *CacheManager::Instance();
};

TEST_F(CacheManagerTest, GetValueGuessesTheType) {
    cache.SetValue("zvb_sid", std::string("abc"), false);
    cache.SetValue("zvb_userName", "www", false);  // a C string is a string too
    cache.SetValue("count", 5, false);
    cache.SetValue("zero", 0, false);
    cache.SetValue("ratio", 1.5f, false);

    std::any sid = cache.GetValue("zvb_sid");
    ASSERT_EQ(sid.type(), typeid(std::string));
    EXPECT_EQ(std::any_cast<std::string>(sid), "abc");
    EXPECT_EQ(CacheManager::ValueText(cache.GetValue("zvb_userName")), "www");

    std::any count = cache.GetValue("count");
    ASSERT_EQ(count.type(), typeid(std::int32_t));
    EXPECT_EQ(std::any_cast<std::int32_t>(count), 5);

    // An integer 0 and a missing key both read back as the float 0.
    for (const char* key : {"zero", "never-written"}) {
        std::any value = cache.GetValue(key);
        // Zero reads back as a float, so a caller that casts this value to int32 gets
        // std::bad_any_cast, although an int was written.
        ASSERT_EQ(value.type(), typeid(float)) << key;
        EXPECT_EQ(std::any_cast<float>(value), 0.0f);
        EXPECT_EQ(CacheManager::ValueText(value), "0");
    }
    EXPECT_EQ(CacheManager::ValueText(cache.GetValue("ratio")), "1.5");

    // Survives a reopening of the store.
    engine::PreferenceStore::CloseDefault();
    // The store was closed just above, so this read has to open it again and finds "abc" only if
    // the value reached the data folder.
    EXPECT_EQ(CacheManager::ValueText(cache.GetValue("zvb_sid")), "abc");
}

TEST_F(CacheManagerTest, OtherTypesAreNotStored) {
    // 2.5 has no f suffix and is a double, unlike the stored 1.5f. An empty std::any is dropped in
    // the same way as the wrong types.
    const std::any values[] = {true, 2.5, std::int64_t{7}, std::uint32_t{3}, 'c', std::any{}};
    for (const std::any& value : values) cache.SetValue("other", value, false);
    EXPECT_FALSE(cache.HasKey("other"));
    // The refusal is silent, so a caller has to use HasKey to learn that nothing was written.
    EXPECT_EQ(Count(LogLevel::Error), 0);
}

TEST_F(CacheManagerTest, PlayerValuesNeedAPlayerId) {
    cache.SetValue("Level", 5, true);
    // Neither the bare key nor one with an empty id in front may appear, so a refused player write
    // leaves no stray entry.
    EXPECT_FALSE(cache.HasKey("Level"));
    EXPECT_FALSE(cache.HasKey(".Level"));
    EXPECT_EQ(Count(LogLevel::Error), 1);
    EXPECT_NE(Last(LogLevel::Error).find("Level"), std::string::npos);

    // With "P" as the current player, "Level" is stored as "P.Level".
    cache.SetValue("curPlayer", std::string("P"), false);
    cache.CreatePlayerDefaultData({{"Level", 5}, {"Name", std::string("jelly")}});
    EXPECT_EQ(std::any_cast<std::int32_t>(cache.GetValue("P.Level")), 5);
    EXPECT_EQ(CacheManager::ValueText(cache.GetValue("P.Name")), "jelly");
    EXPECT_FALSE(cache.HasKey("Level"));  // GetValue never adds the prefix
}

TEST_F(CacheManagerTest, PlayerIdIsMadeOnceAndKept) {
    EXPECT_EQ(cache.GetPlayerId(), "");
    cache.CreatePlayerId();
    const std::string id = cache.GetPlayerId();
    EXPECT_TRUE(std::regex_match(id, std::regex(R"(p_[1-9]\d{5}\d+)"))) << id;
    EXPECT_EQ(Last(LogLevel::Debug), "playerId--->" + id);

    cache.CreatePlayerId();
    EXPECT_EQ(cache.GetPlayerId(), id);
}

TEST_F(CacheManagerTest, DeleteKeyAndClearAll) {
    cache.SetValue("a", 1, false);
    cache.SetValue("b", 2, false);
    cache.DeleteKey("a");
    EXPECT_EQ(Last(LogLevel::Debug), "DeleteKey--->a--->true");
    // Deleting a missing key is allowed. The logged flag tells whether the key was there before
    // the call.
    cache.DeleteKey("a");
    EXPECT_EQ(Last(LogLevel::Debug), "DeleteKey--->a--->false");
    EXPECT_TRUE(cache.HasKey("b"));
    cache.ClearAll();
    EXPECT_FALSE(cache.HasKey("b"));
}

}  // namespace
