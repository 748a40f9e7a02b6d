// The log's file sink: lines reach the file in the folder given, positions are formatted
// by fmt, and the level filters what is written without hiding it from the counters.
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

namespace {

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
