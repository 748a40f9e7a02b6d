// The shipped settings file and what a broken one does.
#include <gtest/gtest.h>

#include "server/BackendSettings.h"

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

TEST(BackendSettings, ShippedFileHoldsKeyAndAdUnits) {
    const auto settings = backend::BackendSettings::Load(backend::BackendSettings::DefaultPath());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->appKey.size(), 32u);
    const std::regex unit("[0-9a-f]{16}");
    EXPECT_TRUE(std::regex_match(settings->insertScreenUnitId, unit));
    EXPECT_TRUE(std::regex_match(settings->videoUnitId, unit));
    EXPECT_TRUE(std::regex_match(settings->bannerUnitId, unit));
}

TEST(BackendSettings, IncompleteOrBrokenFilesAreRejected) {
    const auto path = std::filesystem::path(GLOBBIT_BUILD_DIR) / "backend-settings-test.json";
    for (const char* text : {
             "not json",
             R"({"adUnits":{"InsertScreenUitId":"a","vidoeUitId":"b","bannerUitId":"c"}})",
             R"({"appKey":"","adUnits":{"InsertScreenUitId":"a","vidoeUitId":"b","bannerUitId":"c"}})",
             R"({"appKey":"k","adUnits":{"InsertScreenUitId":"a","vidoeUitId":"b"}})",
             R"({"appKey":"k","adUnits":"a"})",
         }) {
        std::ofstream(path) << text;
        EXPECT_FALSE(backend::BackendSettings::Load(path.string())) << text;
    }
    std::filesystem::remove(path);
    EXPECT_FALSE(backend::BackendSettings::Load(path.string()));
}

}  // namespace
