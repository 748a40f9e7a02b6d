#pragma once
// The game's balance tables and texts from the packaged "Configs.json", loaded once, on first
// use, and kept for the life of the program.
//
// A missing or malformed file, a table shorter than the code that indexes it, or a repeated text
// key is a packaging fault: Validate() lists every such problem (naming the file, the table and
// the row) so that main can print them and exit before the first frame. Readers may then index
// the tables by the row rules below without checks of their own.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/data/DataRoot.h"

class GetData {
  public:
    static constexpr const char* kFileName = "Configs.json";

    // What the readers index (the tables must hold at least these rows).
    static constexpr int kChapterCycle = 5;  // enemy rows repeat with chapter mod 5 from chapter 5 on
    static constexpr int kEnemyKinds = 6;    // EnemyType 0..5; bosses take no row
    static constexpr int kEnemyRows = 60;    // two cycles of five chapters
    static constexpr int kDropRows = 6;      // one per enemy kind
    static constexpr int kLevelUpRows = 80;  // exactly: the player manager copies them into int[80]
    static constexpr int kJellyTypes = 8;
    static constexpr int kJellyRowsPerType = 11;  // levels 0..10
    static constexpr int kJellyRows = kJellyTypes * kJellyRowsPerType;
    static constexpr int kSkillTypes = 24;  // 0..14 active, 15..23 passive
    static constexpr int kActiveSkillTypes = 15;
    static constexpr int kSkillRowsPerType = 10;  // levels 0..9
    static constexpr int kSkillRows = kSkillTypes * kSkillRowsPerType;

    // The text keys the screens look up; each must have a text row.
    static const std::vector<std::string>& ScreenTextKeys();

    // The tables; the first use loads the file.
    static const DataRoot& Data();

    // The text of `str` in the game's language (Constant::GameLanguage): the Chinese text when it
    // is "Zh" and the row has one, else the English text; `str` itself when the table has no row.
    // The first call builds the text maps and drops the text rows.
    static constexpr const char* kChinese = "Zh";
    static std::string GetText(const std::string& str);
    // Every text of the table in both languages, one after another (UTF-8), so the font can
    // bake exactly the characters the screens may show.
    static const std::string& TextCharacters();

    // The text map, absent until the first GetText.
    static const std::optional<std::unordered_map<std::string, std::string>>& Translate();

    // Every problem found when the tables were loaded (empty: the data is sound). Loads first.
    static const std::vector<std::string>& Validate();

    // Row rules.
    // Enemy row of kind `enemyType` (0..5) in `chapter`: t + 6c for chapters 0..4, then the
    // second cycle 30 + t + 6(c mod 5) for ever; a negative chapter reads row 0.
    static int EnemyRowIndex(int chapter, int enemyType);
    // Hero row of type `jellyType` at saved level `level` (a locked hero, level <= 0, uses level 0).
    static int JellyRowIndex(int jellyType, int level);
    static int SkillRowIndex(int skillType, int level);

    // Tests: forget everything loaded, so the next use reads the file again (from
    // DataFile::Folder()), or install tables directly (checked as a file would be).
    static void Reload();
    static void UseData(DataRoot data);

  private:
    static void EnsureLoaded();
    static void Install(DataRoot data, std::vector<std::string> problems, bool checkContent);
    static void Check(const DataRoot& data, std::vector<std::string>& problems);
};
