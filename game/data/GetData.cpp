/*
 * Keeps the parsed tables, their problems and the text maps in one static State and hands them out
 * to the game. The first getter that needs data reads the file through EnsureLoaded; Install then
 * replaces the whole State and runs Check, so the problems are ready before they are asked for.
 * The text maps are built later, at the first GetText or TextCharacters, which also releases the
 * Translation rows. Reload and UseData discard the State, so references to rows taken before them
 * must not be used afterwards.
 */
#include "game/data/GetData.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "engine/log/Log.h"
#include "framework/backend/Constant.h"
#include "game/data/ReadDataFormJson.h"

namespace {

// `translate` is optional so that "not built yet" differs from "built and empty"; GetText and
// TextCharacters build the maps only while it has no value.
struct State {
    bool loaded = false;
    DataRoot data;
    std::vector<std::string> problems;
    std::optional<std::unordered_map<std::string, std::string>> translate;
    std::unordered_map<std::string, std::string> chinese;  // built with `translate`
    std::string characters;                                // every text, both languages
};

State& TheState() {
    static State state;
    return state;
}

// Names for messages only; the enumerations themselves belong to the enemy and hero code.
constexpr std::array<const char*, GetData::kEnemyKinds> kEnemyKindNames = {"Normal", "Lancer",   "Axeman",
                                                                           "Saber",  "Shielder", "Caster"};
constexpr std::array<const char*, GetData::kJellyTypes> kJellyNames = {
    "Jelly", "Ghost", "Rabbit", "Girl", "Dog", "Candle", "Starfish", "Rainbow"};

// Either spelling marks a row without a key. Any number of rows may carry it: they are left out of
// the text maps, the duplicate check and the set of known keys, so their texts cannot be looked
// up.
bool IsKeylessIndex(const std::string& index) {
    return index == "0" || index == "0.0";
}

void BuildTextMaps(State& state) {
    auto& map = state.translate.emplace();
    for (const auto& row : state.data.Translation) {
        if (IsKeylessIndex(row.Index)) continue;
        map.emplace(row.Index, row.en_US);  // a repeated key keeps its first text (reported at load)
        // A row without a Chinese text gets no entry here, which is what makes GetText fall
        // through to the English one.
        if (!row.zh_CN.empty()) state.chinese.emplace(row.Index, row.zh_CN);
        state.characters += row.en_US;
        state.characters += row.zh_CN;
    }
    // Only the maps are needed from now on.
    state.data.Translation.clear();
    // clear() alone would keep the capacity. From here on Data().Translation is empty, so code
    // that wants the rows themselves must read them before the first text lookup.
    state.data.Translation.shrink_to_fit();
}

void CheckRowCount(std::size_t have, int need, const char* table, const std::string& firstMissing,
                   std::vector<std::string>& problems) {
    if (have >= static_cast<std::size_t>(need)) return;
    // Rows count from 0, so `have` is also the index of the first missing row: with 58 rows of 60,
    // rows 0 to 57 exist and row 58 is named.
    problems.push_back(fmt::format("{0}: {1} has {2} rows, needs {3}: row {4}{5} is missing",
                                   GetData::kFileName, table, have, need, have,
                                   firstMissing.empty() ? "" : " (" + firstMissing + ")"));
}

// With six kinds to a chapter, row 58 gives 58 / 6 = chapter index 9 and 58 % 6 = 4, the Shielder.
std::string EnemyRowName(int row) {
    // Rows 0..29 are chapters 0..4, rows 30..59 the second cycle, chapters 5..9 (and on).
    return fmt::format("chapter index {0}, {1}", row / GetData::kEnemyKinds,
                       kEnemyKindNames[row % GetData::kEnemyKinds]);
}

// The division finds the hero's block of rows and the remainder the level in it. The further
// remainder by kJellyTypes keeps the index inside the name array for rows beyond one block per
// hero.
std::string JellyRowName(int row) {
    return fmt::format("{0} level {1}",
                       kJellyNames[(row / GetData::kJellyRowsPerType) % GetData::kJellyTypes],
                       row % GetData::kJellyRowsPerType);
}

std::string SkillRowName(int row) {
    return fmt::format("skill type {0}, level {1}", row / GetData::kSkillRowsPerType,
                       row % GetData::kSkillRowsPerType);
}

// A repeated key would make the text of one of its rows unreachable.
void CheckUnique(const std::vector<TranslationData>& rows, std::string TranslationData::*member,
                 const char* column, std::vector<std::string>& problems) {
    std::unordered_map<std::string, std::size_t> first;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& key = rows[i].*member;
        // Several rows may leave Key empty, but an empty Index counts as a real key, so a second
        // one is reported.
        if (IsKeylessIndex(key) || (key.empty() && member == &TranslationData::Key)) continue;
        // emplace keeps the first row for a key, so every repeat points back to it: equal keys in
        // rows 3, 8 and 9 give two problems, both naming row 3.
        const auto [it, added] = first.emplace(key, i);
        if (!added) {
            problems.push_back(fmt::format("{0}: Translation[{1}].{2} \"{3}\" repeats Translation[{4}]",
                                           GetData::kFileName, i, column, key, it->second));
        }
    }
}

}  // namespace

// Each entry must equal a Translation Index exactly; "No,Thanks" is one key with a comma in it.
// Check reports an entry that has no row, so a text key newly used by a screen belongs here too.
const std::vector<std::string>& GetData::ScreenTextKeys() {
    static const std::vector<std::string> keys = {
        "pt600",  "pt1200", "pt1201", "pt1700", "pt1800", "pt2000",    "pt2001",
        "pt2003", "pt500",  "pt501",  "pt502",  "pt503",  "pt902",     "pt903",
        "pt905",  "Health", "Damage", "Gold",   "Grant",  "No,Thanks", "Revive"};
    return keys;
}

const DataRoot& GetData::Data() {
    EnsureLoaded();
    return TheState().data;
}

std::string GetData::GetText(const std::string& str) {
    EnsureLoaded();
    State& state = TheState();
    if (!state.translate) BuildTextMaps(state);
    // Chinese where the row has a Chinese text, English otherwise (and for every other language).
    if (Constant::GameLanguage == kChinese) {
        if (const auto it = state.chinese.find(str); it != state.chinese.end()) return it->second;
    }
    // An unknown key comes back unchanged, so a missing text shows up on screen as its key.
    const auto it = state.translate->find(str);
    return it == state.translate->end() ? str : it->second;
}

const std::string& GetData::TextCharacters() {
    EnsureLoaded();
    State& state = TheState();
    if (!state.translate) BuildTextMaps(state);
    return state.characters;
}

// Unlike the other getters this loads and builds nothing: it has no value until GetText or
// TextCharacters has run since the last load.
const std::optional<std::unordered_map<std::string, std::string>>& GetData::Translate() {
    return TheState().translate;
}

// Returns what was found when the data was installed; the tables are not checked again here.
const std::vector<std::string>& GetData::Validate() {
    EnsureLoaded();
    return TheState().problems;
}

// The first cycle of chapters has rows of its own, and all later chapters share the second cycle.
// With 6 kinds and a cycle of 5, chapter 7 and kind 2 give 30 + 2 + 6 * 2 = 44, and chapter 12
// gives 44 again. A negative chapter reads row 0 whatever the kind.
int GetData::EnemyRowIndex(int chapter, int enemyType) {
    if (chapter < 0) return 0;
    if (chapter < kChapterCycle) return enemyType + kEnemyKinds * chapter;
    return kChapterCycle * kEnemyKinds + enemyType + kEnemyKinds * (chapter % kChapterCycle);
}

int GetData::JellyRowIndex(int jellyType, int level) {
    // The saved level is at most 10; a damaged save must not read another hero's rows.
    return std::clamp(level, 0, kJellyRowsPerType - 1) + kJellyRowsPerType * jellyType;
}

// Neither argument is clamped, unlike the level in JellyRowIndex: a level of kSkillRowsPerType
// would land on the next skill's first row, so the caller keeps both in range.
int GetData::SkillRowIndex(int skillType, int level) {
    return skillType * kSkillRowsPerType + level;
}

// Only forgets; the file is read again at the next getter that calls EnsureLoaded.
void GetData::Reload() {
    TheState() = State{};
}

// Marks the given tables as loaded, so the file is not read, and checks them as strictly as the
// file's own.
void GetData::UseData(DataRoot data) {
    Install(std::move(data), {}, true);
}

void GetData::EnsureLoaded() {
    if (TheState().loaded) return;
    // Has to come before Problems() and Parsed(), which are asked about this read.
    DataRoot data = ReadDataFormJson<DataRoot>::ReadData(kFileName);
    // A file that is missing or not JSON is one problem; its empty tables are not more.
    Install(std::move(data), ReadDataFormJson<DataRoot>::Problems(), ReadDataFormJson<DataRoot>::Parsed());
}

void GetData::Install(DataRoot data, std::vector<std::string> problems, bool checkContent) {
    State& state = TheState();
    // Dropping the whole State also drops the old text maps, so the next lookup builds them from
    // the new rows. `loaded` becomes true even after a failed read: the empty tables stay in use,
    // without a retry, until Reload or UseData.
    state = State{};
    state.loaded = true;
    state.data = std::move(data);
    // Check appends to the problems the read already produced, so the list is stored only
    // afterwards.
    if (checkContent) Check(state.data, problems);
    state.problems = std::move(problems);

    const DataRoot& d = state.data;
    engine::Log::Debug("{0}--->{1}--->{2}", "GetData", "EnemiesData", d.EnemiesData.size());
    engine::Log::Debug("{0}--->{1}--->{2}", "GetData", "DropsData", d.DropsData.size());
    engine::Log::Debug("{0}--->{1}--->{2}", "GetData", "LevelUpExpData", d.LevelUpExpData.size());
    engine::Log::Debug("{0}--->{1}--->{2}", "GetData", "JellyData", d.JellyData.size());
    engine::Log::Debug("{0}--->{1}--->{2}", "GetData", "SkillsData", d.SkillsData.size());
    engine::Log::Debug("{0}--->{1}--->{2}", "GetData", "Translation", d.Translation.size());
    for (const auto& problem : state.problems) engine::Log::Error("{0}--->{1}", "GetData", problem);
}

void GetData::Check(const DataRoot& d, std::vector<std::string>& problems) {
    const char* file = kFileName;

    // Row counts: every row the readers index must be there.
    CheckRowCount(
        d.EnemiesData.size(), kEnemyRows, "EnemiesData",
        d.EnemiesData.size() < kEnemyRows ? EnemyRowName(static_cast<int>(d.EnemiesData.size())) : "",
        problems);
    CheckRowCount(d.DropsData.size(), kDropRows, "DropsData",
                  d.DropsData.size() < kDropRows ? kEnemyKindNames[d.DropsData.size()] : "", problems);
    CheckRowCount(d.LevelUpExpData.size(), kLevelUpRows, "LevelUpExpData", "", problems);
    // This is the only table where surplus rows are a problem. Since rows count from 0, the first
    // surplus row has the index kLevelUpRows.
    if (d.LevelUpExpData.size() > static_cast<std::size_t>(kLevelUpRows)) {
        problems.push_back(
            fmt::format("{0}: LevelUpExpData has {1} rows; exactly {2} are read, row {2} is one too many",
                        file, d.LevelUpExpData.size(), kLevelUpRows));
    }
    CheckRowCount(d.JellyData.size(), kJellyRows, "JellyData",
                  d.JellyData.size() < kJellyRows ? JellyRowName(static_cast<int>(d.JellyData.size())) : "",
                  problems);
    CheckRowCount(d.SkillsData.size(), kSkillRows, "SkillsData",
                  d.SkillsData.size() < kSkillRows ? SkillRowName(static_cast<int>(d.SkillsData.size())) : "",
                  problems);

    // Values that would break play outright.
    for (std::size_t i = 0; i < d.EnemiesData.size() && i < static_cast<std::size_t>(kEnemyRows); ++i) {
        const auto& row = d.EnemiesData[i];
        // Written as a negated comparison so that NaN, which fails every comparison, is reported
        // too.
        if (!(row.HitPoint > 0)) {
            problems.push_back(
                fmt::format("{0}: EnemiesData[{1}].HitPoint is {2}; an enemy needs hit points above 0", file,
                            i, row.HitPoint));
        }
        if (row.Attack < 0) {
            problems.push_back(
                fmt::format("{0}: EnemiesData[{1}].Attack is {2}; a negative attack heals the hero", file, i,
                            row.Attack));
        }
        if (!(row.RunSpeed > 0) || !std::isfinite(row.RunSpeed)) {
            problems.push_back(fmt::format(
                "{0}: EnemiesData[{1}].RunSpeed is {2}; an enemy needs a run speed factor above 0", file, i,
                row.RunSpeed));
        }
    }
    for (std::size_t i = 0; i < d.DropsData.size(); ++i) {
        const auto& row = d.DropsData[i];
        // Equal neighbours are allowed and give the colour between them no share. Thresholds 0.5,
        // 0.9, 0.8 are refused, because blue would end above yellow.
        if (!(0 <= row.Value && row.Value <= row.Value1 && row.Value1 <= row.Value2 && row.Value2 <= 1)) {
            problems.push_back(
                fmt::format("{0}: DropsData[{1}] thresholds {2}, {3}, {4} must rise from 0 to 1 (green <= "
                            "blue <= yellow)",
                            file, i, row.Value, row.Value1, row.Value2));
        }
    }
    for (std::size_t i = 0; i < d.LevelUpExpData.size(); ++i) {
        if (d.LevelUpExpData[i].LevelUpExp <= 0) {
            problems.push_back(
                fmt::format("{0}: LevelUpExpData[{1}].LevelUpExp is {2}; a threshold of 0 or less gives a "
                            "level-up per pick-up",
                            file, i, d.LevelUpExpData[i].LevelUpExp));
        }
    }
    for (std::size_t i = 0; i < d.JellyData.size(); ++i) {
        const auto& row = d.JellyData[i];
        // Each broken field adds its own line, so one row can report several. Copy is a count and
        // is cast only to fit the shared float parameter.
        const auto bad = [&](const char* field, float value, const char* rule) {
            problems.push_back(
                fmt::format("{0}: JellyData[{1}].{2} is {3}; {4}", file, i, field, value, rule));
        };
        if (!(row.Defence < 1)) bad("Defence", row.Defence, "1 or more removes all damage");
        if (!(row.HitPoint > -1)) bad("HitPoint", row.HitPoint, "-1 or less leaves no hit points");
        if (!(row.Speed > -1)) bad("Speed", row.Speed, "-1 or less stops the hero");
        if (!(row.CoolDown < 1)) bad("CoolDown", row.CoolDown, "1 or more makes skills fire every frame");
        if (row.Copy < 0) bad("Copy", static_cast<float>(row.Copy), "a negative count of copies");
    }

    // Texts: collect the keys first, so skill rows can be checked against them.
    CheckUnique(d.Translation, &TranslationData::Index, "Index", problems);
    CheckUnique(d.Translation, &TranslationData::Key, "Key", problems);
    std::unordered_set<std::string> keys;
    for (const auto& row : d.Translation) {
        // With keyless rows left out, a skill whose name is "0" is reported below as having no
        // text.
        if (!IsKeylessIndex(row.Index)) keys.insert(row.Index);
    }
    for (const auto& key : ScreenTextKeys()) {
        if (!keys.contains(key)) {
            problems.push_back(
                fmt::format("{0}: Translation has no row with Index \"{1}\" (a screen shows it)", file, key));
        }
    }
    for (std::size_t i = 0; i < d.SkillsData.size() && i < static_cast<std::size_t>(kSkillRows); ++i) {
        const auto& row = d.SkillsData[i];
        // Skill types come in blocks of kSkillRowsPerType rows with the active types first. Rows
        // of the later types may have a CoolTime of 0.
        const bool active = static_cast<int>(i) / kSkillRowsPerType < kActiveSkillTypes;
        if (active && !(row.CoolTime > 0)) {
            problems.push_back(fmt::format(
                "{0}: SkillsData[{1}].CoolTime is {2} ({3}); an active skill needs a pause above 0", file, i,
                row.CoolTime, SkillRowName(static_cast<int>(i))));
        }
        // Runs both text columns through one check; the pairs hold pointers, so no string is
        // copied. An empty name or description is reported as well, unless a Translation row has
        // an empty Index.
        for (const auto& [column, key] :
             {std::pair{"SkillName", &row.SkillName}, std::pair{"SkillDescription", &row.SkillDescription}}) {
            if (!keys.contains(*key)) {
                problems.push_back(fmt::format("{0}: SkillsData[{1}].{2} \"{3}\" has no Translation row",
                                               file, i, column, *key));
            }
        }
    }
}
