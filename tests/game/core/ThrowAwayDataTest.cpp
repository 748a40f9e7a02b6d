#include "game/core/ThrowAwayData.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/store/DataPaths.h"
#include "engine/store/SaveStore.h"

// Nested throw-away folders: writes land in the innermost one, and each one on its way out
// removes its folder and puts back exactly the setting it found (an override, or none).
TEST(ThrowAwayData, WritesStayInsideAndTheEarlierSettingComesBack) {
    const std::filesystem::path before = engine::DataPaths::DataDirOverride();
    std::filesystem::path outerFolder, innerFolder;
    {
        ThrowAwayData outer("throwaway-outer");
        outerFolder = outer.Folder();
        EXPECT_EQ(engine::DataPaths::DataDirOverride(), outerFolder);
        {
            ThrowAwayData inner("throwaway-inner");
            innerFolder = inner.Folder();
            EXPECT_NE(innerFolder, outerFolder);
            engine::SaveStore::Default().SaveString("probe", "inner");
            EXPECT_EQ(engine::SaveStore::Default().LoadString("probe", ""), "inner");
            EXPECT_FALSE(std::filesystem::is_empty(innerFolder));
        }
        EXPECT_FALSE(std::filesystem::exists(innerFolder));
        EXPECT_EQ(engine::DataPaths::DataDirOverride(), outerFolder);
        EXPECT_EQ(engine::SaveStore::Default().LoadString("probe", ""), "");  // the outer store never saw it
    }
    EXPECT_FALSE(std::filesystem::exists(outerFolder));
    EXPECT_EQ(engine::DataPaths::DataDirOverride(), before);
}
