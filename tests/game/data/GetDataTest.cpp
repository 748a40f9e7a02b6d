/*
 * Tests the loading, checking and lookup of the game's balance and text tables. The fixture writes
 * variants of the shipped JSON to a temporary folder, points the loader there and reloads;
 * Validate then returns the problems as lines of text, and Data gives the parsed rows. Other tests
 * skip the file and hand a DataRoot to UseData. The loaded data, the folder and the game language
 * are shared by the whole process, so each test has to put back what it changes. The first text
 * lookup turns the Translation rows into a map and empties them, which fixes the order of some
 * checks.
 */
#include "game/data/GetData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "framework/backend/Constant.h"
#include "game/data/DataFile.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Parses the shipped file without going through the loader, so variants start from plain JSON,
// including members the loader would ignore.
json ShippedConfig() {
    std::ifstream in(fs::path(GLOBBIT_SOURCE_ASSETS) / "Configs.json");
    return json::parse(in);
}

// One string lets a test search all problem lines at once and print them when it fails.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

// Writes a variant of the data file into a private folder and points the loader at it.
class GetDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        _folder =
            fs::temp_directory_path() / ("globbit-data-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(_folder);
        // Drops whatever an earlier test left loaded; the next use reads the file again.
        GetData::Reload();
    }
    void TearDown() override {
        // The folder setting goes back before the reload, so nothing loaded later comes from the
        // folder that is about to be deleted.
        DataFile::SetFolder({});
        GetData::Reload();
        fs::remove_all(_folder);
    }
    // Takes raw text, so it can also write files that are not valid JSON.
    void UseText(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the loader opens it.
        std::ofstream(_folder / "Configs.json") << text;
        DataFile::SetFolder(_folder);
        GetData::Reload();
    }
    void UseJson(const json& root) { UseText(root.dump(1)); }

    fs::path _folder;
};

TEST_F(GetDataTest, ShippedFileLoadsCleanWithEveryIndexedRow) {
    // Loading happens at the first use after Reload, so the counters are reset here to catch the
    // lines that Validate's load writes.
    engine::Log::ResetCounters();
    const auto& problems = GetData::Validate();
    EXPECT_TRUE(problems.empty()) << Joined(problems);

    const DataRoot& data = GetData::Data();
    // The counts are products of the index ranges: 6 enemy kinds by 10 chapters, 8 heroes by 11
    // levels (0 to 10), and 24 skill types by 10 levels. Drops have one row per enemy kind.
    EXPECT_EQ(data.EnemiesData.size(), 60u);
    EXPECT_EQ(data.DropsData.size(), 6u);
    EXPECT_EQ(data.LevelUpExpData.size(), 80u);
    EXPECT_EQ(data.JellyData.size(), 88u);
    EXPECT_EQ(data.SkillsData.size(), 240u);
    // Must come before the first GetText, which empties these rows.
    EXPECT_FALSE(data.Translation.empty());

    // Six row counts, logged once at load and not again on later use.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Debug), 6);
    EXPECT_NE(engine::Log::LastLine(engine::LogLevel::Debug).find("Translation"), std::string::npos);
    GetData::Data();
    GetData::GetText("pt600");
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Debug), 6);
}

TEST_F(GetDataTest, ShippedBalanceKeepsItsPromises) {
    const DataRoot& d = GetData::Data();
    // Unlock prices agree with the starting levels: heroes that start at 0 unlock for coins,
    // those that start below 0 take one ticket or video per step (1 - starting level).
    const int startLevel[8] = {1, 0, 0, -2, -4, 0, 0, -4};
    // Hero 0 is left out because it starts at level 1 and has nothing to unlock.
    for (int type = 1; type < 8; ++type) {
        // The level-0 row holds the unlock price, and a negative one counts tickets or videos
        // instead of coins. Hero 3 starts at -2 and costs -3; heroes 4 and 7 start at -4 and cost
        // -5.
        const int cost = d.JellyData[GetData::JellyRowIndex(type, 0)].CoinCost;
        if (startLevel[type] == 0) {
            EXPECT_GT(cost, 0) << "hero " << type;
        } else {
            EXPECT_EQ(cost, -(1 - startLevel[type])) << "hero " << type;
        }
        // Upgrade prices must rise strictly from level 1 to level 9. Level 0 is skipped because
        // its price is for unlocking and may be negative.
        for (int level = 1; level < 9; ++level) {
            EXPECT_LT(d.JellyData[GetData::JellyRowIndex(type, level)].CoinCost,
                      d.JellyData[GetData::JellyRowIndex(type, level + 1)].CoinCost);
        }
    }
    // Every kind grows stronger through each cycle, and the second cycle starts above the first.
    for (int kind = 0; kind < 6; ++kind) {
        // Neighbouring chapters of one kind lie six rows apart. The step from chapter 4 to 5
        // compares the end of the first cycle with the start of the second: for kind 2, rows 26
        // and 32.
        for (int chapter = 0; chapter < 9; ++chapter) {
            const auto& now = d.EnemiesData[kind + 6 * chapter];
            const auto& next = d.EnemiesData[kind + 6 * (chapter + 1)];
            EXPECT_LT(now.HitPoint, next.HitPoint) << "kind " << kind << " chapter " << chapter;
            EXPECT_LT(now.Attack, next.Attack);
        }
    }
    // Better kinds drop better gems: the green share falls from kind to kind.
    for (int kind = 0; kind < 5; ++kind) EXPECT_GT(d.DropsData[kind].Value, d.DropsData[kind + 1].Value);
    // Equal neighbours are allowed here; a threshold just may not fall. The 80 rows give 79 pairs.
    for (int row = 0; row < 79; ++row)
        EXPECT_LE(d.LevelUpExpData[row].LevelUpExp, d.LevelUpExpData[row + 1].LevelUpExp);
}

// One damaged variant and the message it must cause. The message is searched for as a substring,
// so a change may cause further problem lines as well.
struct BadInput {
    const char* name;
    std::function<void(json&)> change;  // applied to the shipped file
    const char* expected;               // part of one problem line
};

TEST_F(GetDataTest, BadInputIsReportedWithFileTableAndRow) {
    // The row names in the messages follow from the index rules: row 59 is 6 * 9 + 5, row 50 is 11
    // * 4 + 6 (hero 4, level 6), and row 235 is 10 * 23 + 5.
    const std::vector<BadInput> cases = {
        {"short enemy table", [](json& j) { j["EnemiesData"].erase(59); },
         "Configs.json: EnemiesData has 59 rows, needs 60: row 59 (chapter index 9, Caster) is missing"},
        {"short hero table", [](json& j) { j["JellyData"].get_ref<json::array_t&>().resize(50); },
         "JellyData has 50 rows, needs 88: row 50 (Dog level 6) is missing"},
        {"short skill table", [](json& j) { j["SkillsData"].get_ref<json::array_t&>().resize(235); },
         "SkillsData has 235 rows, needs 240: row 235 (skill type 23, level 5) is missing"},
        {"no drop table", [](json& j) { j.erase("DropsData"); },
         "DropsData has 0 rows, needs 6: row 0 (Normal)"},
        {"79 thresholds", [](json& j) { j["LevelUpExpData"].erase(78); },
         "LevelUpExpData has 79 rows, needs 80"},
        {"81 thresholds", [](json& j) { j["LevelUpExpData"].push_back(j["LevelUpExpData"][79]); },
         "LevelUpExpData has 81 rows; exactly 80 are read"},
        {"zero threshold", [](json& j) { j["LevelUpExpData"][10]["LevelUpExp"] = 0; },
         "LevelUpExpData[10].LevelUpExp is 0"},
        {"repeated row key",
         [](json& j) {
             // A copy with a fresh Index, so that only Key collides with row 1.
             auto row = j["Translation"][1];
             row["Index"] = "fresh";
             j["Translation"].push_back(row);
         },
         ".Key \"T0002\" repeats Translation[1]"},
        {"missing screen text", [](json& j) { j["Translation"].erase(0); }, "no row with Index \"pt600\""},
        {"skill text without row", [](json& j) { j["SkillsData"][74]["SkillDescription"] = "Nowhere"; },
         "SkillsData[74].SkillDescription \"Nowhere\" has no Translation row"},
        {"active skill without pause", [](json& j) { j["SkillsData"][3]["CoolTime"] = 0; },
         "SkillsData[3].CoolTime is 0 (skill type 0, level 3)"},
        {"hero immune to damage", [](json& j) { j["JellyData"][12]["Defence"] = 1.0; },
         "JellyData[12].Defence is 1"},
        {"drops out of order", [](json& j) { j["DropsData"][2]["Value1"] = 0.5; },
         "DropsData[2] thresholds 0.7, 0.5"},
        {"enemy without hit points", [](json& j) { j["EnemiesData"][7].erase("HitPoint"); },
         "EnemiesData[7].HitPoint is 0"},
        {"enemy that cannot move", [](json& j) { j["EnemiesData"][9]["RunSpeed"] = 0; },
         "EnemiesData[9].RunSpeed is 0"},
        {"number as text", [](json& j) { j["EnemiesData"][3]["HitPoint"] = "40"; },
         "Configs.json: EnemiesData[3].HitPoint must be a number, found a string"},
        {"fractional count", [](json& j) { j["JellyData"][5]["Copy"] = 1.5; },
         "JellyData[5].Copy must be a whole 32-bit number, found 1.5"},
        {"table not an array", [](json& j) { j["DropsData"] = json::object(); },
         "DropsData must be an array, found an object"},
        {"row not an object", [](json& j) { j["SkillsData"][0] = 7; },
         "SkillsData[0] must be an object, found a whole number"},
        {"top level not an object", [](json& j) { j = json::array(); },
         "the top level must be an object, found an array"},
    };
    const json shipped = ShippedConfig();
    for (const auto& c : cases) {
        // Each case changes its own copy, so damage does not add up from case to case.
        json variant = shipped;
        c.change(variant);
        UseJson(variant);
        const std::string all = Joined(GetData::Validate());
        EXPECT_NE(all.find(c.expected), std::string::npos) << c.name << ":\n" << all;
    }
}

TEST_F(GetDataTest, RepeatedTextKeyNamesTheKeyAndBothRows) {
    json variant = ShippedConfig();
    auto row = variant["Translation"][3];
    // A new Key leaves Index as the only repeated member, and the different English text below
    // shows which of the two rows GetText uses.
    row["Key"] = "unique";
    row["en_US"] = "second text";
    variant["Translation"].push_back(row);
    const auto repeated = variant["Translation"].size() - 1;
    UseJson(variant);
    const std::string all = Joined(GetData::Validate());
    EXPECT_NE(all.find("Translation[" + std::to_string(repeated) + "].Index \"" +
                       row["Index"].get<std::string>() + "\" repeats Translation[3]"),
              std::string::npos)
        << all;
    // The first text stays the one that is shown.
    EXPECT_EQ(GetData::GetText(row["Index"].get<std::string>()),
              variant["Translation"][3]["en_US"].get<std::string>());
}

TEST_F(GetDataTest, MissingOrMalformedFileIsReportedWithItsPosition) {
    // Set directly rather than through UseText, which would create the file that has to be missing
    // here.
    DataFile::SetFolder(_folder / "nowhere");
    GetData::Reload();
    ASSERT_EQ(GetData::Validate().size(), 1u) << Joined(GetData::Validate());  // one cause, one line
    EXPECT_NE(GetData::Validate()[0].find("Configs.json: cannot open"), std::string::npos)
        << GetData::Validate()[0];
    // A failed load still leaves a usable DataRoot, with its tables empty.
    EXPECT_TRUE(GetData::Data().EnemiesData.empty());

    UseText("{\n  \"DropsData\": [\n    {\"Type\": \"Normal\",, \"Value\": 0.9}\n");
    const auto& problems = GetData::Validate();
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("Configs.json: malformed JSON at line 3, column 23"), std::string::npos)
        << problems[0];

    // A number no double can hold is reported, not thrown out of the loader.
    UseText("{\"DropsData\": [40E010554]}");
    ASSERT_FALSE(GetData::Validate().empty());
    EXPECT_NE(GetData::Validate()[0].find("Configs.json: malformed JSON: "), std::string::npos)
        << GetData::Validate()[0];

    // Nested far too deep: refused before the tree is built.
    UseText("{\"DropsData\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
    ASSERT_FALSE(GetData::Validate().empty());
    // The text before the first bracket takes 14 bytes and the outer object is level 1. The 128th
    // bracket therefore opens level 129, at byte 14 + 127 = 141 counted from 0.
    EXPECT_NE(GetData::Validate()[0].find("Configs.json: nested deeper than 128 levels at byte 141"),
              std::string::npos)
        << GetData::Validate()[0];
}

TEST_F(GetDataTest, MissingMemberIsZeroAndUnknownMemberIgnored) {
    json variant = ShippedConfig();
    // An absent number reads as 0, and that alone is no problem. It is reported only where zero is
    // not allowed, as for an enemy's HitPoint in the cases above.
    variant["JellyData"][0].erase("Attack");
    variant["JellyData"][0]["Sparkle"] = "ignored";
    variant["SkillsData"][0]["Extra"] = {1, 2, 3};
    UseJson(variant);
    EXPECT_TRUE(GetData::Validate().empty()) << Joined(GetData::Validate());
    EXPECT_EQ(GetData::Data().JellyData[0].Attack, 0.0f);
    EXPECT_EQ(GetData::Data().JellyData[0].JellyName, "Jelly_Lv0");
}

TEST_F(GetDataTest, GetTextAnswersEnglishOrTheKeyItself) {
    DataRoot root;
    // The members are Key, Index, Chinese text and English text; GetText looks rows up by Index.
    root.Translation = {{"T1", "0", "", "keyless"},
                        {"T2", "0.0", "", "keyless too"},
                        {"T3", "pt600", "", "Choose"},
                        {"T4", "Skill", "", "Fireball"}};
    GetData::UseData(root);
    // The map does not exist until the first lookup builds it.
    EXPECT_FALSE(GetData::Translate().has_value());

    EXPECT_EQ(GetData::GetText("pt600"), "Choose");
    EXPECT_EQ(GetData::GetText("pt601"), "pt601");
    EXPECT_EQ(GetData::GetText("0"), "0");  // rows marked "0" and "0.0" carry no key
    EXPECT_EQ(GetData::GetText("0.0"), "0.0");
    EXPECT_EQ(GetData::GetText(""), "");
    // After the first lookup only the map is held.
    ASSERT_TRUE(GetData::Translate().has_value());
    // Four rows give two entries, pt600 and Skill, because those marked "0" and "0.0" are skipped.
    EXPECT_EQ(GetData::Translate()->size(), 2u);
    EXPECT_TRUE(GetData::Data().Translation.empty());
    EXPECT_EQ(GetData::GetText("Skill"), "Fireball");

    // The empty string came back as itself before; with a row for it, it is a key like any other,
    // unlike the "0" marks.
    root.Translation.push_back({"T5", "", "", "empty key"});
    GetData::UseData(root);
    EXPECT_EQ(GetData::GetText(""), "empty key");
}

// The game's language picks the column: Chinese where a row has a Chinese text, English for rows
// without one and for every other language tag; the shipped table has Chinese for every screen key.
TEST_F(GetDataTest, GetTextAnswersInTheGamesLanguage) {
    DataRoot root;
    root.Translation = {{"T1", "pt600", "选择技能", "Choose"}, {"T2", "Skill", "", "Fireball"}};
    GetData::UseData(root);
    // The language is a process-wide setting, put back on the last line. The checks in between are
    // EXPECTs, which do not leave the test early.
    const std::string saved = Constant::GameLanguage;
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    };
    for (const Case& c :
         {Case{"Zh", "pt600", "选择技能"}, Case{"Zh", "Skill", "Fireball"}, Case{"Zh", "pt601", "pt601"},
          Case{"En", "pt600", "Choose"}, Case{"Jap", "pt600", "Choose"}}) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        Constant::GameLanguage = c.language;
        EXPECT_EQ(GetData::GetText(c.key), c.text);
    }
    // Both columns are included, whatever the language: it is still "Jap" from the last case. Each
    // row gives its English text first, and repeated letters stay.
    EXPECT_EQ(GetData::TextCharacters(), "Choose选择技能Fireball");

    // Replaces the two-row table with the shipped one for the check of the screen keys.
    GetData::Reload();
    Constant::GameLanguage = GetData::kChinese;
    for (const auto& key : GetData::ScreenTextKeys()) {
        const std::string text = GetData::GetText(key);
        // In UTF-8 every byte of a non-ASCII character has the top bit set, so a plain ASCII
        // answer, such as the key itself, fails here.
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; }))
            << key << " has no Chinese text: " << text;
    }
    Constant::GameLanguage = saved;
}

TEST_F(GetDataTest, RowRules) {
    struct Case {
        int chapter, kind, row;
    };
    // The row is 6 * chapter + kind up to chapter 9; after that chapters 5 to 9 repeat. Chapter 12
    // reads as 7, so kind 3 gives 6 * 7 + 3 = 45. A negative chapter gives row 0 whatever the
    // kind.
    for (const Case c : {Case{0, 0, 0}, Case{4, 5, 29}, Case{5, 0, 30}, Case{7, 1, 43}, Case{9, 5, 59},
                         Case{10, 0, 30}, Case{12, 3, 45}, Case{-1, 3, 0}}) {
        EXPECT_EQ(GetData::EnemyRowIndex(c.chapter, c.kind), c.row) << c.chapter << "," << c.kind;
    }
    // Endless play must stay inside the table, so this runs through many repeats of the second
    // cycle.
    for (int chapter = 0; chapter < 200; ++chapter) {
        for (int kind = 0; kind < 6; ++kind)
            ASSERT_LT(GetData::EnemyRowIndex(chapter, kind), GetData::kEnemyRows);
    }
    // Hero rows are 11 * type + level with the level held to 0..10: -4 counts as 0, giving 44, and
    // 12 counts as 10, giving 87 instead of 89.
    EXPECT_EQ(GetData::JellyRowIndex(4, -4), 44);  // a locked hero reads its level-0 row
    EXPECT_EQ(GetData::JellyRowIndex(0, 1), 1);
    EXPECT_EQ(GetData::JellyRowIndex(7, 10), 87);
    EXPECT_EQ(GetData::JellyRowIndex(7, 12), 87);  // a damaged save stays on its own hero
    // Skill rows are 10 * type + level, with levels 0 to 9.
    EXPECT_EQ(GetData::SkillRowIndex(7, 4), 74);
    EXPECT_EQ(GetData::SkillRowIndex(23, 9), 239);
}

}  // namespace
