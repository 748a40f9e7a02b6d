/*
 * Drives the game manager frame by frame and checks its program start, runs, endings, balances,
 * view test and user data. A test registers its screens, service hooks and listeners first and
 * then calls Manager(), whose first call creates the manager and steps the frame in which its
 * start runs. Later steps move the progress clock. Results are read from the manager, the store
 * and the fixture's lists of screen calls and reports, so whatever has to see the start must be in
 * place before that first call.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "framework/CacheManager.h"
#include "framework/backend/Constant.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "tests/game/core/GameCoreFixture.h"

namespace core_test {
namespace {

constexpr float kFrame = 0.1f;

const char* const kAllScreens[] = {"ShadowPanel", "DamageTextPanel", "HealthPanel", "JoystickPanel",
                                   "CoinPanel",   "StatusBarPanel",  "StartPanel",  "PausePanel",
                                   "SkillPanel",  "FirstSkillPanel", "DefeatPanel", "VictoryPanel",
                                   "TicketPanel"};

class GameManagerTest : public GameCoreTest {
  protected:
    // A manager whose program start has run (one frame).
    GameManager& Manager() {
        // The pointer is set before the step, so a callback that calls Manager() during the first
        // frame gets this object and creates no second one. A test that destroys the manager must
        // set it back to null.
        if (!_manager) {
            _manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
            runtime.Step(kFrame);
        }
        return *_manager;
    }
    void AllScreens() {
        for (const char* name : kAllScreens) Screen(name);
    }
    // Steps frames until the run's progress clock reaches `seconds` (or stops moving).
    void PlayUntil(float seconds) {
        // The guard ends the loop when the clock stands still: a run stops near 600 seconds, so
        // PlayUntil(700) goes on for all 100000 steps.
        for (int guard = 0; Manager().ChapterProgressSeconds() < seconds && guard < 100000; ++guard)
            runtime.Step(kFrame);
    }
    void RecordLevels() {
        engine::TypeEventSystem::Global().Register<GameLevelUpEvent>([this](const GameLevelUpEvent& e) {
            levels.push_back({e.level, Manager().ChapterProgressSeconds()});
        });
    }
    void RecordPickUps() {
        // Keeps the whole per cent of the run at which a slot got its pick-up; the cast cuts the
        // fraction, so 20.02 is kept as 20.
        GameServices::CreateItems = [this](std::int32_t slot) {
            pickUps[slot].push_back(static_cast<int>(Manager().ChapterProgress() * 100.0f));
        };
    }

    struct LevelAt {
        int level;
        float seconds;
    };
    std::vector<LevelAt> levels;
    std::map<int, std::vector<int>> pickUps;
    GameManager* _manager = nullptr;
};

TEST_F(GameManagerTest, ProgramStartOpensTheScreensInOrderBeforeTheDataIsSet) {
    AllScreens();
    // Null is the starting value so that a callback that never ran fails the check for Victory
    // below. The second Screen() call gives StartPanel the callback that notes the mode.
    EndingMode seenByHall = EndingMode::Null;
    Screen("StartPanel", [&] { seenByHall = GameManager::Instance()->endingMode; });
    GameManager& manager = Manager();

    EXPECT_EQ(screenCalls,
              (std::vector<std::string>{"open ShadowPanel -2", "open DamageTextPanel 0", "open HealthPanel 0",
                                        "open JoystickPanel 0", "open CoinPanel 2", "open StatusBarPanel 0",
                                        "open StartPanel 0"}));
    EXPECT_EQ(seenByHall, EndingMode::Victory) << "the hall opens before GameDataInit";
    EXPECT_EQ(manager.endingMode, EndingMode::Null);
    EXPECT_TRUE(manager.IsLazyTime);
    EXPECT_EQ(manager.GameLevel(), -1);
    EXPECT_EQ(manager.ChapterProgress(), 0.0f);
}

TEST_F(GameManagerTest, MissingScreensAreLoggedOnceAndTheStartGoesOn) {
    Screen("StartPanel");
    GameManager& manager = Manager();
    EXPECT_EQ(screenCalls, std::vector<std::string>{"open StartPanel 0"});
    // Counted after the first start, so the repeated GameUIInit() may add nothing. The 100 coins
    // below show that the data step still ran.
    const int warnings = engine::Log::Count(engine::LogLevel::Warning);
    manager.GameUIInit();
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), warnings) << "each missing screen warns once";
    EXPECT_EQ(manager.Coin(), 100);
}

TEST_F(GameManagerTest, FirstLaunchRecordsTheUserOnceAcrossRestarts) {
    GameManager& manager = Manager();
    EXPECT_EQ(Store().LoadString("UserDataInit"), "true");
    EXPECT_EQ(manager.Coin(), 100);
    EXPECT_EQ(SaveData::Coin(), 100);
    EXPECT_EQ(Store().LoadString("play_id"), "0") << "no login has stored a user name yet";
    EXPECT_TRUE(std::regex_match(Store().LoadString("quorva_id"), std::regex("player_[0-9]{6}[0-9]+")));
    EXPECT_TRUE(std::regex_match(Store().LoadString("user_create_time"),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "UserInfo");
    EXPECT_EQ(reports[0].param, "");
    // ordered_json keeps keys in the order of insertion, so comparing the dumps checks that order
    // too.
    EXPECT_EQ(reports[0].ext.dump(), nlohmann::ordered_json({{"version", Constant::Version},
                                                             {"user_create_time", manager.UserCreateTime}})
                                         .dump());

    // The next program start on the same data folder.
    const std::string quorvaId = Store().LoadString("quorva_id");
    // Destruction is complete only after a step, hence the step before Restart(). The reference
    // manager must not be used afterwards; with _manager null, the next Manager() call runs a new
    // start.
    engine::Destroy(manager.GameObject());
    runtime.Step(kFrame);
    Restart();
    _manager = nullptr;
    GameManager& again = Manager();
    EXPECT_EQ(again.Coin(), 100);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(Store().LoadString("quorva_id"), quorvaId);
}

// The install marker and the starter values are one transaction: a program killed between
// them leaves neither, and the next start gives the coins and ids after all.
TEST_F(GameManagerTest, AKillInTheMiddleOfTheFirstLaunchLosesNoStarterValue) {
    // Forked before this process has a manager, so the parent has made no first launch of its own
    // when it looks at what the child left.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The coins are written, the ids are not yet: the program dies here.
        auto* manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        // The listener runs as the starter coins are added. _exit() skips destructors and exit
        // handlers, so no code of the child can finish or roll back the transaction; code 0 means
        // this point was reached.
        manager->CallToCoinUp.Add([] { _exit(0); });
        runtime.Step(kFrame);
        // Reached only if the coins never called the listener, which the parent counts as a
        // failure.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child died in the first launch";

    Restart();
    EXPECT_FALSE(Store().HasKey("UserDataInit"));
    GameManager& manager = Manager();
    EXPECT_EQ(manager.Coin(), 100);
    EXPECT_FALSE(Store().LoadString("quorva_id").empty());
    EXPECT_FALSE(Store().LoadString("user_create_time").empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "UserInfo");
}

TEST_F(GameManagerTest, AFullRunRaisesTheLevelsAtTheirFractionsPlacesPickUpsAndStops) {
    RecordLevels();
    RecordPickUps();
    int adQueries = 0;
    GameServices::IsInsertAdReady = [&] { ++adQueries; };
    GameManager& manager = Manager();
    manager.OnStartButtonDown();
    PlayUntil(700);

    // Level starts in seconds; of 600 they are 1, 11, 31, 51, 71 and 91 per cent. An event may
    // come one frame late but not early, and the extra 0.001 absorbs the rounding of summed frame
    // times.
    const float starts[] = {6, 66, 186, 306, 426, 546};
    ASSERT_EQ(levels.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(levels[i].level, i);
        EXPECT_GT(levels[i].seconds, starts[i] - 1e-3f) << "level " << i;
        EXPECT_LE(levels[i].seconds, starts[i] + kFrame + 1e-3f) << "level " << i;
    }
    // Each slot has a first mark and a fixed step: slot 0 starts at 11 and adds 9, slot 1 starts
    // at 40 and adds 21, slots 2 to 4 add 17, 18 and 19. A list ends where the next mark would
    // pass 100, as 82 + 21 = 103 does.
    EXPECT_EQ(pickUps[0], (std::vector<int>{11, 20, 29, 38, 47, 56, 65, 74, 83, 92}));
    EXPECT_EQ(pickUps[1], (std::vector<int>{40, 61, 82}));
    EXPECT_EQ(pickUps[2], (std::vector<int>{20, 37, 54, 71, 88}));
    EXPECT_EQ(pickUps[3], (std::vector<int>{30, 48, 66, 84}));
    EXPECT_EQ(pickUps[4], (std::vector<int>{30, 49, 68, 87}));
    // The clock has stopped at the run length; nothing moves any more.
    const float stopped = manager.ChapterProgressSeconds();
    // At 120 s of progress, then every 15 s while the clock runs (600 itself only if passed).
    const int queries = stopped > 600.0f ? 33 : 32;
    EXPECT_EQ(adQueries, queries);
    EXPECT_GE(stopped, 600.0f);
    EXPECT_LT(stopped, 600.0f + kFrame + 1e-3f);
    for (int i = 0; i < 100; ++i) runtime.Step(kFrame);
    EXPECT_EQ(manager.ChapterProgressSeconds(), stopped);
    EXPECT_EQ(adQueries, queries);
    EXPECT_EQ(pickUps[0].size(), 10u);
    EXPECT_EQ(manager.GameLevel(), 5);
}

TEST_F(GameManagerTest, AJumpOfProgressSkipsLevelsAndPlacesOnePickUpPerSlot) {
    RecordLevels();
    RecordPickUps();
    GameManager& manager = Manager();
    manager.OnStartButtonDown();
    // 500 of 600 seconds is about 83 per cent, inside level 4 (426 to 546), so levels 0 to 3 send
    // no event.
    manager.SetChapterProgressSeconds(500);
    runtime.Step(kFrame);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].level, 4);
    // Slot 0 has passed nine marks, 11 to 83, yet one frame places a single pick-up per slot and
    // moves the mark by one step, here from 11 to 20.
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(pickUps[slot].size(), 1u) << "slot " << slot;
    EXPECT_EQ(manager.PickUpPercent(0), 20);
}

TEST_F(GameManagerTest, GameLevelSendsOnlyOnChange) {
    RecordLevels();
    GameManager& manager = Manager();
    manager.SetGameLevel(2);
    manager.SetGameLevel(2);
    EXPECT_EQ(levels.size(), 1u);
}

TEST_F(GameManagerTest, InterstitialScheduleHoldsOffAndReportsReadiness) {
    int adQueries = 0, offers = 0;
    GameServices::IsInsertAdReady = [&] { ++adQueries; };
    engine::TypeEventSystem::Global().Register<InsertAdEvent>([&](const InsertAdEvent&) { ++offers; });
    GameManager& manager = Manager();
    manager.OnStartButtonDown();
    // Just past the first mark at 120, so only the hold-off keeps the query back. Two frames use
    // up 0.2 of its 0.25 seconds; by the fourth the query has come, once, and the mark has moved
    // on by 15.
    manager.SetChapterProgressSeconds(121);
    manager.TimeToWaitInsertAd = 0.25f;
    runtime.Step(kFrame);
    runtime.Step(kFrame);
    EXPECT_EQ(adQueries, 0) << "the hold-off counts down first";
    runtime.Step(kFrame);
    runtime.Step(kFrame);
    EXPECT_EQ(adQueries, 1);
    EXPECT_EQ(manager.TimeToPlayInsertAd, 135.0f);

    manager.isInsertAdReady = true;  // the bridge's answer
    runtime.Step(kFrame);
    runtime.Step(kFrame);
    // The offer uses up the answer: the flag falls back to false, so the second frame makes no
    // further offer.
    EXPECT_EQ(offers, 1);
    EXPECT_FALSE(manager.isInsertAdReady);
}

TEST_F(GameManagerTest, TheFirstEndingStandsAndReportsTheChapter) {
    AllScreens();
    int finished = 0;
    GameManager& manager = Manager();
    manager.FinshGame.Add([&] { ++finished; });
    manager.OnStartButtonDown();
    screenCalls.clear();
    reports.clear();

    manager.GameOver(EndingMode::Victory);
    manager.GameOver(EndingMode::Defeat);  // the hero dies after the boss
    EXPECT_EQ(manager.endingMode, EndingMode::Victory);
    EXPECT_TRUE(manager.IsLazyTime);
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "Win");
    // The report counts chapters from 1, so the stored chapter 0 appears as Level_1.
    EXPECT_EQ(reports[0].ext, "Level_1_Win");
    EXPECT_EQ(screenCalls, (std::vector<std::string>{"hide StatusBarPanel", "open VictoryPanel 0"}));
}

TEST_F(GameManagerTest, DefeatKeepsTheChapterAndVictoryRaisesItOnLeaving) {
    AllScreens();
    GameManager& manager = Manager();
    int resets = 0;
    manager.ResetGame.Add([&] { ++resets; });
    RecordLevels();

    manager.OnStartButtonDown();
    manager.Kills = 30;
    manager.GameOver(EndingMode::Defeat);
    EXPECT_EQ(reports.back().ext, "Level_1_Fail");
    manager.GameRetryButtonDown();
    EXPECT_EQ(SaveData::Chapter(), 0);

    manager.OnStartButtonDown();
    PlayUntil(200);
    manager.GameOver(EndingMode::Victory);
    EXPECT_EQ(SaveData::Chapter(), 0) << "the chapter rises only when the player leaves the victory screen";
    // Cleared so that only the return to the hall is seen; the 200 seconds played have already
    // sent levels 0, 1 and 2.
    screenCalls.clear();
    levels.clear();
    manager.GameRetryButtonDown();
    EXPECT_EQ(SaveData::Chapter(), 1);
    EXPECT_EQ(Store().LoadInt("Chapter"), 1);
    EXPECT_EQ(screenCalls,
              (std::vector<std::string>{"show StatusBarPanel", "close PausePanel", "open StartPanel 0"}));
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(manager.Kills, 0);
    EXPECT_EQ(manager.GameLevel(), -1);
    EXPECT_TRUE(levels.empty()) << "the return to the hall sets -1 without an event";
    EXPECT_EQ(manager.ChapterProgress(), 0.0f);
    EXPECT_EQ(manager.endingMode, EndingMode::Victory) << "kept for the hall until the next run";

    manager.OnStartButtonDown();
    manager.GameOver(EndingMode::Defeat);
    EXPECT_EQ(reports.back().ext, "Level_2_Fail");
}

TEST_F(GameManagerTest, AnUnknownEndingIsLoggedAndOpensNothing) {
    AllScreens();
    GameManager& manager = Manager();
    manager.OnStartButtonDown();
    screenCalls.clear();
    reports.clear();
    // 7 is neither Victory nor Defeat. The mode is stored all the same, but the error line takes
    // the place of the screen and the report.
    manager.GameOver(static_cast<EndingMode>(7));
    EXPECT_EQ(engine::Log::LastLine(engine::LogLevel::Error), "非法输入");
    EXPECT_TRUE(screenCalls.empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(static_cast<int>(manager.endingMode), 7);
}

TEST_F(GameManagerTest, EveryRunStartsItsPickUpsAndInterstitialsAfresh) {
    RecordPickUps();
    GameManager& manager = Manager();
    manager.OnStartButtonDown();
    PlayUntil(600);
    manager.GameOver(EndingMode::Defeat);
    manager.GameRetryButtonDown();
    pickUps.clear();

    manager.OnStartButtonDown();
    EXPECT_EQ(manager.TimeToPlayInsertAd, 120.0f);
    PlayUntil(130);
    // 130 of 600 seconds is 21.7 per cent, so slot 0 has passed 11 and 20 and slot 2 has passed
    // 20. Marks left over from the first run would lie far higher and give empty lists.
    EXPECT_EQ(pickUps[0], (std::vector<int>{11, 20}));
    EXPECT_EQ(pickUps[2], std::vector<int>{20});
}

TEST_F(GameManagerTest, ResetEnemyDestroysTheLiveEnemies) {
    GameManager& manager = Manager();
    auto* a = engine::GameObject::Create("enemy a");
    auto* b = engine::GameObject::Create("enemy b");
    manager.AddEnemy(a);
    manager.AddEnemy(b);
    // Takes the object off the list without destroying it, so ResetEnemy() no longer reaches it
    // and it outlives the reset.
    manager.RemoveEnemy(a);
    ASSERT_EQ(manager.AllEnenmyList.size(), 1u);
    engine::Ref<engine::GameObject> watchA = a, watchB = b;
    manager.ResetEnemy();
    runtime.Step(kFrame);
    EXPECT_TRUE(manager.AllEnenmyList.empty());
    EXPECT_TRUE(watchA.Alive());
    EXPECT_FALSE(watchB.Alive());
}

TEST_F(GameManagerTest, CoinGainsScaleWithIncomeAndSpendsAreRefusedBelowZero) {
    GameManager& manager = Manager();  // 100 coins from the first launch
    float income = 0.25f;
    GameServices::PlayerIncome = [&] { return income; };
    int changes = 0, refusals = 0;
    manager.CallToCoinUp.Add([&] { ++changes; });
    engine::TypeEventSystem::Global().Register<CoinDownEvent>([&](const CoinDownEvent&) { ++refusals; });

    // 10 coins with an income bonus of 0.25 make 12.5, and the half coin is dropped: 100 + 12 =
    // 112.
    EXPECT_TRUE(manager.CoinUp(10));
    EXPECT_EQ(manager.Coin(), 112);
    EXPECT_TRUE(manager.CoinUp(0));
    EXPECT_EQ(manager.Coin(), 112);
    EXPECT_EQ(changes, 2) << "a zero amount still tells the listeners";
    EXPECT_TRUE(manager.CoinUp(-12));  // spends are not scaled
    EXPECT_EQ(manager.Coin(), 100);
    EXPECT_FALSE(manager.CoinUp(-101));
    EXPECT_EQ(manager.Coin(), 100);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(SaveData::Coin(), 100);
    income = 0.0f;
    EXPECT_TRUE(manager.CoinUp(1));
    EXPECT_EQ(Store().LoadInt("Coin"), 101);
}

TEST_F(GameManagerTest, TicketsRefuseOverspendingQuietlyAndCloseTheirScreenAtZero) {
    Screen("TicketPanel");
    GameManager& manager = Manager();
    int changes = 0, firsts = 0;
    engine::TypeEventSystem::Global().Register<TicketUpEvent>([&](const TicketUpEvent&) { ++changes; });
    engine::TypeEventSystem::Global().Register<FirstTicketUpEvent>(
        [&](const FirstTicketUpEvent&) { ++firsts; });

    EXPECT_FALSE(manager.TicketUp(-1));
    EXPECT_EQ(changes + firsts, 0);
    // Going from none to one sends both events, the second gain only TicketUpEvent, which makes
    // two changes and one first.
    EXPECT_TRUE(manager.TicketUp(1));
    EXPECT_EQ(firsts, 1);
    EXPECT_TRUE(manager.TicketUp(1));
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Store().LoadInt("Ticket"), 2);

    ScreenRegistry::Open("TicketPanel", engine::UILevel::PopUI);
    EXPECT_TRUE(manager.TicketUp(-1));
    EXPECT_TRUE(showing["TicketPanel"]);
    EXPECT_TRUE(manager.TicketUp(-1));
    EXPECT_FALSE(showing["TicketPanel"]) << "closed when the last ticket is spent";
    EXPECT_EQ(manager.Ticket(), 0);
}

TEST_F(GameManagerTest, IncomeIsOneCoinPerTwentyKills) {
    GameManager& manager = Manager();
    // The pairs sit on both sides of a step, as the division drops the rest: 39 / 20 gives 1.
    const std::pair<int, int> cases[] = {{0, 0}, {19, 0}, {20, 1}, {39, 1}, {40, 2}, {1000, 50}};
    for (auto [kills, income] : cases) {
        manager.Kills = kills;
        EXPECT_EQ(manager.Income(), income) << kills << " kills";
    }
}

TEST_F(GameManagerTest, PauseStopsTheClockUntilContinue) {
    GameManager& manager = Manager();
    manager.OnStartButtonDown();
    runtime.Step(kFrame);
    manager.OnPauseButtonDown();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    const float at = manager.ChapterProgressSeconds();
    for (int i = 0; i < 10; ++i) runtime.Step(kFrame);
    EXPECT_EQ(manager.ChapterProgressSeconds(), at);
    EXPECT_FALSE(manager.IsLazyTime);
    manager.ContinueGame();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    runtime.Step(kFrame);
    EXPECT_GT(manager.ChapterProgressSeconds(), at);
}

// A trapezoid as the tilted camera sees it: wide at the far edge, narrow at the near one.
TEST_F(GameManagerTest, CheckInCameraFollowsTheViewTrapezoidAroundTheHero) {
    GameManager& manager = Manager();
    // Corners relative to the hero. The half width grows from 5 at z = -5 to 10 at z = 20, which
    // is 6 + z / 5: at z = 7.5 it is 7.5, so 7.4 is inside and 7.6 outside.
    manager.LeftUp = {-10, 0, 20};
    manager.RightUp = {10, 0, 20};
    manager.RightDown = {5, 0, -5};
    manager.LeftDown = {-5, 0, -5};
    glm::vec3 hero{100, 0, 100};
    GameServices::HeroPosition = [&] { return hero; };
    struct Case {
        glm::vec3 point;
        float offset;
        bool inside;
    };
    // At z = 10 the half width is 8: x = 9 is outside, an offset of 1.5 takes it in, and 11 stays
    // out even then. The near corner {5, 0, -5} itself counts as inside.
    const Case cases[] = {
        {{0, 0, 0}, 0, true},        {{0, 0, 21}, 0, false},     {{0, 0, 21}, 2, true},  // far edge widened
        {{0, 0, -6}, 0, false},      {{5, 0, -5}, 0, true},      {{-5.5f, 0, 0}, 0, true},
        {{-9, 0, 0}, 0, false},      {{-9, 0, 18}, 0, true},     {{9, 0, 10}, 0, false},
        {{9, 0, 10}, 1.5f, true},    {{11, 0, 10}, 1.5f, false}, {{7.4f, 0, 7.5f}, 0, true},
        {{7.6f, 0, 7.5f}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.CheckInCamera(hero + c.point, c.offset), c.inside)
            << c.point.x << "," << c.point.z << " offset " << c.offset;
    EXPECT_FALSE(manager.CheckInCamera({0, 0, 0}, 0)) << "the view moves with the hero";
}

TEST_F(GameManagerTest, UserDataAnswersTheLoginNameOnceStored) {
    GameManager& manager = Manager();
    EXPECT_EQ(manager.GetUserData("play_id"), "0");
    // From here the cache holds a name. The next query for play_id answers with it and also writes
    // it to the store and to PlayId, replacing the 0.
    Quorva::CacheManager::Instance()->SetValue("zvb_userName", std::string("jelly42"), false);
    EXPECT_EQ(manager.GetUserData("play_id"), "jelly42");
    EXPECT_EQ(Store().LoadString("play_id"), "jelly42");
    EXPECT_EQ(manager.PlayId, "jelly42");

    EXPECT_EQ(manager.GetUserData("quorva_id"), Store().LoadString("quorva_id"));
    EXPECT_EQ(manager.GetUserData("user_create_time"), manager.UserCreateTime);
    EXPECT_EQ(manager.GetUserData("version"), Constant::Version);
    EXPECT_TRUE(std::regex_match(manager.GetUserData("historytime"),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    // The cast names the pointer type, so the call goes to the C string form; null and an unknown
    // key both give an empty string.
    EXPECT_EQ(manager.GetUserData(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(manager.GetUserData("shoe_size"), "");
}

TEST_F(GameManagerTest, FormatDateTimeWritesLocalTimeWithLeadingZeros) {
    // tm counts years from 1900 and months from 0, so 2 is March. With tm_isdst at -1, mktime()
    // works out daylight saving itself, and local parts keep the expected text independent of the
    // time zone.
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 1;
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    EXPECT_EQ(GameManager::FormatDateTime(when), "2024-03-07 09:05:01");
}

}  // namespace
}  // namespace core_test
