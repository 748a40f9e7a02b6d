/*
 * Checks that the shipped settings file loads into the static Constant values, and that a broken
 * settings file is reported by key and path without replacing the key already loaded. Each bad
 * case starts from the shipped JSON, changes one entry, writes the result to a temporary file and
 * loads that. Constant is state shared by the whole process, so the fixture loads the shipped
 * settings before each test and clears CUR_SERVER after it.
 */
#include "framework/backend/Constant.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the file afresh on each call, so an edit made for one case cannot carry into the next. A
// missing file makes the parse throw, which fails the test.
json ShippedSettings() {
    std::ifstream in(Constant::DefaultSettingsPath());
    return json::parse(in);
}

class ConstantTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running side by side from writing over each other's
        // file.
        _file = fs::temp_directory_path() / ("globbit-service-" + std::to_string(::getpid()) + ".json");
        // Load returns its problems as texts; an empty list means success.
        ASSERT_TRUE(Constant::Load().empty());
    }
    void TearDown() override {
        fs::remove(_file);
        Constant::CUR_SERVER.clear();
    }
    std::vector<std::string> LoadVariant(const std::function<void(json&)>& change) {
        json settings = ShippedSettings();
        change(settings);
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before Load reads it.
        std::ofstream(_file) << settings.dump();
        return Constant::Load(_file);
    }
    fs::path _file;
};

TEST_F(ConstantTest, ShippedSettingsFillTheServiceValues) {
    EXPECT_EQ(Constant::Version, "1.0.6");
    EXPECT_EQ(Constant::GAME_ID, "Globbit");
    EXPECT_EQ(Constant::APP_KEY.size(), 32u);
    // The key is shared with the reference backend.
    std::ifstream backend(fs::path(GLOBBIT_SOURCE_ASSETS) / "backend" / "settings.json");
    // The backend's file is optional: if it cannot be opened, the comparison is skipped.
    if (backend) {
        EXPECT_EQ(json::parse(backend)["appKey"].get<std::string>(), Constant::APP_KEY);
    }

    EXPECT_EQ(Constant::SERVER_LOCAL, "http://127.0.0.1:8787/Globbit/");
    for (const auto& url : {Constant::SERVER_CHINA, Constant::SERVER_INTER}) {
        EXPECT_TRUE(url.starts_with("https://")) << url;
        EXPECT_TRUE(url.ends_with("/" + Constant::GAME_ID + "/")) << url;
    }
    EXPECT_EQ(Constant::SERVERS.at(ServerState::local), Constant::SERVER_LOCAL);
    EXPECT_EQ(Constant::SERVERS.at(ServerState::china), Constant::SERVER_CHINA);
    EXPECT_EQ(Constant::SERVERS.at(ServerState::foreign), Constant::SERVER_INTER);
    for (const auto* id : {&Constant::AD_INSERT_IMAGE_ID, &Constant::AD_Video_ID, &Constant::AD_BANNER_ID}) {
        EXPECT_EQ(id->size(), 16u);
    }
    EXPECT_EQ(Constant::LANGUAGE_TO_TYPE.at("ChineseTraditional"), "Zh");
    EXPECT_EQ(Constant::GameLanguage, "En");
    EXPECT_TRUE(Constant::SERVER_CONFIG.is_object());
    EXPECT_EQ(ParseServerState("foreign"), ServerState::foreign);
    EXPECT_FALSE(ParseServerState("moon").has_value());
}

TEST_F(ConstantTest, BadSettingsAreNamedAndChangeNothing) {
    const std::string keyBefore = Constant::APP_KEY;
    struct Case {
        std::function<void(json&)> change;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {[](json& s) { s.erase("appKey"); }, "missing \"appKey\""},
        {[](json& s) { s["appKey"] = "short"; }, "\"appKey\" must be 32 characters, has 5"},
        {[](json& s) { s["servers"].erase("china"); }, "missing \"servers.china\""},
        {[](json& s) { s["servers"]["local"] = "http://127.0.0.1:8787"; },
         "\"servers.local\" must be an http(s) URL ending in \"/\""},
        {[](json& s) { s["adUnits"]["vidoeUitId"] = 12; }, "\"adUnits.vidoeUitId\" must be a string"},
        {[](json& s) { s["adUnits"]["bannerUitId"] = "xyz"; },
         "\"adUnits.bannerUitId\" must be 16 hexadecimal digits"},
    };
    for (const auto& c : cases) {
        const auto problems = LoadVariant(c.change);
        // One edit must give exactly one problem, so a fault in one key may not set off complaints
        // about others. The text has to name both the key and the file.
        ASSERT_EQ(problems.size(), 1u) << c.expected;
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(_file.string()), std::string::npos) << problems[0];
    }
    EXPECT_EQ(Constant::APP_KEY, keyBefore);

    const auto missing = Constant::Load(_file.string() + ".absent");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("cannot open the service settings"), std::string::npos) << missing[0];
    // A key never reaches the log, even in a failure about the key.
    LoadVariant([](json& s) { s["appKey"] = "0123456789abcdef0123456789abcdeX!"; });
    // The key above has 33 characters, one more than allowed, so that load fails on the key
    // itself, and its first 16 characters must not show up in the error line.
    EXPECT_EQ(engine::Log::LastLine(engine::LogLevel::Error).find("0123456789abcdef"), std::string::npos);
}

}  // namespace
