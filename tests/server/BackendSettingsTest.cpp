// The shipped settings file and what a broken one does.
#include <gtest/gtest.h>

#include "server/BackendSettings.h"

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

// Loads settings files through BackendSettings::Load and checks either the parsed values or that
// nothing is returned. The first test reads the file at DefaultPath(); the others write small JSON
// texts to a file in the build directory, load it after each write and remove it at the end.
TEST(BackendSettings, ShippedFileHoldsKeyAndAdUnits) {
    const auto settings = backend::BackendSettings::Load(backend::BackendSettings::DefaultPath());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->appKey.size(), 32u);
    const std::regex unit("[0-9a-f]{16}");
    // regex_match has to cover the whole string, so 15 or 17 digits or an upper-case letter fail.
    EXPECT_TRUE(std::regex_match(settings->insertScreenUnitId, unit));
    EXPECT_TRUE(std::regex_match(settings->videoUnitId, unit));
    EXPECT_TRUE(std::regex_match(settings->bannerUnitId, unit));
}

TEST(BackendSettings, IncompleteOrBrokenFilesAreRejected) {
    const auto path = std::filesystem::path(GLOBBIT_BUILD_DIR) / "backend-settings-test.json";
    // One defect per text: no JSON, no appKey, an empty appKey, a missing banner unit, and adUnits
    // of the wrong type.
    for (const char* text : {
             "not json",
             R"({"adUnits":{"InsertScreenUitId":"a","vidoeUitId":"b","bannerUitId":"c"}})",
             R"({"appKey":"","adUnits":{"InsertScreenUitId":"a","vidoeUitId":"b","bannerUitId":"c"}})",
             R"({"appKey":"k","adUnits":{"InsertScreenUitId":"a","vidoeUitId":"b"}})",
             R"({"appKey":"k","adUnits":"a"})",
         }) {
        // The temporary stream closes at the end of the statement, so the text is on file before
        // Load reads it.
        std::ofstream(path) << text;
        EXPECT_FALSE(backend::BackendSettings::Load(path.string())) << text;
    }
    std::filesystem::remove(path);
    // A file that does not exist gives the same empty result as a broken one.
    EXPECT_FALSE(backend::BackendSettings::Load(path.string()));
}

}  // namespace

namespace {

// The per-address limits: defaults when the section or a member is left out, the file's
// values when given, and a file with a limit that makes no sense refused.
TEST(BackendSettings, PerAddressLimitsAreReadAndChecked) {
    const auto path = std::filesystem::path(GLOBBIT_BUILD_DIR) / "backend-limits-test.json";
    // The outer brace is left open; load appends a section with its leading comma, or nothing, and
    // then closes it.
    const std::string base =
        R"({"appKey":"k","adUnits":{"InsertScreenUitId":"a","vidoeUitId":"b","bannerUitId":"c"})";
    const auto load = [&](const std::string& section) {
        std::ofstream(path) << base + section + "}";
        return backend::BackendSettings::Load(path.string());
    };
    // Comparing with a default-constructed object keeps the test valid when the defaults change.
    const backend::AddressLimits defaults;
    auto settings = load("");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->perAddress.connections, defaults.connections);
    EXPECT_FALSE(settings->perAddress.limitLoopback);
    settings =
        load(R"(,"perAddress":{"connections":4,"requestsPerSecond":0.5,"burst":10,"limitLoopback":true})");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->perAddress.connections, 4u);
    EXPECT_DOUBLE_EQ(settings->perAddress.requestsPerSecond, 0.5);
    EXPECT_DOUBLE_EQ(settings->perAddress.burst, 10.0);
    EXPECT_TRUE(settings->perAddress.limitLoopback);
    // With only burst given, the other limits must keep their defaults.
    settings = load(R"(,"perAddress":{"burst":7})");
    ASSERT_TRUE(settings);
    EXPECT_DOUBLE_EQ(settings->perAddress.burst, 7.0);
    EXPECT_DOUBLE_EQ(settings->perAddress.requestsPerSecond, defaults.requestsPerSecond);
    // Wrong types are not converted ("8" is no number, 1 is no bool). A burst of 0.5 is refused,
    // though 0.5 requests per second was accepted above.
    for (const char* bad : {R"(,"perAddress":3)", R"(,"perAddress":{"connections":0})",
                            R"(,"perAddress":{"requestsPerSecond":0})",
                            R"(,"perAddress":{"requestsPerSecond":-1})", R"(,"perAddress":{"burst":0.5})",
                            R"(,"perAddress":{"connections":"8"})", R"(,"perAddress":{"limitLoopback":1})"}) {
        EXPECT_FALSE(load(bad)) << bad;
    }
    std::filesystem::remove(path);
}

}  // namespace
