// Utilities: caller names, digests, Base64, time stamps, player ids, languages, masking.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/json/JsonText.h"
#include "framework/TimeManager.h"
#include "framework/Utils.h"
#include "tests/framework/FrameworkFixture.h"

namespace Outer::Inner {
// Checks the utility functions, largely against tables of inputs and expected results. Probe calls
// GetMethodInfo from a method, a static method and a lambda inside a named namespace, so that each
// part of the caller's name can be compared. Where a function reports bad input, the test resets
// the log counters for each case and then counts the errors. Checks against the running clock
// allow a small difference, and the test that changes the locale variables puts them back at its
// end.
struct Probe {
    std::string Method() const { return Quorva::Utils::GetMethodInfo(Quorva::MethodInfo::method); }
    static std::string Cls() { return Quorva::Utils::GetMethodInfo(Quorva::MethodInfo::cls); }
    std::string Ns() { return Quorva::Utils::GetMethodInfo(Quorva::MethodInfo::ns); }
    std::string FromLambda() {
        // The function that makes this call is the lambda's own operator(), yet the name expected
        // is that of the method around it. Without an argument the method name is asked for.
        auto inner = [] { return Quorva::Utils::GetMethodInfo(); };
        return inner();
    }
};
}  // namespace Outer::Inner

namespace {

using engine::LogLevel;
using Quorva::SystemLanguage;
using Quorva::Utils;
using UtilsTest = framework_test::FrameworkTest;

TEST_F(UtilsTest, GetMethodInfoNamesTheCaller) {
    Outer::Inner::Probe probe;
    EXPECT_EQ(probe.Method(), "Method");
    EXPECT_EQ(Outer::Inner::Probe::Cls(), "Probe");
    EXPECT_EQ(probe.Ns(), "Outer.Inner");
    EXPECT_EQ(probe.FromLambda(), "FromLambda");
    // The cast makes a value outside the kinds used above, and the answer is empty text.
    EXPECT_EQ(Utils::GetMethodInfo(static_cast<Quorva::MethodInfo>(7)), "");
}

TEST_F(UtilsTest, Md5MatchesTheReferenceVectors) {
    struct Case {
        const char* input;
        const char* digest;
    };
    // The last input has 80 bytes, more than the 64-byte block of MD5, so it also checks the state
    // carried from one block to the next. The empty input is hashed from padding alone.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utils::MD5Encrypt32Small(c.input), c.digest) << c.input;
}

TEST_F(UtilsTest, Base64FollowsTheStandardAlphabetAndPadding) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    // "f" needs two padding signs, "fo" one and "foo" none, and the longer texts repeat this after
    // a full group. The bytes fb ff give the sixes of bits 62, 63 and 60, which are "+", "/" and
    // "8"; the first two are where the URL variant of the alphabet differs.
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"fooba", "Zm9vYmE="},
                          {"foobar", "Zm9vYmFy"},
                          {"\xfb\xff", "+/8="}};
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::Base64String(c.text), c.encoded);
        EXPECT_EQ(Utils::Base64Decode(c.encoded), std::string(c.text));
    }
    EXPECT_EQ(Utils::UnBase64String(""), "");
    EXPECT_EQ(Utils::UnBase64String("5L2g5aW9"), "你好");
    // Line breaks inside the text are skipped, while another foreign character such as the "!"
    // below makes the decoding fail.
    EXPECT_EQ(Utils::UnBase64String("Zm9v\r\nYmFy"), "foobar");
    // Bytes that are not UTF-8 read as replacement characters.
    EXPECT_EQ(Utils::UnBase64String("Zv9v"), "f\xEF\xBF\xBDo");

    // In order: a length that is no multiple of four, a character outside the alphabet, a single
    // digit that can't fill a byte, padding in front, and data after padding.
    for (const char* bad : {"Zg=", "Zm9v!", "Z===", "=Zg=", "Zg==Zg=="}) {
        engine::Log::ResetCounters();
        EXPECT_EQ(Utils::Base64Decode(bad), std::nullopt) << bad;
        // Bad input gives the same "" as empty input here. Only Base64Decode tells them apart,
        // with nullopt for bad text.
        EXPECT_EQ(Utils::UnBase64String(bad), "") << bad;
        // Two calls were made with the bad text but just one error is expected, so only one of the
        // two functions logs it.
        EXPECT_EQ(Count(LogLevel::Error), 1) << bad;
    }
}

TEST_F(UtilsTest, SecondsRoundToTheNearestHalvesToEven) {
    using std::chrono::milliseconds;
    struct Case {
        long long millis;
        std::uint64_t seconds;
    };
    // 500 ms lies half-way between 0 and 1 and goes to the even 0, while 1500 goes up to 2 and
    // 2500 down to 2. A time before the epoch gives 0, as the result is unsigned.
    const Case cases[] = {{0, 0},    {499, 0},   {500, 0},
                          {501, 1},  {1500, 2},  {2500, 2},
                          {2501, 3}, {-1000, 0}, {1'700'000'000'500, 1'700'000'000}};
    for (const Case& c : cases)
        EXPECT_EQ(Utils::ConvertDateTimeToLong(std::chrono::system_clock::time_point(milliseconds(c.millis))),
                  c.seconds)
            << c.millis;

    const auto unix =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const auto stamp = static_cast<long long>(Quorva::TimeManager::Instance()->GetSysTimeStamp());
    // The cast above cuts off the fraction while the stamp may round up, and the second may change
    // between the two readings, so a difference of 1 is allowed.
    EXPECT_LE(std::abs(stamp - unix), 1);
}

TEST_F(UtilsTest, PlayerIdsCarryThePrefixSixDigitsAndLocalSeconds) {
    // The ids carry local seconds, so a UTC time would be off by the zone's offset. It is read
    // before the ids are made, hence the 2 s allowed below.
    const auto local = static_cast<long long>(Utils::ConvertDateTimeToLong(Utils::LocalNow()));
    // The digits run together without a separator; the fixed length of the second group, six
    // digits with no leading zero, is what splits them from the seconds.
    const std::regex shape(R"((player|p)_([1-9]\d{5})(\d+))");
    for (const char* prefix : {"", "p"}) {
        // The match keeps iterators into this string, so it has to be a named variable that lives
        // as long as the match.
        const std::string id = Utils::GetPlayerid(prefix);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(id, match, shape)) << id;
        // An empty prefix is replaced by "player".
        EXPECT_EQ(match[1], *prefix ? "p" : "player");
        EXPECT_LE(std::abs(std::stoll(match[3]) - local), 2) << id;
    }
}

TEST_F(UtilsTest, LanguageTypes) {
    struct Case {
        SystemLanguage language;
        const char* tag;
        bool logsError;
    };
    // The three Chinese values share one tag. A language without a tag of its own falls back to
    // "En" and logs an error.
    const Case cases[] = {
        {SystemLanguage::English, "En", false},
        {SystemLanguage::Chinese, "Zh", false},
        {SystemLanguage::ChineseSimplified, "Zh", false},
        {SystemLanguage::ChineseTraditional, "Zh", false},
        {SystemLanguage::Japanese, "Jap", false},
        {SystemLanguage::French, "En", true},
        {SystemLanguage::Unknown, "En", true},
    };
    for (const Case& c : cases) {
        engine::Log::ResetCounters();
        EXPECT_EQ(Utils::GetLanguageType(c.language), c.tag);
        EXPECT_EQ(Count(LogLevel::Error), c.logsError ? 1 : 0);
    }
    // The counters were reset before the last case, so the line seen here belongs to Unknown. That
    // case has to stay last in the table.
    EXPECT_EQ(Last(LogLevel::Error).rfind("GetLanguageType--->Unknown--->", 0), 0u);

    // The region decides between simplified and traditional Chinese, and the encoding after the
    // dot makes no difference.
    EXPECT_EQ(Quorva::SystemLanguageFromLocale("zh_CN.UTF-8"), SystemLanguage::ChineseSimplified);
    EXPECT_EQ(Quorva::SystemLanguageFromLocale("zh_TW"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(Quorva::SystemLanguageFromLocale("ja_JP.UTF-8"), SystemLanguage::Japanese);
    EXPECT_EQ(Quorva::SystemLanguageFromLocale("fr_FR"), SystemLanguage::French);
    EXPECT_EQ(Quorva::SystemLanguageFromLocale("xx"), SystemLanguage::Unknown);
}

// The machine's language from the locale variables, first set one wins; none set at all is the
// POSIX "C" locale, English (not an unknown language with an error on every start).
TEST_F(UtilsTest, DeviceLanguageReadsTheLocaleVariables) {
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
    // The variables belong to the whole process, so the old values are saved first. An unset
    // variable is kept as nullopt, apart from one set to empty text.
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // Copied at once, because the pointer from getenv may no longer be valid after the
        // variable is removed.
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        ::unsetenv(name);
    }
    EXPECT_EQ(Quorva::DeviceLanguage(), SystemLanguage::English);
    ::setenv("LANG", "zh_CN.UTF-8", 1);
    EXPECT_EQ(Quorva::DeviceLanguage(), SystemLanguage::ChineseSimplified);
    ::setenv("LANGUAGE", "fr:en", 1);
    // LANG still holds zh_CN, so LANGUAGE has to win over it, and the first entry of its list
    // "fr:en" counts.
    EXPECT_EQ(Quorva::DeviceLanguage(), SystemLanguage::French);
    // saved was filled in the order of names, so one index serves both. Variables that were unset
    // before are removed again, not set to empty.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            ::setenv(names[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

TEST_F(UtilsTest, JsonMustBeAnObject) {
    EXPECT_TRUE(Utils::FmtJsonStr(R"({"a": 1})"));
    // The array and the number are valid JSON and still refused, as are cut-off and empty text,
    // each with an error message.
    for (const char* text : {"[1]", "3", "{\"a\": ", ""}) {
        engine::JsonParseResult parsed = Utils::FmtJsonStr(text);
        EXPECT_FALSE(parsed) << text;
        EXPECT_NE(parsed.error, "") << text;
    }
}

TEST_F(UtilsTest, SecretsAreMasked) {
    EXPECT_EQ(Utils::MaskSecret("570293"), "57****");
    // Showing two of four characters would give half away, so a text this short is masked in full,
    // while six characters keep their first two.
    EXPECT_EQ(Utils::MaskSecret("1234"), "****");
    EXPECT_EQ(Utils::MaskSecret(""), "");
    EXPECT_EQ(Utils::MaskLoginText("1|www|570293"), "1|www|57****");
    // Only the third field between the bars is masked and what follows stays readable. A text with
    // two fields comes back unchanged.
    EXPECT_EQ(Utils::MaskLoginText("1|www|570293|extra"), "1|www|57****|extra");
    EXPECT_EQ(Utils::MaskLoginText("0|failed"), "0|failed");
}

}  // namespace
