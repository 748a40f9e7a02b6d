// The log's file sink: lines reach the file in the folder given, positions are formatted
// by fmt, and the level filters what is written without hiding it from the counters. The
// "Here" lines name their function from the source location.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/DataPaths.h"

namespace probe_space {
// Counts how often fmt formats it: a filtered line must not format its arguments.
struct Costly {
    static inline int formatted = 0;
};
}  // namespace probe_space

template <>
struct fmt::formatter<probe_space::Costly> : fmt::formatter<std::string_view> {
    auto format(const probe_space::Costly&, fmt::format_context& context) const {
        ++probe_space::Costly::formatted;
        return fmt::formatter<std::string_view>::format("costly", context);
    }
};

// Callers the "Here" lines must name: a class in a namespace, a class template, a lambda
// inside a member, a free function in an anonymous namespace.
namespace probe_space {
struct Wallet {
    static void Pay(int coins) { engine::Log::WarningHere("{0} coins--->{1}", coins, "paid"); }
    void Refuse() const { engine::Log::ErrorHere(engine::LogName::Method, "{0}", "refused"); }
    static void Charge(engine::LogLevel level) {
        if (level == engine::LogLevel::Warning) engine::Log::WarningHere("{0}", Costly{});
        if (level == engine::LogLevel::Error) engine::Log::ErrorHere("{0}", Costly{});
    }
    void Later() {
        auto inner = [] { engine::Log::DebugHere("from {0}", "a lambda"); };
        inner();
    }
};
template <typename T>
struct Pool {
    void Grow(T by) { engine::Log::DebugHere("{0}", by); }
};
}  // namespace probe_space

namespace {

void Loose() {
    engine::Log::WarningHere("{1}{0}", "b", "a");
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "globbit-log-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        engine::Log::ResetCounters();
    }
    void TearDown() override {
        engine::Log::Init("");  // console only again: the file is about to go
        engine::Log::SetLevel(engine::LogLevel::Debug);
        engine::DataPaths::SetStateDir({});
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
};

TEST_F(LogFileTest, LinesReachTheFileInTheStateFolderAtTheirLevel) {
    engine::DataPaths::SetStateDir(folder / "state");
    const auto file = engine::DataPaths::StateDir() / "globbit.log";
    engine::Log::Init(file.string());

    engine::Log::Debug("{0}--->{1}", "Boot", "sdk ready");
    engine::Log::Warning("{1} before {0}", "second", "first");
    engine::Log::SetLevel(engine::LogLevel::Error);
    engine::Log::Warning("{0}", "filtered out");
    engine::Log::Error("{0}--->{1}", "SaveStore", 42);  // errors flush the file

    const std::string text = ReadAll(file);
    EXPECT_NE(text.find("[debug] Boot--->sdk ready"), std::string::npos) << text;
    EXPECT_NE(text.find("[warning] first before second"), std::string::npos) << text;
    EXPECT_NE(text.find("[error] SaveStore--->42"), std::string::npos) << text;
    EXPECT_EQ(text.find("filtered out"), std::string::npos) << text;
    // Filtered lines still count, so tests can observe them.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 2);
    EXPECT_EQ(engine::Log::LastLine(engine::LogLevel::Warning), "filtered out");
}

TEST_F(LogFileTest, ReopeningAppendsAndAnUnusableFileFallsBackToTheConsole) {
    const auto file = folder / "globbit.log";
    engine::Log::Init(file.string());
    engine::Log::Error("{0}", "first run");
    engine::Log::Init(file.string());
    engine::Log::Error("{0}", "second run");
    const std::string text = ReadAll(file);
    EXPECT_NE(text.find("first run"), std::string::npos) << text;
    EXPECT_NE(text.find("second run"), std::string::npos) << text;

    // A path below a plain file cannot be opened: logging goes on, console only.
    engine::Log::Init((file / "nested.log").string());
    engine::Log::Error("{0}", "still logging");
    EXPECT_EQ(engine::Log::LastLine(engine::LogLevel::Error), "still logging");
    EXPECT_FALSE(std::filesystem::exists(file / "nested.log"));
}

TEST(LogHere, NamesTheCallingFunctionAndFiltersBeforeFormatting) {
    using engine::Log;
    using engine::LogLevel;
    struct Case {
        const char* what;
        LogLevel shownFrom;  // Log::Level() while the line is written
        void (*write)();
        LogLevel level;
        const char* line;  // empty: filtered out, counted but not written
    };
    const Case cases[] = {
        {"static member, two arguments", LogLevel::Debug, [] { probe_space::Wallet::Pay(3); },
         LogLevel::Warning, "Wallet.Pay--->3 coins--->paid"},
        {"method name alone", LogLevel::Debug, [] { probe_space::Wallet().Refuse(); }, LogLevel::Error,
         "Refuse--->refused"},
        {"lambda: its member", LogLevel::Debug, [] { probe_space::Wallet().Later(); }, LogLevel::Debug,
         "Wallet.Later--->from a lambda"},
        {"class template", LogLevel::Debug, [] { probe_space::Pool<int>().Grow(7); }, LogLevel::Debug,
         "Pool.Grow--->7"},
        {"free function: its file, positions swapped", LogLevel::Debug, [] { Loose(); }, LogLevel::Warning,
         "LogTest.Loose--->ab"},
        {"at the level shown", LogLevel::Warning, [] { probe_space::Wallet::Pay(1); }, LogLevel::Warning,
         "Wallet.Pay--->1 coins--->paid"},
        {"below the level shown", LogLevel::Error, [] { probe_space::Wallet::Charge(LogLevel::Warning); },
         LogLevel::Warning, ""},
        {"everything off", LogLevel::Off, [] { probe_space::Wallet::Charge(LogLevel::Error); },
         LogLevel::Error, ""},
        {"shown: formatted once", LogLevel::Debug, [] { probe_space::Wallet::Charge(LogLevel::Error); },
         LogLevel::Error, "Wallet.Charge--->costly"},
    };
    for (const Case& c : cases) {
        Log::ResetCounters();
        Log::Write(c.level, "before");
        probe_space::Costly::formatted = 0;
        Log::SetLevel(c.shownFrom);
        c.write();
        Log::SetLevel(LogLevel::Debug);
        const bool shown = *c.line != '\0';
        EXPECT_EQ(Log::LastLine(c.level), shown ? std::string(c.line) : "before") << c.what;
        EXPECT_EQ(Log::Count(c.level), 2) << c.what;
        EXPECT_EQ(probe_space::Costly::formatted, shown && std::string(c.line).ends_with("costly") ? 1 : 0)
            << c.what;
    }
}

// The backend writes from all its worker threads at once: the observed lines and counters
// must stay whole (the unguarded version corrupted the heap under this load).
TEST(LogThreads, ConcurrentWritersKeepLinesAndCountsWhole) {
    engine::Log::ResetCounters();
    engine::Log::SetLevel(engine::LogLevel::Error);  // recorded, not printed
    constexpr int kThreads = 8;
    constexpr int kLines = 20000;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            // Lengths vary across the small-string boundary so that buffers are reallocated.
            const std::string line(static_cast<size_t>(8 + 40 * t), static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) {
                engine::Log::Debug("{0}", line);
                if (i % 64 == 0) (void)engine::Log::LastLine(engine::LogLevel::Debug);
            }
        });
    }
    for (auto& writer : writers) writer.join();
    engine::Log::SetLevel(engine::LogLevel::Debug);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Debug), kThreads * kLines);
    const std::string last = engine::Log::LastLine(engine::LogLevel::Debug);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.size(), static_cast<size_t>(8 + 40 * (last[0] - 'a')));
    EXPECT_EQ(last.find_first_not_of(last[0]), std::string::npos);
}

}  // namespace
