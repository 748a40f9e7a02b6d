/*
 * Puts the save store through round trips, wrong-type reads, transactions, prefix listing, and
 * files that are damaged, empty, locked or on a full disk. Each test works in a temporary folder
 * of its own. The usual path is to write through one store, close it by leaving its scope, alter
 * the file or reopen it, and compare what the next store answers. The log counters are shared by
 * the process, so they are reset just before the calls whose errors are counted.
 */
#include "engine/store/SaveStore.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <set>

#include "engine/log/Log.h"
#include "engine/store/DataPaths.h"
#include "tests/engine/store/TempFolder.h"

using engine::Log;
using engine::LogLevel;
using engine::SaveStore;
using engine::StoredType;
using store_test::TempFolder;

namespace {

// Directory order is unspecified, so the result is sorted. A database then comes before its own
// "-wal" file, whose name is the same with more at the end.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir,
                                                     const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Milliseconds from the 1970 epoch; negative values lie before it.
SaveStore::DateTime At(long long ms) {
    return SaveStore::DateTime(std::chrono::milliseconds(ms));
}

}  // namespace

// Every type survives closing and reopening the file, including the awkward values of each type.
TEST(SaveStore, EveryTypeRoundTripsThroughReopen) {
    TempFolder dir;
    const std::vector<std::int32_t> ints = {0, -1, 1, INT32_MIN, INT32_MAX};
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       0.15f,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min()};
    // The explicit length keeps the zero byte inside "a\0b"; a plain literal would end at it.
    const std::vector<std::string> strings = {"", "true", "请求开始", std::string("a\0b", 3),
                                              std::string(100000, 'x')};
    const std::vector<std::vector<std::int32_t>> arrays = {
        {}, {1, 0, 0, -2, -4, 0, 0, -4}, {10, 10, 10}, {INT32_MIN, INT32_MAX, -1}};
    // The last one is a day and a millisecond before 1970, so negative times are covered too.
    const std::vector<SaveStore::DateTime> times = {At(0), At(1709802301123), At(-86400000 - 1)};
    {
        // The scope closes this store, so the values below have to come from the file.
        SaveStore store(dir / "save.db");
        ASSERT_TRUE(store.IsPersistent());
        for (size_t i = 0; i < ints.size(); ++i) ASSERT_TRUE(store.SaveInt(fmt::format("i{}", i), ints[i]));
        for (size_t i = 0; i < floats.size(); ++i)
            ASSERT_TRUE(store.SaveFloat(fmt::format("f{}", i), floats[i]));
        // Kept out of the list because the list is compared bit by bit, and for a NaN it is enough
        // that it is still one.
        ASSERT_TRUE(store.SaveFloat("nan", std::numeric_limits<float>::quiet_NaN()));
        for (size_t i = 0; i < strings.size(); ++i)
            ASSERT_TRUE(store.SaveString(fmt::format("s{}", i), strings[i]));
        for (size_t i = 0; i < arrays.size(); ++i)
            ASSERT_TRUE(store.SaveIntArray(fmt::format("a{}", i), arrays[i]));
        for (size_t i = 0; i < times.size(); ++i)
            ASSERT_TRUE(store.SaveDateTime(fmt::format("t{}", i), times[i]));
    }
    Log::ResetCounters();
    SaveStore store(dir / "save.db");
    // 77 is not among the saved values, so a lost key cannot pass for a stored one.
    for (size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(store.LoadInt(fmt::format("i{}", i), 77), ints[i]) << i;
    for (size_t i = 0; i < floats.size(); ++i) {
        float got = store.LoadFloat(fmt::format("f{}", i), 77.0f);
        EXPECT_EQ(std::memcmp(&got, &floats[i], sizeof got), 0) << i << ": " << got;  // bit-exact, keeps -0
    }
    EXPECT_TRUE(std::isnan(store.LoadFloat("nan", 1.0f)));
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(store.LoadString(fmt::format("s{}", i), "?"), strings[i]);
    for (size_t i = 0; i < arrays.size(); ++i) {
        // With {9} as the default, a saved empty array is told apart from a missing key.
        EXPECT_EQ(store.LoadIntArray(fmt::format("a{}", i), std::vector<std::int32_t>{9}), arrays[i]) << i;
    }
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_EQ(store.LoadDateTime(fmt::format("t{}", i)), times[i]) << i;
    EXPECT_EQ(store.TypeOf("a1"), StoredType::IntArray);
    EXPECT_EQ(store.TypeOf("t0"), StoredType::DateTime);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST(SaveStore, DateTimeKeepsMillisecondsAndRoundsDown) {
    TempFolder dir;
    SaveStore store(dir / "save.db");
    // The extra 999 microseconds are dropped, not rounded up to the next millisecond.
    auto precise = At(1709802301123) + std::chrono::microseconds(999);
    store.SaveDateTime("UserLoginDay", precise);
    EXPECT_EQ(store.LoadDateTime("UserLoginDay"), At(1709802301123));
    // That is -1.001 ms. Rounding down gives -2, where cutting towards zero would give -1.
    store.SaveDateTime("before1970", At(-1) - std::chrono::microseconds(1));
    EXPECT_EQ(store.LoadDateTime("before1970"), At(-2));
}

TEST(SaveStore, KeysCanBeTestedOverwrittenAndDeleted) {
    TempFolder dir;
    SaveStore store(dir / "save.db");
    Log::ResetCounters();
    EXPECT_FALSE(store.HasKey("Coin"));
    EXPECT_EQ(store.LoadInt("Coin", 5), 5);
    EXPECT_EQ(store.LoadString("play_id", "none"), "none");
    EXPECT_EQ(store.LoadIntArray("JellyLevel", std::vector<std::int32_t>{1, 0}),
              (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "a missing key is not an error";

    store.SaveInt("Coin", 100);
    store.SaveInt("Coin", 250);
    EXPECT_EQ(store.LoadInt("Coin"), 250);
    store.SaveString("Coin", "now text");  // a new type replaces the old one
    EXPECT_EQ(store.TypeOf("Coin"), StoredType::String);
    EXPECT_EQ(store.LoadString("Coin"), "now text");

    store.SaveInt("Ticket", 3);
    EXPECT_TRUE(store.DeleteKey("Coin"));
    // The return value tells whether there was something to delete.
    EXPECT_FALSE(store.DeleteKey("Coin"));
    EXPECT_FALSE(store.HasKey("Coin"));
    EXPECT_TRUE(store.HasKey("Ticket"));
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.HasKey("Ticket"));
    EXPECT_EQ(store.TypeOf("Ticket"), std::nullopt);
}

// Reading a key as the wrong type names the key in an error and answers the default, never a crash.
TEST(SaveStore, WrongTypeReadLogsTheKeyAndAnswersTheDefault) {
    TempFolder dir;
    SaveStore store(dir / "save.db");
    store.SaveInt("Chapter", 4);
    store.SaveFloat("AttackUp", 0.3f);
    store.SaveString("play_id", "p_1");
    store.SaveIntArray("JellyLevel", std::vector<std::int32_t>{1, 2});
    store.SaveDateTime("UserLoginDay", At(1000));

    struct Case {
        const char* what;
        std::function<bool()> readsDefault;
        const char* key;
    };
    // The defaults differ from the stored values, so a read that converted the value instead would
    // be noticed.
    const std::vector<Case> cases = {
        {"float as int", [&] { return store.LoadInt("AttackUp", -7) == -7; }, "AttackUp"},
        {"date-time as int", [&] { return store.LoadInt("UserLoginDay", -7) == -7; }, "UserLoginDay"},
        {"int as float", [&] { return store.LoadFloat("Chapter", -7.f) == -7.f; }, "Chapter"},
        {"int as string", [&] { return store.LoadString("Chapter", "d") == "d"; }, "Chapter"},
        {"string as array", [&] { return store.LoadIntArray("play_id").empty(); }, "play_id"},
        {"array as date-time", [&] { return store.LoadDateTime("JellyLevel", At(5)) == At(5); },
         "JellyLevel"},
    };
    for (const auto& c : cases) {
        // Reset for each case, so the single error expected below belongs to this one read.
        Log::ResetCounters();
        EXPECT_TRUE(c.readsDefault()) << c.what;
        EXPECT_EQ(Log::Count(LogLevel::Error), 1) << c.what;
        EXPECT_NE(Log::LastLine(LogLevel::Error).find(c.key), std::string::npos)
            << Log::LastLine(LogLevel::Error);
    }
    EXPECT_EQ(store.LoadInt("Chapter"), 4) << "the stored value is untouched";
}

// A row written by something else (a hand edit, an old tool) is reported, not trusted.
TEST(SaveStore, DamagedRowsAnswerTheDefault) {
    TempFolder dir;
    {
        SaveStore store(dir / "save.db");
        store.SaveInt("seed", 1);
    }
    // Written with SQLite directly, because the store's own calls would not produce such rows.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "save.db").c_str(), &db), SQLITE_OK);
    // The second column is the type number, 1 being an int. 'big' exceeds the 32-bit maximum of
    // 2147483647, 'odd' has three bytes where whole 32-bit values are needed, 'textint' holds text
    // under the int type, 'alien' has a type number the store does not know, and 'farday' holds
    // the largest 64-bit number as its time.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES('big', 1, 5000000000), ('odd', 4, x'010203'),"
                           " ('textint', 1, 'abc'), ('alien', 99, 1), ('farday', 5, 9223372036854775807)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    SaveStore store(dir / "save.db");
    Log::ResetCounters();
    EXPECT_EQ(store.LoadInt("big", -1), -1);
    EXPECT_EQ(store.LoadIntArray("odd", std::vector<std::int32_t>{7}), std::vector<std::int32_t>{7});
    EXPECT_EQ(store.LoadInt("textint", -1), -1);
    EXPECT_EQ(store.LoadInt("alien", -1), -1);
    EXPECT_EQ(store.LoadDateTime("farday", SaveStore::DateTime{}), SaveStore::DateTime{});
    // Five bad reads, one error each.
    EXPECT_EQ(Log::Count(LogLevel::Error), 5);
    // HasKey asks only whether the row is there, not whether its value can be read.
    EXPECT_TRUE(store.HasKey("alien"));
}

// Damaged files are moved aside with their side files, never overwritten, and a fresh store begins.
TEST(SaveStore, DamagedFileIsMovedAsideAndAFreshStoreBegins) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](const std::filesystem::path& file) {
             // The length is given so that the three control bytes count too: 30 characters of
             // text and 3 bytes.
             WriteAll(file, std::string("this is not a database at all \x01\x02\x03", 33) +
                                std::string(5000, '\x5a'));
             // SQLite finds a write-ahead log by its name beside the database, so one left behind
             // would be taken for the fresh file's log.
             WriteAll(file.string() + "-wal", "stale wal bytes");
         }},
        {"pages overwritten",
         [](const std::filesystem::path& file) {
             {
                 // Closed before the bytes are read back, so the file is complete when it gets
                 // damaged.
                 SaveStore store(file);
                 for (int i = 0; i < 2000; ++i)
                     store.SaveString(fmt::format("key{}", i), std::string(40, 'v'));
             }
             std::string bytes = ReadAll(file);
             // Makes sure the range overwritten below lies well inside the file.
             ASSERT_GT(bytes.size(), 5 * 4096u);
             // Changes bytes 8192 to 16383. The header at the start stays intact, so the file
             // still looks like a database and the damage lies deeper.
             for (size_t i = 2 * 4096; i < 4 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
             WriteAll(file, bytes);
         }},
        {"foreign schema",
         [](const std::filesystem::path& file) {
             // A sound SQLite file whose table has the right name but the wrong columns, so the
             // schema alone makes it unusable.
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE kv(a)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        auto file = dir / "save.db";
        c.damage(file);
        // A failed ASSERT inside the lambda leaves only the lambda, so the test has to stop itself
        // here.
        if (testing::Test::HasFatalFailure()) return;
        // Taken before the store opens the file, to prove later that the moved copy was not
        // altered.
        std::string damagedBytes = ReadAll(file);

        Log::ResetCounters();
        SaveStore store(file);
        // The fresh store is a real file at the old path, not the in-memory stand-by.
        EXPECT_TRUE(store.IsPersistent()) << c.what;
        EXPECT_GE(Log::Count(LogLevel::Error), 1) << c.what;
        EXPECT_NE(Log::LastLine(LogLevel::Error).find("moved aside"), std::string::npos)
            << c.what << ": " << Log::LastLine(LogLevel::Error);
        // "key1" existed in the file with overwritten pages; nothing of it is carried over.
        EXPECT_FALSE(store.HasKey("key1")) << c.what;
        EXPECT_TRUE(store.SaveInt("Coin", 9)) << c.what;

        auto moved = FilesStartingWith(dir.Path(), "save.db.corrupt-");
        ASSERT_FALSE(moved.empty()) << c.what;
        // save.db.corrupt-YYYYMMDD-HHMMSS
        EXPECT_EQ(moved[0].filename().string().size(), std::string("save.db.corrupt-20261223-021500").size());
        EXPECT_TRUE(ReadAll(moved[0]) == damagedBytes) << c.what << ": the damaged file is kept as it was";
        if (std::string(c.what) == "garbage bytes") {
            auto wal = moved[0].string() + "-wal";
            ASSERT_TRUE(std::filesystem::exists(wal)) << "the -wal goes with its file";
            EXPECT_EQ(ReadAll(wal), "stale wal bytes");
        }
    }
}

TEST(SaveStore, SecondDamageInTheSameSecondGetsItsOwnName) {
    TempFolder dir;
    auto file = dir / "save.db";
    // Text instead of an SQLite header. Opening a store on it in the next line is enough to have
    // it moved aside.
    WriteAll(file, std::string(3000, 'A'));
    { SaveStore first(file); }
    // The stamp in the name counts whole seconds, so this move will usually want the name the
    // first one took.
    WriteAll(file, std::string(3000, 'B'));
    { SaveStore second(file); }
    auto moved = FilesStartingWith(dir.Path(), "save.db.corrupt-");
    ASSERT_EQ(moved.size(), 2u);
    // A set, because the order of the two names is not part of the rule; both contents must still
    // exist.
    std::set<std::string> contents = {ReadAll(moved[0]), ReadAll(moved[1])};
    EXPECT_EQ(contents, (std::set<std::string>{std::string(3000, 'A'), std::string(3000, 'B')}));
}

// A good file that another process has locked must never be taken for a damaged one.
TEST(SaveStore, LockedFileIsLeftInPlace) {
    TempFolder dir;
    auto file = dir / "save.db";
    // A second connection stands in for the other process.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The table has the store's layout, so only the lock stands in the way. The exclusive
    // transaction is left open on purpose and holds the lock until the COMMIT below.
    ASSERT_EQ(
        sqlite3_exec(
            other,
            "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
            "INSERT INTO kv VALUES('Coin', 1, 42); BEGIN EXCLUSIVE; UPDATE kv SET value = 43;",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    {
        Log::ResetCounters();
        SaveStore store(file);  // waits out the busy timeout, then gives up on the file
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_GE(Log::Count(LogLevel::Error), 1);
        EXPECT_TRUE(store.SaveInt("Ticket", 1)) << "the session still works, in memory";
        EXPECT_EQ(store.LoadInt("Ticket"), 1);
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "save.db.corrupt-").empty());
    SaveStore store(file);
    EXPECT_TRUE(store.IsPersistent());
    // 43 comes from the other connection's commit, so the failed attempt to open did not disturb
    // its write.
    EXPECT_EQ(store.LoadInt("Coin"), 43);
}

TEST(SaveStore, UnusableFolderFallsBackToMemory) {
    TempFolder dir;
    // A plain file where a folder is needed makes the path unusable whatever the user's
    // permissions are.
    WriteAll(dir / "not-a-folder", "x");
    Log::ResetCounters();
    SaveStore store(dir / "not-a-folder" / "save.db");
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_GE(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(store.SaveString("play_id", "p"));
    EXPECT_EQ(store.LoadString("play_id"), "p");
}

TEST(SaveStore, DefaultStoreLivesInTheDataFolder) {
    TempFolder dir;
    engine::DataPaths::SetDataDir(dir / "data");
    // Closes a default store opened earlier, so that the next use opens one in the new folder.
    SaveStore::CloseDefault();
    SaveStore::Default().SaveInt("Chapter", 2);
    EXPECT_EQ(SaveStore::Default().Path(), dir / "data" / "save.db");
    // Closing here forces the next read to come from the file.
    SaveStore::CloseDefault();
    EXPECT_EQ(SaveStore::Default().LoadInt("Chapter"), 2);
    SaveStore::CloseDefault();
    engine::DataPaths::SetDataDir({});
}

// Writes grouped in a transaction land together: a process that dies before the commit leaves
// none of them, one that commits leaves all, and a transaction ended without Commit undoes them.
TEST(SaveStore, GroupedWritesLandTogetherOrNotAtAll) {
    TempFolder dir;
    auto file = dir / "save.db";
    // The uncommitted round runs first, while neither key exists yet; the committed one leaves
    // "[1]" for the check at the end.
    for (bool commit : {false, true}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Opened after the fork, since an SQLite connection must not be carried into a child
            // process.
            SaveStore store(file);
            SaveStore::Transaction transaction(store);
            store.SaveString("MSGLIST", commit ? "[1]" : "[0]");
            store.SaveString("MSGDATACLASSLIST", commit ? "[\"a\"]" : "[]");
            // A failed commit gets its own exit code, which the parent's check for 0 turns into a
            // test failure.
            if (commit && !transaction.Commit()) _exit(3);
            _exit(0);  // no destructors: the process simply ends, as a kill would end it
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Closed at the end of each round, so no connection is open when the next child is forked.
        SaveStore store(file);
        EXPECT_EQ(store.HasKey("MSGLIST"), commit);
        EXPECT_EQ(store.HasKey("MSGDATACLASSLIST"), commit);
    }
    SaveStore store(file);
    {
        SaveStore::Transaction outer(store);
        store.SaveInt("a", 1);
        SaveStore::Transaction inner(store);
        store.SaveInt("b", 2);
        // Committing the inner transaction only hands its writes to the outer one, which still
        // decides over both.
        EXPECT_TRUE(inner.Commit());
    }  // the outer one ends without Commit
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    // Committed earlier by the child, so the rollback must leave it alone.
    EXPECT_EQ(store.LoadString("MSGLIST"), "[1]");
}

// A group of rows under one prefix reads back in byte order, and only that group: neighbours
// just before and after the prefix's range stay out.
TEST(SaveStore, KeysWithAPrefixAreListedInOrder) {
    TempFolder dir;
    SaveStore store(dir / "save.db");
    // '9' and ';' are the bytes just before and after ':', so "ROW9" and "ROW;" border the range
    // on both sides. The key ending in 0xFF is the highest single-byte continuation and must still
    // be inside.
    for (const char* key : {"ROW:2", "ROW:10", "ROW", "ROW;", "ROW9", "ROW:", "RO", "ROW:\xff"})
        ASSERT_TRUE(store.SaveInt(key, 1));
    // Bytes are compared, not numbers, so "ROW:10" comes before "ROW:2".
    EXPECT_EQ(store.KeysWithPrefix("ROW:"),
              (std::vector<std::string>{"ROW:", "ROW:10", "ROW:2", "ROW:\xff"}));
    // The last byte of this prefix cannot be raised any further, so an upper bound made by adding
    // one to it would fail here.
    EXPECT_EQ(store.KeysWithPrefix("ROW:\xff"), (std::vector<std::string>{"ROW:\xff"}));
    // An empty prefix matches all eight keys.
    EXPECT_EQ(store.KeysWithPrefix("").size(), 8u);
    EXPECT_TRUE(store.KeysWithPrefix("none").empty());
}

// An empty file holds no values: that loss is reported, not passed over as a first launch.
TEST(SaveStore, AnEmptyFileIsReportedBeforeAFreshStoreBegins) {
    TempFolder dir;
    auto file = dir / "save.db";
    // SQLite opens a file of zero bytes as a new database without complaint, so its own error
    // codes would not reveal the loss.
    WriteAll(file, "");
    Log::ResetCounters();
    SaveStore store(file);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_GE(Log::Count(LogLevel::Error), 1);
    EXPECT_NE(Log::LastLine(LogLevel::Error).find("empty"), std::string::npos)
        << Log::LastLine(LogLevel::Error);
    EXPECT_TRUE(store.SaveInt("Coin", 1));
}

namespace {

// An SQLite file system that can be made "full": every write, truncation and shared-memory
// mapping fails, as on a disk with no space left. Installed as the default while it lives.
class FullDisk {
  public:
    // Copies the default file system and replaces only its name, its per-file size and its open
    // call; the other entries go on calling the original functions. SQLite allocates szOsFile
    // bytes for each file, so the size has to cover the wrapper and the real file placed right
    // behind it.
    FullDisk() {
        sBase = sqlite3_vfs_find(nullptr);
        _vfs = *sBase;
        _vfs.zName = "full-disk";
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + sBase->szOsFile;
        _vfs.xOpen = &Open;
        // The 1 makes it the default, so stores that name no file system use it without knowing.
        sqlite3_vfs_register(&_vfs, 1);
    }
    // Puts the original back as the default. Stores opened through this object have to be closed
    // first, since their files use its methods.
    ~FullDisk() {
        sqlite3_vfs_unregister(&_vfs);
        sqlite3_vfs_register(sBase, 1);
    }
    // Static because SQLite calls plain functions, which have no object to ask. It is read on each
    // call, so it can change while files are open.
    static inline bool full = false;

  private:
    struct File {
        // Has to stay the first member: SQLite only knows a pointer to this part, and Of() casts
        // it back to the whole File.
        sqlite3_file base;  // our methods
        // Points into the same block of memory, just behind this struct, so it is never freed
        // separately.
        sqlite3_file* real;
    };
    static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
    static sqlite3_file* Real(sqlite3_file* file) { return Of(file)->real; }

    // Opens the real file in the space behind the wrapper, then gives SQLite a method table that
    // forwards to it and fails the calls that need space.
    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        // On a full disk only making a new file fails; an existing one still opens, even with the
        // create flag. The name is null for temporary files, which are let through here.
        if (full && (flags & SQLITE_OPEN_CREATE) && name && !std::filesystem::exists(name))
            return SQLITE_CANTOPEN;
        File* wrapped = Of(file);
        wrapped->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        int rc = sBase->xOpen(sBase, name, wrapped->real, flags, outFlags);
        if (rc != SQLITE_OK) {
            // Null methods tell SQLite that there is nothing to close after a failed open.
            wrapped->base.pMethods = nullptr;
            return rc;
        }
        // Starts from the real table so that its version number is kept. The one table serves all
        // wrapped files and is filled again on each open; the calls find their own file through
        // `f`, not through the table.
        sMethods = *wrapped->real->pMethods;
        sMethods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
        sMethods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return Real(f)->pMethods->xRead(Real(f), b, n, o);
        };
        // SQLITE_FULL is the code SQLite itself uses for a disk without space. Reads, locks and
        // syncs go through unchanged, so the existing data stays readable.
        sMethods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            return full ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), b, n, o);
        };
        sMethods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return full ? SQLITE_IOERR_TRUNCATE : Real(f)->pMethods->xTruncate(Real(f), size);
        };
        sMethods.xSync = [](sqlite3_file* f, int how) { return Real(f)->pMethods->xSync(Real(f), how); };
        sMethods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Real(f)->pMethods->xFileSize(Real(f), size);
        };
        sMethods.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
        sMethods.xUnlock = [](sqlite3_file* f, int level) {
            return Real(f)->pMethods->xUnlock(Real(f), level);
        };
        sMethods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        };
        sMethods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        };
        sMethods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        sMethods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        // A database in write-ahead mode needs this shared memory for its index, so refusing it
        // hits such a file as soon as it is used, before any write.
        sMethods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return full ? SQLITE_IOERR_SHMSIZE
                        : Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
        };
        sMethods.xShmLock = [](sqlite3_file* f, int offset, int n, int how) {
            return Real(f)->pMethods->xShmLock(Real(f), offset, n, how);
        };
        sMethods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        sMethods.xShmUnmap = [](sqlite3_file* f, int del) {
            return Real(f)->pMethods->xShmUnmap(Real(f), del);
        };
        sMethods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
            return Real(f)->pMethods->xFetch(Real(f), o, n, p);
        };
        sMethods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return Real(f)->pMethods->xUnfetch(Real(f), o, p);
        };
        wrapped->base.pMethods = &sMethods;
        return SQLITE_OK;
    }

    // Static for the sake of Open, which gets no FullDisk object. There can be only one FullDisk
    // at a time, as a second would take the first for the base.
    static inline sqlite3_vfs* sBase = nullptr;
    static inline sqlite3_io_methods sMethods{};
    // SQLite keeps the address of this struct while it is registered, so the object must not be
    // moved or copied in that time.
    sqlite3_vfs _vfs{};
};

}  // namespace

// A full disk is not a damaged save: the file stays where it is, the session sees its values,
// and once there is space again the progress is all there.
TEST(SaveStore, AFullDiskNeverCostsTheSave) {
    TempFolder dir;
    auto file = dir / "save.db";
    {
        SaveStore store(file);
        store.SaveInt("Coin", 4321);
        store.SaveString("quorva_id", "player_1");
    }
    {
        // Declared before the store, so the store is destroyed first and closes its files while
        // the methods still exist.
        FullDisk disk;
        FullDisk::full = true;
        Log::ResetCounters();
        SaveStore store(file);
        // Only the opening meets the full disk. The store has made its choice by then and stays in
        // memory, although there is space again.
        FullDisk::full = false;
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_GE(Log::Count(LogLevel::Error), 1);
        EXPECT_EQ(store.LoadInt("Coin"), 4321) << "the session plays on a copy of the save";
        EXPECT_EQ(store.LoadString("quorva_id"), "player_1");
        // Checked while that session is still open: lack of space must not be taken for damage.
        EXPECT_TRUE(FilesStartingWith(dir.Path(), "save.db.corrupt-").empty());
    }
    // Opened through the original file system again; both the file and its values are where they
    // were.
    SaveStore store(file);  // space again
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.LoadInt("Coin"), 4321);
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "save.db.corrupt-").empty());
}
