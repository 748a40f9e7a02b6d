// The configuration tree: dotted paths and the three outcomes of Translate.
#include <string>

#include "framework/ConfigManager.h"
#include "tests/framework/FrameworkFixture.h"

namespace {

using engine::LogLevel;
using Quorva::ConfigManager;

// Feeds small JSON texts to the configuration singleton and checks how dotted paths are walked and
// what Translate answers when a step fails. This tree holds a full entry, one with empty text and
// one that is a number. Translate looks below "Translation" and gives the text, the key joined to
// the language, or the bare key, and of these just the bare key comes with an error in the log.
constexpr const char* kConfig = R"({
  "Translation": {
    "Hello": { "Zh": "你好", "En": "Hello!" },
    "Blank": { "Zh": "" },
    "Number": 5
  },
  "Version": "1.0.6"
})";

class ConfigManagerTest : public framework_test::FrameworkTest {
  protected:
    ConfigManager& config = *ConfigManager::Instance();
};

TEST_F(ConfigManagerTest, TranslateOutcomes) {
    ASSERT_TRUE(config.LoadJsonText(kConfig));
    struct Case {
        const char* key;
        const char* language;
        const char* expected;
        bool logsError;
    };
    const Case cases[] = {
        {"Hello", "Zh", "你好", false},       {"Hello", "En", "Hello!", false},
        {"Hello", "Jap", "Hello.Jap", false},  // no member for the language
        {"Blank", "Zh", "Blank.Zh", false},    // empty text
        {"Missing", "Zh", "Missing", true},    // "Translation" has no such key
        {"Number", "Zh", "Number", true},      // the key's node is not an object
    };
    for (const Case& c : cases) {
        // Reset for each case, so that an error from one case can't be counted in the next.
        engine::Log::ResetCounters();
        EXPECT_EQ(config.Translate(c.key, c.language), c.expected) << c.key << "." << c.language;
        EXPECT_EQ(Count(LogLevel::Error), c.logsError ? 1 : 0) << c.key << "." << c.language;
        if (c.logsError) {
            const std::string prefix = std::string("Translate--->") + c.key + "--->" + c.language + "--->";
            // rfind with position 0 can match only at the start, so this is a starts-with test
            // that leaves the rest of the message open.
            EXPECT_EQ(Last(LogLevel::Error).rfind(prefix, 0), 0u) << Last(LogLevel::Error);
        }
    }
}

TEST_F(ConfigManagerTest, TranslateWithoutTranslationsFallsBackToKeyDotLanguage) {
    EXPECT_FALSE(config.IsLoaded());
    // No tree at all and a tree without "Translation" give the same quiet answer. A key missing
    // inside an existing "Translation" is logged instead.
    EXPECT_EQ(config.Translate("Start", "Zh"), "Start.Zh");
    ASSERT_TRUE(config.LoadJsonText(R"({"Other": {}})"));
    EXPECT_EQ(config.Translate("Start", "Zh"), "Start.Zh");
    EXPECT_EQ(Count(LogLevel::Error), 0);
}

TEST_F(ConfigManagerTest, PackagedFileHoldsAnArraySoEveryTranslateGivesItsKey) {
    config.LoadJson();
    ASSERT_TRUE(config.IsLoaded());
    ASSERT_TRUE(config.GetValue("Translation")->is_array());
    // An array has no members by name, so the lookup of "StartGame" ends in the error case and the
    // key comes back.
    EXPECT_EQ(config.Translate("StartGame", "En"), "StartGame");
    EXPECT_EQ(Count(LogLevel::Error), 1);
}

TEST_F(ConfigManagerTest, GetValueWalksObjects) {
    ASSERT_TRUE(config.LoadJsonText(kConfig));
    // The result is a pointer to a node, null when nothing is found, so it has to be tested before
    // it is read.
    const ConfigManager::Json* hello = config.GetValue("Translation.Hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->at("Zh"), "你好");
    EXPECT_EQ(config.GetValue("Version")->get<std::string>(), "1.0.6");
    EXPECT_EQ(config.GetValue("Nope"), nullptr);

    std::string error;
    EXPECT_EQ(config.GetValue("Nope.a.b", &error), nullptr);  // first part missing: none
    EXPECT_EQ(error, "");
    // "Translation" exists but "Nope" below it does not. A gap after the first part sets the error
    // text, while a gap at the first part leaves it empty.
    EXPECT_EQ(config.GetValue("Translation.Nope.Zh", &error), nullptr);
    EXPECT_NE(error, "");
    // Cleared so that the next check can't pass on the text left by the lookup above.
    error.clear();
    EXPECT_EQ(config.GetValue("Version.x", &error), nullptr);  // a string is not an object
    EXPECT_NE(error, "");
}

TEST_F(ConfigManagerTest, BadTextIsReportedAndLeavesTheTreeEmpty) {
    // Cut-off text, valid JSON whose root is an array, and empty text all have to fail.
    for (const char* text : {"{\"Translation\": ", "[1, 2]", ""}) {
        engine::Log::ResetCounters();
        EXPECT_FALSE(config.LoadJsonText(text)) << text;
        EXPECT_FALSE(config.IsLoaded());
        EXPECT_EQ(Count(LogLevel::Error), 1) << text;
        // The message names the file even when the text was handed in directly.
        EXPECT_NE(Last(LogLevel::Error).find("Configs.json"), std::string::npos);
    }
}

}  // namespace
