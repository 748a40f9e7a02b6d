/*
 * Checks how JSON is turned into C++ structs and back. The types in jsontest list their members
 * through the GLOBBIT_JSON macros, and the tests push them through JsonRecord (values), JsonText
 * (text and parse errors) and JsonRecords (types looked up by name). The rule behind most cases is
 * that a bad value costs just itself: it keeps its default, its neighbours are still read, and the
 * fault is reported with its path. Reports go to the log as warnings, or to a list when the caller
 * passes one. Log counters are shared by all tests, so they are reset before being counted.
 */
#include "engine/json/JsonRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/json/JsonRecords.h"
#include "engine/json/JsonText.h"
#include "engine/log/Log.h"

using engine::JsonRecord;
using engine::JsonRecords;
using engine::JsonText;
using engine::Log;
using engine::LogLevel;
using json = nlohmann::ordered_json;

namespace jsontest {

// Travels as its number, so Get is written as 1 and the text "GET" is refused.
enum class Method : std::int32_t { Post = 0, Get = 1 };

struct Point {
    float x = 0;
    float z = 0;
};
// The names listed here are also the JSON keys, so renaming a member changes the data format.
GLOBBIT_JSON_RECORD(Point, x, z)

// Members deliberately not in alphabetical order: writing must keep this order.
struct Request {
    std::string url;
    std::string api;
    // Free-form JSON kept as it came. The ordered json type preserves key order inside it too, so
    // "zeta" stays before "alpha".
    json data;
    Method hType = Method::Post;
    bool unbase64 = false;
    bool isByte = false;
    std::int32_t retries = 7;  // a default initialiser survives a missing member
    std::uint32_t size = 0;
    double weight = 0;
    std::vector<std::int32_t> levels;
    std::vector<Point> path;
    // Empty both when the member is missing and when it is null.
    std::optional<std::string> note;
    // std::map sorts its keys, so these entries are written as a, b even when filled as b, a.
    std::map<std::string, std::int32_t> counts;
    Point where;
};
GLOBBIT_JSON_RECORD(Request, url, api, data, hType, unbase64, isByte, retries, size, weight, levels, path,
                    note, counts, where)

class Sealed {
  public:
    Sealed() = default;
    Sealed(int id, std::string secret) : _id(id), _secret(std::move(secret)) {}
    int Id() const { return _id; }
    const std::string& Secret() const { return _secret; }

  private:
    int _id = 0;
    std::string _secret;
    // Placed inside the class, where the private members can be named.
    GLOBBIT_JSON_MEMBERS(Sealed, _id, _secret)
};

// A small data file: one table of rows, as the game's data tables are.
struct Enemy {
    std::string Type;
    float HitPoint = 0;
    std::int32_t Copy = 0;
    // Read from and written as a plain JSON string; a number is refused.
    engine::SharedText Name;
};
GLOBBIT_JSON_RECORD(Enemy, Type, HitPoint, Copy, Name)

struct Tables {
    std::vector<Enemy> EnemiesData;
    std::vector<std::int32_t> Levels;
};
GLOBBIT_JSON_RECORD(Tables, EnemiesData, Levels)

}  // namespace jsontest

using jsontest::Point;
using jsontest::Request;

// Null counts as missing: the member keeps its default and no warning is logged.
TEST(JsonRecord, MissingAndNullMembersKeepTheirZeroValue) {
    Log::ResetCounters();
    Request r =
        JsonRecord::Read<Request>(json::parse(R"({"api": "index/reportEvent", "url": null, "note": null})"));
    EXPECT_EQ(r.api, "index/reportEvent");
    EXPECT_EQ(r.url, "");
    EXPECT_TRUE(r.data.is_null());
    EXPECT_EQ(r.hType, jsontest::Method::Post);
    EXPECT_FALSE(r.isByte);
    EXPECT_EQ(r.retries, 7);
    EXPECT_TRUE(r.levels.empty());
    EXPECT_FALSE(r.note.has_value());
    EXPECT_EQ(r.where.x, 0.f);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
}

TEST(JsonRecord, WritesMembersInDeclarationOrderAndReadsThemBack) {
    Request r;
    r.url = "http://127.0.0.1/";
    r.api = "index/getConfig";
    r.data = json::parse(R"({"zeta": 1, "alpha": {"b": 2, "a": 3}})");
    r.hType = jsontest::Method::Get;
    r.isByte = true;
    // Above the signed 32-bit maximum of 2147483647 but within the unsigned one, so a signed
    // conversion on the way would show.
    r.size = 4000000000u;
    r.weight = 0.1;
    r.levels = {1, 0, 0, -2, -4, 0, 0, -4};
    r.path = {{1.5f, -2.f}, {0.f, 3.25f}};
    r.note = "请求开始";
    r.counts = {{"b", 2}, {"a", 1}};
    r.where = {4.f, 5.f};

    std::string text = JsonRecord::ToText(r);
    // Besides the order, this fixes the number format: floats with a whole value keep ".0" (4.0),
    // while integers have none.
    EXPECT_EQ(text,
              R"({"url":"http://127.0.0.1/","api":"index/getConfig","data":{"zeta":1,"alpha":{"b":2,"a":3}},)"
              R"("hType":1,"unbase64":false,"isByte":true,"retries":7,"size":4000000000,"weight":0.1,)"
              R"("levels":[1,0,0,-2,-4,0,0,-4],"path":[{"x":1.5,"z":-2.0},{"x":0.0,"z":3.25}],)"
              R"("note":"请求开始","counts":{"a":1,"b":2},"where":{"x":4.0,"z":5.0}})");

    auto back = JsonText::ReadRecord<Request>(text);
    ASSERT_TRUE(back.has_value());
    // Comparing the second writing with the first covers all the listed members without needing an
    // equality operator on Request.
    EXPECT_EQ(JsonRecord::ToText(*back), text);
    EXPECT_EQ(JsonRecord::NameOf<Request>(), std::string("Request"));
}

TEST(JsonRecord, PrivateMembersDeclaredInsideTheClass) {
    jsontest::Sealed sealed(42, "s3");
    EXPECT_EQ(JsonRecord::ToText(sealed), R"({"_id":42,"_secret":"s3"})");
    auto back = JsonRecord::Read<jsontest::Sealed>(JsonRecord::Write(sealed));
    EXPECT_EQ(back.Id(), 42);
    EXPECT_EQ(back.Secret(), "s3");
}

// A member of the wrong type keeps its zero value, logs a warning naming it, and spoils nothing else.
TEST(JsonRecord, WrongTypeMemberIsWarnedAndLeftAtZero) {
    struct Case {
        const char* member;  // JSON text of one member
        const char* path;    // expected in the warning
        // Tells whether the bad value was left at its default, which for retries is the
        // initialiser 7 and not 0.
        std::function<bool(const Request&)> atZero;
    };
    // The retries rows cover a string, a fraction and 5000000000, which does not fit in 32 signed
    // bits; -1 does not fit an unsigned size.
    const std::vector<Case> cases = {
        {R"("retries": "5")", "Request.retries", [](const Request& r) { return r.retries == 7; }},
        {R"("retries": 3.5)", "Request.retries", [](const Request& r) { return r.retries == 7; }},
        {R"("retries": 5000000000)", "Request.retries", [](const Request& r) { return r.retries == 7; }},
        {R"("size": -1)", "Request.size", [](const Request& r) { return r.size == 0; }},
        {R"("url": 5)", "Request.url", [](const Request& r) { return r.url.empty(); }},
        {R"("isByte": 1)", "Request.isByte", [](const Request& r) { return !r.isByte; }},
        {R"("weight": "heavy")", "Request.weight", [](const Request& r) { return r.weight == 0; }},
        {R"("hType": "GET")", "Request.hType",
         [](const Request& r) { return r.hType == jsontest::Method::Post; }},
        {R"("levels": {"a": 1})", "Request.levels", [](const Request& r) { return r.levels.empty(); }},
        {R"("levels": [1, "x", 3])", "Request.levels[1]",
         [](const Request& r) {
             // The bad element keeps its place as 0 instead of being dropped, so the 3 stays at
             // index 2.
             return r.levels == std::vector<std::int32_t>{1, 0, 3};
         }},
        {R"("where": [1, 2])", "Request.where", [](const Request& r) { return r.where.x == 0; }},
        {R"("path": [{"x": 1}, {"x": true}])", "Request.path[1].x",
         [](const Request& r) { return r.path.size() == 2 && r.path[0].x == 1 && r.path[1].x == 0; }},
        {R"("counts": {"a": 1, "b": []})", "Request.counts.b",
         [](const Request& r) { return r.counts.at("a") == 1 && r.counts.at("b") == 0; }},
    };
    for (const auto& c : cases) {
        Log::ResetCounters();
        // The good "api" member goes in with each bad one to show that its neighbour survives.
        std::string text = std::string(R"({"api": "ok", )") + c.member + "}";
        Request r = JsonRecord::Read<Request>(json::parse(text));
        EXPECT_TRUE(c.atZero(r)) << text;
        EXPECT_EQ(r.api, "ok") << text;
        EXPECT_EQ(Log::Count(LogLevel::Warning), 1) << text;
        // The arrow after the path makes the match exact at its end: a warning for
        // "Request.levels" would not pass for "Request.levels[1]".
        EXPECT_NE(Log::LastLine(LogLevel::Warning).find(std::string(c.path) + "--->"), std::string::npos)
            << text << " logged: " << Log::LastLine(LogLevel::Warning);
    }
    // Whole floats are integers; the root need not be an object.
    EXPECT_EQ(JsonRecord::Read<Request>(json::parse(R"({"retries": 3.0})")).retries, 3);
    // An array has no members to offer, so the result is a default Request.
    EXPECT_EQ(JsonRecord::Read<Request>(json::parse("[1]")).retries, 7);
}

// A whole file read with a problem list: each problem names the file, the table, the row and the
// member; the bad value keeps its zero and every other row and member is still read.
TEST(JsonRecord, FileProblemsNameTableRowAndMember) {
    using jsontest::Tables;
    struct Case {
        const char* name;
        const char* text;
        const char* expected;  // the one problem; "" for none
    };
    // The fault sits at index 1 or later in each faulty row or cell, so a path that reported index
    // 0 by mistake would fail. 1e39 is a valid double but exceeds the largest float, about 3.4e38.
    // Null is accepted for a member yet is a problem for a whole row, because a row must be an
    // object.
    const std::vector<Case> cases = {
        {"wrong type", R"({"EnemiesData": [{}, {"Type": "b", "HitPoint": "40"}]})",
         "t.json: EnemiesData[1].HitPoint must be a number, found a string"},
        {"fraction for a count", R"({"EnemiesData": [{}, {"Type": "b", "Copy": 1.5}]})",
         "t.json: EnemiesData[1].Copy must be a whole 32-bit number, found 1.5"},
        {"count beyond 32 bits", R"({"EnemiesData": [{}, {"Type": "b", "Copy": 5000000000}]})",
         "t.json: EnemiesData[1].Copy must be a whole 32-bit number, found 5000000000"},
        {"number beyond a float", R"({"EnemiesData": [{}, {"Type": "b", "HitPoint": 1e39}]})",
         "t.json: EnemiesData[1].HitPoint is out of range (1e+39)"},
        {"text as a number", R"({"EnemiesData": [{}, {"Type": "b", "Name": 3}]})",
         "t.json: EnemiesData[1].Name must be a string, found a whole number"},
        {"missing member", R"({"EnemiesData": [{}, {"Type": "b"}]})", ""},
        {"null member", R"({"EnemiesData": [{}, {"Type": "b", "HitPoint": null}]})", ""},
        {"row not an object", R"({"EnemiesData": [{}, {"Type": "b"}, 7]})",
         "t.json: EnemiesData[2] must be an object, found a whole number"},
        {"null row", R"({"EnemiesData": [{}, {"Type": "b"}, null]})",
         "t.json: EnemiesData[2] must be an object, found null"},
        {"bad cell of a plain table", R"({"EnemiesData": [{}, {"Type": "b"}], "Levels": [1, "2"]})",
         "t.json: Levels[1] must be a whole number, found a string"},
        {"table not an array", R"({"EnemiesData": [{}, {"Type": "b"}], "Levels": {"a": 1}})",
         "t.json: Levels must be an array, found an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ResetCounters();
        std::vector<std::string> problems;
        const Tables tables = JsonRecord::Read<Tables>(json::parse(c.text), problems, "t.json");
        // An empty expected text marks input that must be read without a problem.
        if (*c.expected == 0) {
            EXPECT_TRUE(problems.empty()) << problems[0];
        } else {
            // Stops this test before problems[0] is read from an empty list.
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0], c.expected);
        }
        // Even a faulty row keeps its slot, so index 1 must exist before the lines below use it.
        ASSERT_GE(tables.EnemiesData.size(), 2u);
        EXPECT_EQ(tables.EnemiesData[1].Type, "b");
        // Zero in all cases: the member is either absent, null or the bad value itself.
        EXPECT_EQ(tables.EnemiesData[1].HitPoint, 0.f);
        EXPECT_EQ(tables.EnemiesData[1].Copy, 0);
        EXPECT_EQ(Log::Count(LogLevel::Warning), 0);  // the caller reports them, not the log
    }

    // The root and a section of a file.
    std::vector<std::string> problems;
    // Read adds to the list without clearing it, so these three calls leave three problems in call
    // order. The last argument names a section, which is put in front of the path; without it the
    // root is called "the top level".
    JsonRecord::Read<Tables>(json::parse("[]"), problems, "t.json");
    JsonRecord::Read<Tables>(json::parse(R"({"EnemiesData": 1})"), problems, "Scene.json", "enemies");
    JsonRecord::Read<Tables>(json::parse("3"), problems, "Scene.json", "enemies");
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "t.json: the top level must be an object, found an array",
                            "Scene.json: enemies.EnemiesData must be an array, found a whole number",
                            "Scene.json: enemies must be an object, found a whole number"}));
    // Good rows read whole, shared texts included.
    const Tables good = JsonRecord::Read<Tables>(
        json::parse(R"({"EnemiesData": [{"Type": "a", "HitPoint": 40, "Copy": 3.0, "Name": "Slime"}]})"),
        problems, "t.json");
    // Still the three from above: the good read added none.
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_EQ(good.EnemiesData[0].HitPoint, 40.f);
    // The text had 3.0, which is accepted for an integer because it is whole; it is written back
    // below as 3.
    EXPECT_EQ(good.EnemiesData[0].Copy, 3);
    EXPECT_EQ(good.EnemiesData[0].Name, "Slime");
    EXPECT_EQ(JsonRecord::Write(good.EnemiesData[0]).dump(),
              R"({"Type":"a","HitPoint":40.0,"Copy":3,"Name":"Slime"})");
}

TEST(JsonRecord, ArraysOfRecordsKeepTheirIndexes) {
    Log::ResetCounters();
    auto points = JsonRecord::ReadArray<Point>(json::parse(R"([{"x": 1}, 7, {"z": 2}])"));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 1.f);
    // The 7 is not an object, so a default Point stands in its place and the third entry stays at
    // index 2.
    EXPECT_EQ(points[1].x, 0.f);
    EXPECT_EQ(points[2].z, 2.f);
    // Counted before the read of a non-array below, so the one warning belongs to the 7.
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
    EXPECT_TRUE(JsonRecord::ReadArray<Point>(json::parse(R"({"x": 1})")).empty());
    EXPECT_EQ(JsonText::Dump(JsonRecord::WriteArray<Point>(points)),
              R"([{"x":1.0,"z":0.0},{"x":0.0,"z":0.0},{"x":0.0,"z":2.0}])");
}

TEST(JsonRecord, TextThatJsonCannotHoldIsWrittenSafely) {
    // JSON has no notation for NaN or infinity, so both come out as null.
    Point odd{std::nanf(""), INFINITY};
    EXPECT_EQ(JsonRecord::ToText(odd), R"({"x":null,"z":null})");
    Request r;
    // The byte 0xff never occurs in valid UTF-8, and nlohmann's dump throws on such text by
    // default. The space after \xff also ends the escape, since a following "b" would be read as
    // another hex digit.
    r.url = "bad \xff byte";
    EXPECT_NO_THROW(JsonRecord::ToText(r));
}

TEST(JsonText, MalformedTextGivesTheErrorAndItsPosition) {
    struct Case {
        const char* text;
        // Both count from 1. When the text ends too early the column is one past its last
        // character: "[1, 2" has five characters and gives 6.
        std::size_t line, column;
    };
    // In the last row "tr" could still begin "true", so the error falls on the "a" at column 12
    // and not on the "t" at column 10.
    const std::vector<Case> cases = {
        {"", 1, 1},
        {R"({"a": 1,)", 1, 9},
        {R"({"a" 1})", 1, 6},
        {"[1, 2", 1, 6},
        {"{\n  \"a\": tru\n}", 2, 11},  // stops at the character that spoils the literal
        {R"({"a": 1} trailing)", 1, 12},
    };
    for (const auto& c : cases) {
        engine::JsonParseResult result;
        // A syntax error must come back in the result and not as an exception.
        ASSERT_NO_THROW(result = JsonText::Parse(c.text)) << c.text;
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_TRUE(result.value.is_null());
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(result.line, c.line) << c.text << ": " << result.error;
        EXPECT_EQ(result.column, c.column) << c.text << ": " << result.error;
    }
    auto good = JsonText::Parse(R"({"b": 1, "a": 2})");
    ASSERT_TRUE(good);
    EXPECT_EQ(JsonText::Dump(good.value), R"({"b":1,"a":2})") << "text order is kept";

    Log::ResetCounters();
    // The text is six characters long, so the warning points to column 7, after the record's name.
    EXPECT_FALSE(JsonText::ReadRecord<Point>("{\"x\": ").has_value());
    EXPECT_NE(Log::LastLine(LogLevel::Warning).find("Point--->line 1, column 7"), std::string::npos)
        << Log::LastLine(LogLevel::Warning);
}

TEST(JsonRecords, TextIsReadBackIntoTheTypeNamed) {
    // The registry is shared by the whole program. Clearing it at both ends keeps earlier entries
    // out of this test and its own entries out of later ones.
    JsonRecords::Clear();
    // The registered name is free text, independent of the C++ type name that JsonRecord::NameOf
    // returns.
    JsonRecords::Register<Point>("Game.Point");
    JsonRecords::Register<Request>("Quorva.WebManager+RequestStruct");
    EXPECT_TRUE(JsonRecords::IsRegistered("Game.Point"));

    // ReadByName takes either raw text, as here, or an already parsed tree, as for the request
    // below.
    std::any point = JsonRecords::ReadByName("Game.Point", std::string_view(R"({"x": 2.5, "z": -1})"));
    // The pointer form of any_cast gives null for another type, so a mismatch fails here before
    // the value form below could throw.
    ASSERT_NE(std::any_cast<Point>(&point), nullptr);
    EXPECT_EQ(std::any_cast<Point>(point).x, 2.5f);
    // Works from the type held in the any, the reverse of the lookup by name.
    EXPECT_EQ(JsonRecords::NameOf(point), "Game.Point");
    EXPECT_EQ(JsonText::Dump(JsonRecords::Write(point)), R"({"x":2.5,"z":-1.0})");

    std::any request =
        JsonRecords::ReadByName("Quorva.WebManager+RequestStruct", json::parse(R"({"api": "a"})"));
    ASSERT_NE(std::any_cast<Request>(&request), nullptr);
    EXPECT_EQ(std::any_cast<Request>(request).api, "a");

    Log::ResetCounters();
    EXPECT_FALSE(JsonRecords::ReadByName("Nope", std::string_view("{}")).has_value());
    EXPECT_FALSE(JsonRecords::ReadByName("Game.Point", std::string_view("{oops")).has_value());
    // An int was never registered, so it has no name and is written as null, like an empty any.
    EXPECT_EQ(JsonRecords::NameOf(std::any(5)), "");
    EXPECT_TRUE(JsonRecords::Write(std::any(5)).is_null());
    EXPECT_TRUE(JsonRecords::Write(std::any()).is_null());
    // The total over the failing calls above; a warning added to or removed from one of them
    // changes this number.
    EXPECT_EQ(Log::Count(LogLevel::Warning), 4);
    JsonRecords::Clear();
}
