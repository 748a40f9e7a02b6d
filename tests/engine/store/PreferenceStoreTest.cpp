/*
 * Checks the preference store: values and their types survive a reopen, a read as another type
 * quietly gives the default, and the default store keeps a file apart from the save store's.
 * Stores are closed by leaving a scope or by CloseDefault, so the values read afterwards come from
 * the file.
 */
#include "engine/store/PreferenceStore.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/store/DataPaths.h"
#include "engine/store/SaveStore.h"
#include "tests/engine/store/TempFolder.h"

using engine::Log;
using engine::LogLevel;
using engine::PreferenceStore;
using store_test::TempFolder;

TEST(PreferenceStore, ValuesSurviveReopenAndKeepTheirType) {
    TempFolder dir;
    {
        PreferenceStore prefs(dir / "prefs.db");
        ASSERT_TRUE(prefs.IsPersistent());
        EXPECT_TRUE(prefs.SetString("zvb_sid", "abc"));
        EXPECT_TRUE(prefs.SetString("curPlayer", "p_123456"));
        EXPECT_TRUE(prefs.SetInt("p_123456.level", 5));
        EXPECT_TRUE(prefs.SetFloat("volume", 0.75f));
        prefs.Save();
    }
    PreferenceStore prefs(dir / "prefs.db");
    EXPECT_EQ(prefs.GetString("zvb_sid"), "abc");
    EXPECT_EQ(prefs.GetInt("p_123456.level"), 5);
    EXPECT_EQ(prefs.GetFloat("volume"), 0.75f);
    EXPECT_EQ(prefs.TypeOf("p_123456.level"), engine::StoredType::Int);

    EXPECT_TRUE(prefs.DeleteKey("zvb_sid"));
    EXPECT_FALSE(prefs.HasKey("zvb_sid"));
    EXPECT_TRUE(prefs.DeleteAll());
    EXPECT_FALSE(prefs.HasKey("curPlayer"));
}

// Preference readers probe a key as string, then int, then float: a mismatch answers the default
// without an error.
TEST(PreferenceStore, ProbingAnotherTypeAnswersTheDefaultQuietly) {
    TempFolder dir;
    PreferenceStore prefs(dir / "prefs.db");
    prefs.SetInt("n", 5);
    // Cleared after the write, so the zero counts below speak for the reads alone.
    Log::ResetCounters();
    EXPECT_EQ(prefs.GetString("n"), "");
    // An int is not converted to a float: the stored 5 is passed over for the given default.
    EXPECT_EQ(prefs.GetFloat("n", -1.f), -1.f);
    EXPECT_EQ(prefs.GetInt("n"), 5);
    EXPECT_EQ(prefs.GetFloat("missing"), 0.0f);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
}

TEST(PreferenceStore, DefaultIsItsOwnFileBesideTheSaveStore) {
    TempFolder dir;
    engine::DataPaths::SetDataDir(dir.Path());
    // A default store opened earlier would keep its old path, so both are closed to open again in
    // the new folder.
    PreferenceStore::CloseDefault();
    engine::SaveStore::CloseDefault();
    PreferenceStore::Default().SetString("zvb_userName", "jelly");
    // The same key with another value: were the two sharing a file, the last read would give
    // "other".
    engine::SaveStore::Default().SaveString("zvb_userName", "other");
    EXPECT_EQ(PreferenceStore::Default().Path(), dir / "prefs.db");
    PreferenceStore::CloseDefault();
    engine::SaveStore::CloseDefault();
    EXPECT_EQ(PreferenceStore::Default().GetString("zvb_userName"), "jelly");
    PreferenceStore::CloseDefault();
    engine::SaveStore::CloseDefault();
    // Comes after both stores are closed, so neither still has a file open in the temporary
    // folder.
    engine::DataPaths::SetDataDir({});
}
