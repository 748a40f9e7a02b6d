// The game clock: launch days, total time and its milestones, play-time reports and the
// banner rhythm, observed through the reports the simulated host receives.
#include <gtest/gtest.h>

#include "framework/platform/SDKManager.h"
#include "game/core/TimeManager.h"
#include "tests/framework/platform/ServicesFixture.h"

namespace {

using namespace std::chrono_literals;

class TimeManagerTest : public services_test::ServicesTest {
  protected:
    TimeManager* Launch() {
        engine::GameObject::Create("SDKManager")->AddComponent<Quorva::SDKManager>();
        TimeManager* clock = engine::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
        Frame(0.0f);  // Start
        return clock;
    }
    // Host report names that start with `prefix`.
    std::vector<std::string> Reports(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& name : HostReports())
            if (name.starts_with(prefix)) found.push_back(name);
        return found;
    }
    // Host clock times of the banner requests.
    std::vector<double> BannerTimes() {
        std::vector<double> times;
        for (const auto& call : Host().CallsTo("sdkShowBanner")) times.push_back(call.time);
        return times;
    }
};

TEST_F(TimeManagerTest, AFirstLaunchReportsDayOneAndSavesTheTotalTime) {
    UseSimulatedHost();
    Launch();
    EXPECT_EQ(Reports("Day"), (std::vector<std::string>{"Day1"}));
    EXPECT_TRUE(engine::SaveStore::Default().HasKey("UserRealRunTime"));
    EXPECT_EQ(engine::SaveStore::Default().LoadFloat("UserRealRunTime", -1.0f), 0.0f);
}

TEST_F(TimeManagerTest, TheDayReportCountsCalendarDaysSinceTheLastLaunch) {
    const auto today = TimeManager::LocalMidnight(std::chrono::system_clock::now()) + 13h;
    for (const auto& [gap, expected] :
         std::vector<std::pair<int, const char*>>{{0, "Day1"}, {1, "Day2"}, {9, "Day10"}}) {
        SCOPED_TRACE(expected);
        UseSimulatedHost();
        engine::SaveStore::Default().SaveDateTime("UserLoginDay",
                                                  TimeManager::LocalMidnight(today - gap * 24h));
        TimeManager::SetClock([today] { return today; });
        Launch();
        TimeManager::SetClock(nullptr);
        EXPECT_EQ(Reports("Day"), (std::vector<std::string>{expected}));
        EXPECT_EQ(engine::SaveStore::Default().LoadDateTime("UserLoginDay"),
                  TimeManager::LocalMidnight(today));
        Restart();
    }
}

TEST_F(TimeManagerTest, StoredTimeSetsTheNextMilestoneAndThePlayTimeMinute) {
    UseSimulatedHost();
    engine::SaveStore::Default().SaveFloat("UserRealRunTime", 1250.0f);
    TimeManager* clock = Launch();
    Run(9.9, 0.05f);
    EXPECT_TRUE(Reports("Play_Time").empty());
    Run(0.2, 0.05f);
    EXPECT_EQ(Reports("Play_Time"), (std::vector<std::string>{"Play_Time1260"}));
    Run(250.0, 0.05f);  // past 1500 s of total time
    EXPECT_EQ(Reports("Time_Level_"), (std::vector<std::string>{"Time_Level_55"}));
    EXPECT_EQ(clock->TimeLevel, 5);
    // The total is saved every 2 s (a killed program loses no more), and at once when asked
    // (a pause, a lost focus).
    EXPECT_NEAR(engine::SaveStore::Default().LoadDouble("UserRealRunTime"), clock->UserRealRunTime, 2.1);
    Run(1.0, 0.05f);
    clock->SaveNow();
    EXPECT_EQ(engine::SaveStore::Default().LoadDouble("UserRealRunTime"), clock->UserRealRunTime);
}

TEST_F(TimeManagerTest, PastTheLastMilestoneNothingMoreIsReported) {
    UseSimulatedHost();
    engine::SaveStore::Default().SaveFloat("UserRealRunTime", 3700.0f);
    TimeManager* clock = Launch();
    Run(30.0, 0.05f);
    EXPECT_EQ(clock->TimeLevel, TimeManager::kAllMilestonesPast);
    EXPECT_TRUE(Reports("Time_Level_").empty());
}

TEST_F(TimeManagerTest, ThreeBannersTenSecondsApartWhileTheyDoNotFail) {
    UseSimulatedHost();
    Launch();
    Run(70.0, 0.05f);
    const std::vector<double> times = BannerTimes();
    ASSERT_EQ(times.size(), 3u);
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 10.0 * (i + 1), 0.06);
    EXPECT_TRUE(Reports("Banner4").empty());
}

TEST_F(TimeManagerTest, AFailingBannerIsRequestedAgainEveryTenSeconds) {
    Quorva::SimulatedPhoneHost::Settings settings;
    settings.bannerFill = false;  // every request ends with "no ad"
    UseSimulatedHost(settings);
    Launch();
    Run(55.0, 0.05f);
    EXPECT_EQ(BannerTimes().size(), 5u);
    EXPECT_EQ(Reports("Banner4").size(), 5u);
    EXPECT_EQ(Reports("Banner9").size(), 5u);
}

TEST_F(TimeManagerTest, TheClockRunsWhileTheGameIsStopped) {
    UseSimulatedHost();
    TimeManager* clock = Launch();
    engine::Time::SetTimeScale(0.0f);
    Run(12.0, 0.05f);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_NEAR(clock->UserRealRunTime, 12.0f, 0.06f);
    EXPECT_EQ(BannerTimes().size(), 1u);
}

// The total keeps counting frames after years of play, stays readable as the float key older
// saves hold, and a normal exit keeps the seconds since the last 15 s save.
TEST_F(TimeManagerTest, TheTotalTimeCountsExactlyAndSurvivesAnExit) {
    struct Case {
        const char* what;
        double stored;
    };
    const Case cases[] = {{"a new player", 0.0}, {"past 2^18 s", 262144.0 + 0.5}, {"past 2^19 s", 524288.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SaveStore::Default().SaveFloat("UserRealRunTime", static_cast<float>(c.stored));
        TimeManager* clock = Launch();
        Run(7.0, 1.0f / 60.0f);
        EXPECT_NEAR(clock->UserRealRunTime - c.stored, 7.0, 0.02);
        Restart();  // the program ends normally
        EXPECT_EQ(engine::SaveStore::Default().TypeOf("UserRealRunTime"), engine::StoredType::Float);
        EXPECT_NEAR(engine::SaveStore::Default().LoadDouble("UserRealRunTime") - c.stored, 7.0, 0.02);
        EXPECT_NEAR(engine::SaveStore::Default().LoadFloat("UserRealRunTime"), c.stored + 7.0, 0.07);
    }
}

}  // namespace
