// The game program started headless, as a player's machine starts it: a fresh data folder, then
// the same folder again, then a broken data file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"
#include "framework/Utils.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // Stays at -1 when the program could not be started or was ended by a signal, so a check for 0
    // fails in both cases.
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

class ProgramStartTest : public ::testing::Test {
  protected:
    ProgramStartTest() {
        // The process id keeps test processes that run at the same time apart. The folder is
        // emptied first because an earlier process may have had the same id and left files behind.
        folder = fs::temp_directory_path() / ("globbit-start-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~ProgramStartTest() override {
        // The error code form does not throw on a failed removal, which matters inside a
        // destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void SetUp() override {
        // A skip in SetUp() keeps the test body from running, so a missing program shows as
        // skipped and not as a row of failures.
        if (!fs::exists(Program())) GTEST_SKIP() << "build the globbit program first: " << Program();
    }

    static fs::path Program() { return fs::path(GLOBBIT_BUILD_DIR) / "app" / "globbit"; }

    // Runs the program through the shell and waits for its end. Both output streams go into one
    // pipe, so their text arrives as a single string that the tests search for order and content.
    Outcome Run(const std::string& arguments) {
        // The checks read the debug record, which the console shows only when verbose.
        const std::string command = Program().string() + " --verbose " + arguments + " 2>&1";
        Outcome outcome;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return outcome;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) outcome.output.append(buffer, n);
        // Called only after reading to the end of the pipe; a program with more output than the
        // pipe holds would otherwise wait for a reader. The result is a wait status, from which
        // the exit code has to be extracted.
        const int status = ::pclose(pipe);
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return outcome;
    }

    static std::size_t Occurrences(const std::string& text, const std::string& what) {
        std::size_t count = 0;
        // Moves on by one character after a match, so overlapping matches count separately.
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
        return count;
    }

    fs::path folder;
};

TEST_F(ProgramStartTest, FirstStartRecordsTheInstallAndTheSecondDoesNotRepeatIt) {
    const fs::path data = folder / "data";
    const Outcome first = Run("--headless --data-dir " + data.string() + " --seconds 2 --seed 7");
    ASSERT_EQ(first.exitCode, 0) << first.output;

    // The program start in its order: the data tables, the permanent screens, then the user record.
    for (const char* rows : {"EnemiesData--->60", "DropsData--->6", "LevelUpExpData--->80", "JellyData--->88",
                             "SkillsData--->240", "Translation--->"})
        EXPECT_NE(first.output.find(std::string("GetData--->") + rows), std::string::npos) << rows;
    // Holds the place of the last screen found. Each search begins there, so a screen that opened
    // too early is not found and the test fails; after the loop it marks the opening of
    // StartPanel.
    std::size_t at = 0;
    for (const char* screen :
         {"ShadowPanel--->-2", "DamageTextPanel--->0", "HealthPanel--->0", "JoystickPanel--->0",
          "CoinPanel--->2", "StatusBarPanel--->0", "StartPanel--->0"}) {
        const std::size_t opened = first.output.find(std::string("ScreenRegistry.Open--->") + screen, at);
        ASSERT_NE(opened, std::string::npos) << screen << " after the previous screen\n" << first.output;
        at = opened;
    }
    const std::size_t user = first.output.find("ReportEvent--->UserInfo");
    ASSERT_NE(user, std::string::npos) << first.output;
    EXPECT_LT(first.output.find("GetData--->Translation--->"), at)
        << "the tables load before the first frame";
    EXPECT_LT(at, user) << "the user is recorded after the hall opens";

    std::string quorvaId;
    {
        // The block closes this store before the program is started again on the same file.
        engine::SaveStore store(data / "save.db");
        EXPECT_EQ(store.LoadString("UserDataInit"), "true");
        EXPECT_EQ(store.LoadInt("Coin"), 100);
        EXPECT_EQ(store.LoadIntArray("JellyLevel").size(), 8u);
        quorvaId = store.LoadString("quorva_id");
        EXPECT_FALSE(quorvaId.empty());
    }
    EXPECT_TRUE(fs::exists(data / "globbit.log"));

    // The same data folder without a new seed or any clean-up, so the second start finds the
    // install marker.
    const Outcome second = Run("--data-dir " + data.string() + " --seconds 1");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(Occurrences(second.output, "ReportEvent--->UserInfo"), 0u);
    engine::SaveStore store(data / "save.db");
    EXPECT_EQ(store.LoadInt("Coin"), 100) << "the first-launch coins are given once";
    EXPECT_EQ(store.LoadString("quorva_id"), quorvaId);
}

// The simulated phone host logs in with a random session id; the reports that follow carry it.
// Values that would make the headless loop run for ever are refused before anything starts.
TEST_F(ProgramStartTest, AnEndlessRunLengthOrFrameTimeIsRefused) {
    // nan and inf are not finite, -1 is below the range, and 1e308 is finite but far too large.
    // That is why either of the two messages is accepted.
    for (const char* arguments : {"--seconds nan", "--seconds 1e308", "--seconds inf", "--seconds -1",
                                  "--frame-dt nan", "--frame-dt inf"}) {
        SCOPED_TRACE(arguments);
        const Outcome outcome = Run(std::string(arguments) + " --data-dir " + (folder / "data").string());
        EXPECT_NE(outcome.exitCode, 0);
        EXPECT_TRUE(outcome.output.find("finite") != std::string::npos ||
                    outcome.output.find("not in range") != std::string::npos)
            << outcome.output;
        // The data folder is the same for all the arguments, and a missing save file shows that
        // the refusal came before the store was created.
        EXPECT_FALSE(fs::exists(folder / "data" / "save.db"));
    }
}

TEST_F(ProgramStartTest, TheSessionIdNeverReachesTheLogInTheClear) {
    const fs::path data = folder / "data";
    const Outcome run = Run("--data-dir " + data.string() + " --host sim --seconds 20");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string sessionId;
    {
        // Reads the id from the program's own preferences after it has ended, as it is random and
        // cannot be known beforehand.
        engine::PreferenceStore preferences(data / "prefs.db");
        sessionId = preferences.GetString("zvb_sid");
    }
    // Needed for the checks below to mean something: an empty id would be found in any text, and a
    // very short one could turn up by chance.
    ASSERT_GE(sessionId.size(), 8u) << "the login stored no session id";
    // This and the next check make sure that a login and a later report took place; without them a
    // log lacking the id would prove nothing.
    ASSERT_NE(run.output.find("Login-LoginSuccess"), std::string::npos) << run.output;
    ASSERT_NE(run.output.find("SendReport--->Banner"), std::string::npos) << "a report after the login";

    std::ifstream logFile(data / "globbit.log");
    std::stringstream logStream;
    logStream << logFile.rdbuf();
    const std::string logText = logStream.str();
    for (const std::string* text : {&run.output, &logText}) {
        EXPECT_EQ(text->find(sessionId), std::string::npos);
        // Nor Base64-wrapped in a logged record.
        const std::regex encoded("[A-Za-z0-9+/]{16,}={0,2}");
        for (std::sregex_iterator it(text->begin(), text->end(), encoded), end; it != end; ++it)
            EXPECT_EQ(Quorva::Utils::UnBase64String(it->str()).find(sessionId), std::string::npos)
                << it->str();
    }
}

TEST_F(ProgramStartTest, ABrokenDataFileStopsTheProgramBeforeTheFirstFrame) {
    const fs::path assets = folder / "assets";
    fs::create_directories(assets);
    std::ofstream(assets / "Configs.json") << "{\n  \"DropsData\": [\n    {\"Index\": 1,\n  ]\n}\n";
    const Outcome broken =
        Run("--data-dir " + (folder / "data").string() + " --assets " + assets.string() + " --seconds 1");
    EXPECT_NE(broken.exitCode, 0);
    EXPECT_NE(broken.output.find("Configs.json"), std::string::npos) << broken.output;
    EXPECT_NE(broken.output.find("line 4"), std::string::npos) << broken.output;
    EXPECT_EQ(broken.output.find("UserInfo"), std::string::npos) << "no frame ran";
}

// The program records its session: a headless run played by the autopilot replays to the same
// report, and a file from another build says so before it plays.
TEST_F(ProgramStartTest, ASessionIsRecordedAndReplaysToTheSameReport) {
    const fs::path data = folder / "data";
    const Outcome played =
        Run("--data-dir " + data.string() + " --seconds 40 --seed 9 --start-run --autopilot");
    ASSERT_EQ(played.exitCode, 0) << played.output;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(data / "replays")) files.push_back(entry.path());
    // One session writes one recording. The check also guards files[0], which the rest of the test
    // uses.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".globbit-replay");

    const Outcome replayed = Run("--data-dir " + data.string() + " --replay " + files[0].string());
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("run 1 started at frame 1: chapter 1, hero 0"), std::string::npos);
    // 40 seconds gave 2400 frames, 60 to the second. No length, seed or autopilot is passed to the
    // replay, so these have to come from the recording.
    EXPECT_NE(replayed.output.find("replay matches the recording (2400 frames)"), std::string::npos)
        << replayed.output;
    EXPECT_EQ(replayed.output.find("may not play back the same"), std::string::npos);

    // The same file as another build wrote it.
    const std::string unpack = "zcat " + files[0].string() +
                               " | sed 's/^build .*/build 0.0.1+elsewhere/' | gzip > " +
                               (folder / "other.globbit-replay").string();
    ASSERT_EQ(std::system(unpack.c_str()), 0);
    // Only the notice is checked here; the exit code of a replay from another build is left open.
    const Outcome foreign =
        Run("--data-dir " + data.string() + " --replay " + (folder / "other.globbit-replay").string());
    EXPECT_NE(foreign.output.find("this replay was recorded by build 0.0.1+elsewhere"), std::string::npos)
        << foreign.output;
}

}  // namespace
