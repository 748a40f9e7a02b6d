/*
 * Plays one whole run with a scripted player and no window, and gathers counts about it into a
 * report. RunScenario chooses the data folder, resets the program's shared state, builds a world
 * and hangs counting hooks on its events. Its loop then steers, answers offers and steps the
 * runtime until the run ends or the time is up. Totals are read while the world still lives, since
 * the hero, spawner and boss go with it. Resets and seeding must come before the world is built,
 * and the optional recorder after it but before the first step.
 */
#include "game/scene/RunScenario.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/core/RunResets.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/store/DataPaths.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"
#include "engine/time/Time.h"
#include "framework/SingletonRegistry.h"
#include "game/core/GameManager.h"
#include "game/core/GameServices.h"
#include "game/core/SaveData.h"
#include "game/core/ScreenRegistry.h"
#include "game/core/ThrowAwayData.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyCreator.h"
#include "game/enemies/EnemyEvents.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/PlayerManager.h"
#include "game/scene/PlayerActions.h"
#include "game/scene/ReplayRecorder.h"
#include "game/scene/ScenarioWorld.h"
#include "game/world/ItemsController.h"
#include "game/world/ItemsCreator.h"
#include "game/world/WorldEvents.h"

namespace {

// How far from the boss the scripted player circles it.
constexpr float kBossOrbit = 7.0f;

// The player's own data folder for the run (the save it plays and keeps), the earlier setting
// back on the way out.
class KeptDataFolder {
  public:
    // The earlier override is read in the initializer, before Switch replaces it. The path is made
    // absolute so that a later change of working directory cannot move the folder.
    explicit KeptDataFolder(const std::string& folder) : _previous(engine::DataPaths::DataDirOverride()) {
        Switch(std::filesystem::absolute(folder));
    }
    ~KeptDataFolder() { Switch(_previous); }
    KeptDataFolder(const KeptDataFolder&) = delete;
    KeptDataFolder& operator=(const KeptDataFolder&) = delete;

  private:
    // The loaded save and the open stores are let go before the folder changes, so that the next
    // use opens them in the new folder instead of carrying data across.
    static void Switch(const std::filesystem::path& folder) {
        SaveData::Unload();
        engine::SaveStore::CloseDefault();
        engine::PreferenceStore::CloseDefault();
        engine::DataPaths::SetDataDir(folder);
    }
    std::filesystem::path _previous;
};

}  // namespace

// Negative times mean that the thing did not happen: diedAt for the hero's death, bossArrivedAt
// for the boss and bossKilledAfter for its end. Those parts then print a plain sentence instead of
// numbers.
std::string RunScenarioReport::Text() const {
    std::ostringstream out;
    out << fmt::format("scenario seed {0}: chapter {1}, {2:.2f} s of play, ending {3}\n", seed, chapter,
                       seconds, ending);
    if (daily) {
        out << fmt::format("daily run {0}: seed {1:016x}; ", daily->date, daily->seed);
        if (daily->best)
            out << fmt::format("day's best: {0}, {1} s, {2} kills ({3})\n",
                               daily->best->victory ? "victory" : "defeat", daily->best->seconds,
                               daily->best->kills, daily->newBest ? "this run" : "an earlier run");
        else
            out << "no result kept for the day\n";
    }
    out << "enemies created per template:";
    for (std::size_t i = 0; i < created.size(); ++i) out << fmt::format(" {0}={1}", i, created[i]);
    out << fmt::format(", bosses={0}\n", bosses);
    out << fmt::format("main stream peak of live enemies: {0} (cap 200)\n", mainStreamPeak);
    out << "live enemies:";
    for (const Sample& s : live) out << fmt::format(" {0}s={1}", s.second, s.live);
    out << "\n";
    out << fmt::format("hits taken: {0}, kills: {1}\n", hitsTaken, kills);
    out << fmt::format("gems dropped: green={0} blue={1} yellow={2} red={3}; collected: {4}\n",
                       gemsDropped[0], gemsDropped[1], gemsDropped[2], gemsDropped[3], gemsCollected);
    out << fmt::format("level reached: {0}\n", level);
    out << "pick-ups placed (slot@percent):";
    for (const PickUp& p : pickUps) out << fmt::format(" {0}@{1}", p.slot, p.percent);
    out << "\n";
    if (diedAt >= 0.0f)
        out << fmt::format("hero died at {0:.2f} s ({1} deaths), revive offered {2} time(s), defeat: {3}\n",
                           diedAt, deaths, reviveOffers, defeat ? "yes" : "no");
    else
        out << "hero alive at the end\n";
    if (bossArrivedAt < 0.0f) {
        out << "boss: did not come\n";
    } else {
        out << fmt::format("boss arrived at {0:.2f} s of progress with {1:.0f} hit points ({2:.0f} left)",
                           bossArrivedAt, bossHitPoints, bossHitPointsLeft);
        if (bossKilledAfter >= 0.0f)
            out << fmt::format(", killed {0:.2f} s later\n", bossKilledAfter);
        else
            out << ", not killed\n";
        out << "boss attacks released:";
        // The array index is the enum value, for the attacks here and for the harms below.
        for (std::size_t i = 0; i < bossAttacks.size(); ++i)
            out << fmt::format(" {0}={1}", BossTally::AttackName(static_cast<BossTally::Attack>(i)),
                               bossAttacks[i]);
        out << fmt::format("\nhero hit points when the boss came: {0:.1f}, lowest in the fight: {1:.1f}",
                           heroHitPointsAtBoss, heroLowestInFight);
        out << "\nhit points lost to the boss:";
        for (std::size_t i = 0; i < bossDamage.size(); ++i)
            out << fmt::format(" {0}={1:.1f}", BossTally::HarmName(static_cast<BossHarm>(i)), bossDamage[i]);
        out << "\n";
    }
    out << fmt::format("saved chapter after the end screen: {0}\n", chapterAfter);
    out << statistics.Text();
    return out.str();
}

RunScenarioReport RunScenario(const RunScenarioOptions& options) {
    RunScenarioReport report;
    report.seed = options.seed;
    // Recording needs the built-in answers, which go through PlayerActions where the recorder's
    // sink sees them. With an answerChoices callback the run still plays, but unrecorded.
    const bool record = options.recordReplay && !options.answerChoices;
    if (options.recordReplay && !record)
        engine::Log::WarningHere(engine::LogName::Method, "{0}", "another player's choices are not recorded");
    std::filesystem::path replayPath = options.replayPath;
    std::optional<ThrowAwayData> freshInstall;
    std::optional<KeptDataFolder> playersData;
    if (options.dataDir.empty()) {
        // The program's data folder keeps the replay, not the throw-away install.
        if (record && replayPath.empty()) replayPath = ReplayRecorder::NewFilePath();
        freshInstall.emplace("scenario");
    } else {
        // Here the folder is switched before the replay path is chosen, so the replay lands beside
        // the save that was played.
        playersData.emplace(options.dataDir);
        if (record && replayPath.empty()) replayPath = ReplayRecorder::NewFilePath();
    }
    // Options and report count chapters from 1, the save from 0: chapter 3 is stored as 2. Zero or
    // less leaves the saved chapter as it is.
    if (options.chapter > 0) SaveData::SetChapter(options.chapter - 1);
    report.chapter = SaveData::Chapter() + 1;
    // The counters and remembered times of a fresh program; a date given on the command line
    // is the program's, not a run's, and stays.
    const std::optional<std::chrono::sys_days> forcedDate = DailyRun::ForcedDate();
    engine::RunResets::ResetAll();
    DailyRun::ForceDate(forcedDate);
    Quorva::SingletonRegistry::ClearDestroyAll();
    // Seeded before the world is built, so draws made during building repeat too.
    engine::Random::Seed(options.seed);
    // The counter is static and not tied to this run, so the report takes the difference.
    const std::int64_t hitsBefore = EnemyController::HitsOnPlayer;

    // The revive offer's answer (the skill choices are answered through their own screens).
    float reviveAnswerAt = -1.0f;
    {
        ScenarioWorld world;
        std::vector<std::string> problems;
        if (!world.Build(
                [&] {
                    ++report.reviveOffers;
                    // The offer is not answered inside its own callback; the loop does it one
                    // second of game time later.
                    reviveAnswerAt = engine::Time::TimeSinceStart() + 1.0f;
                },
                problems)) {
            for (const std::string& p : problems) engine::Log::ErrorHere(engine::LogName::Method, "{0}", p);
            report.ending = "not assembled";
            return report;
        }
        engine::Runtime& runtime = world.GetRuntime();
        // Everything the scripted player does below goes through PlayerActions, so this sees it.
        std::optional<ReplayRecorder> recorder;
        // Made after the build so that the joystick and game manager can be found, and before the
        // first step so that program start is the first recorded frame.
        if (record) {
            recorder.emplace(runtime, replayPath, options.seed, "none", ReplayFile::Session::Scenario);
            report.replayFile = replayPath.string();
        }
        runtime.Step(options.frameSeconds);  // program start

        GameManager* game = GameManager::Instance();
        PlayerManager* player = PlayerManager::Instance();
        EnemyCreator* spawner = engine::FindObjectOfType<EnemyCreator>();
        engine::GameObject* stickObject = engine::GameObject::Find(FloatingJoystick::kObjectName);
        FloatingJoystick* stick = stickObject ? stickObject->GetComponent<FloatingJoystick>() : nullptr;
        // Everything below uses these four without testing them again.
        if (!game || !player || !spawner || !stick) {
            engine::Log::ErrorHere(engine::LogName::Method,
                                   "the scene lacks the game manager, hero, spawner or joystick");
            report.ending = "not assembled";
            return report;
        }

        // Engine time, kept beside the chapter progress stored in the report, because the length
        // of the fight is measured on the engine clock at both ends.
        float bossArrivedGameTime = 0.0f;
        engine::Ref<engine::Transform> boss;
        // Counting hooks: the pick-up door, the drops (after the item spawner has made the gem),
        // the hero's death.
        auto placeItem = GameServices::CreateItems;
        // Wraps the earlier function, which is captured by value and still does the placing. The
        // percent is cut, not rounded: a progress of 0.259 is noted as 25.
        GameServices::CreateItems = [&, placeItem](std::int32_t slot) {
            report.pickUps.push_back({slot, static_cast<std::int32_t>(game->ChapterProgress() * 100.0f)});
            if (placeItem) placeItem(slot);
        };
        engine::TypeEventSystem::Global().Register<DropsExpEvent>([&](const DropsExpEvent&) {
            ItemsCreator* items = ItemsCreator::Instance();
            // An empty list means that there is no gem to read a type from, so the drop is not
            // counted.
            if (!items || items->ExpList.empty()) return;
            if (const engine::GameObject* gem = items->ExpList.back().get())
                if (const auto* c = gem->GetComponent<ItemsController>())
                    ++report.gemsDropped[static_cast<std::size_t>(c->ItemType) % 4];
        });
        engine::TypeEventSystem::Global().Register<BossCreatedEvent>([&](const BossCreatedEvent& e) {
            // Only the first boss sets the arrival figures and is followed by the player.
            if (report.bossArrivedAt >= 0.0f) return;
            report.bossArrivedAt = game->ChapterProgressSeconds();
            bossArrivedGameTime = engine::Time::TimeSinceStart();
            report.heroHitPointsAtBoss = report.heroLowestInFight = player->HitPoint;
            boss = e.BossPos;
            if (const engine::Transform* t = boss.get())
                if (const auto* controller = t->GameObject()->GetComponent<EnemyController>())
                    report.bossHitPoints = controller->HitPoint;
        });
        // Each death is counted, but only the first one gives the time.
        player->PlayerDie.Add([&] {
            ++report.deaths;
            if (report.diedAt < 0.0f) report.diedAt = game->ChapterProgressSeconds();
        });

        std::optional<DailyRun::Result> bestBefore;
        if (options.daily) {
            const std::chrono::sys_days today = DailyRun::Today();
            report.daily.emplace();
            report.daily->date = DailyRun::DateText(today);
            report.daily->seed = DailyRun::SeedFor(today);
            // A daily run reports the day's seed in place of the one from the options.
            report.seed = report.daily->seed;
            // Read before the run starts, so that afterwards a result of this run can be told from
            // an older one.
            bestBefore = DailyRun::BestOf(today);
            PlayerActions::StartDailyRun();
        } else {
            PlayerActions::StartRun();
        }
        report.heroHitPointsAtStart = player->HitPoint;
        // Gems flying in at the end of a frame are collected when they leave the map while flying.
        std::vector<engine::Ref<engine::GameObject>> flying, flyingNow;
        const float startTime = engine::Time::TimeSinceStart();
        int nextSample = 0;
        while (true) {
            const float t = engine::Time::TimeSinceStart() - startTime;
            // Tested before each step, so the step that ends the run is the last one of the loop.
            if (t >= options.maxSeconds || game->endingMode != EndingMode::Null) break;
            // One full turn takes circleSeconds, which must not be zero. With 8 seconds, t = 2
            // gives a quarter turn and the direction (0, 1).
            const float angle = 6.2831853f * t / options.circleSeconds;
            glm::vec2 direction(std::cos(angle), std::sin(angle));
            // A steering function replaces the circle and also switches off the boss orbit below.
            if (options.steer) direction = options.steer(t);
            // Once the boss is there the player circles it instead, near enough for the
            // skills to reach it and out of reach of its body.
            if (const engine::Transform* b = boss.get(); b && player->player.get() && !options.steer) {
                const glm::vec3 d = b->Position() - player->player->Position();
                const glm::vec2 toBoss(d.x, d.z);
                const float distance = glm::length(toBoss);
                // When hero and boss stand on the same spot there is no direction to divide out,
                // so the plain circle direction stays.
                if (distance > 0.01f) {
                    const glm::vec2 radial = toBoss / distance;
                    const glm::vec2 around(-radial.y, radial.x);
                    // The sideways vector is at a right angle to the one towards the boss, so
                    // their sum is never zero and can be normalized. At distance 7 the pull is 0
                    // and the hero moves straight around; at 9 or more it is 1, half inwards; at 5
                    // or less it is -1, half outwards.
                    direction = glm::normalize(
                        around + radial * std::clamp((distance - kBossOrbit) * 0.5f, -1.0f, 1.0f));
                }
            }
            stick->Stick().SetDirect(direction.x, direction.y);
            // The sample carries its planned second, not the exact time: the first frame at or
            // after 10 s is noted as 10. One sample at most is taken per frame.
            if (t >= static_cast<float>(nextSample)) {
                report.live.push_back({nextSample, static_cast<std::int32_t>(game->LiveEnemyCount())});
                nextSample += 10;
            }
            // Every skill choice at once: the offer's first card, the chest's free reward.
            if (options.answerChoices)
                options.answerChoices();
            else
                PlayerActions::AutopilotAnswer();
            if (reviveAnswerAt >= 0.0f && engine::Time::TimeSinceStart() >= reviveAnswerAt) {
                // Cleared before the answer is given, so that an offer raised by the answer itself
                // would keep its own time.
                reviveAnswerAt = -1.0f;
                PlayerActions::AnswerRevive(options.acceptRevive);
            }
            runtime.Step(options.frameSeconds);
            // Taken after the step, so damage from this frame counts. Once the boss object is gone
            // the value stays as it is.
            if (boss.get()) report.heroLowestInFight = std::min(report.heroLowestInFight, player->HitPoint);

            ItemsCreator* items = ItemsCreator::Instance();
            // Gathers the gems that are active and on their way to the hero after this step, to be
            // compared with those of the step before.
            flyingNow.clear();
            if (items)
                for (const auto& gem : items->ExpList)
                    if (const engine::GameObject* g = gem.get())
                        if (g->ActiveSelf() && g->GetComponent<ItemsController>()->isOnCollectionRange)
                            flyingNow.push_back(gem);
            for (const auto& gem : flying) {
                const engine::GameObject* g = gem.get();
                bool stillFlying = false;
                for (const auto& now : flyingNow) stillFlying = stillFlying || now.get() == g;
                // A gem that was flying a step ago counts as collected if its object is now gone
                // or inactive. One that is still active but no longer flying is not counted.
                if (!stillFlying && (!g || !g->ActiveSelf())) ++report.gemsCollected;
            }
            // This step's gems become the ones to compare with; the old list is cleared on the
            // next pass.
            flying.swap(flyingNow);
        }
        report.seconds = engine::Time::TimeSinceStart() - startTime;
        for (std::size_t i = 0; i < report.created.size(); ++i)
            report.created[i] = spawner->CreatedByTemplate[i];
        report.bosses = spawner->BossesCreated;
        report.mainStreamPeak = spawner->MainStreamPeak;
        report.kills = game->Kills;
        report.level = player->Level;
        report.defeat = game->endingMode == EndingMode::Defeat;
        report.ending = game->endingMode == EndingMode::Defeat    ? "defeat"
                        : game->endingMode == EndingMode::Victory ? "victory"
                                                                  : "time up";
        report.hitsTaken = EnemyController::HitsOnPlayer - hitsBefore;
        // The boss tallies are shared static data, so they are copied into the report now.
        report.bossAttacks = BossTally::released;
        // Filled only while the boss object still exists, and a last blow below zero is reported
        // as 0.
        if (const engine::Transform* t = boss.get())
            if (const auto* controller = t->GameObject()->GetComponent<EnemyController>())
                report.bossHitPointsLeft = std::max(0.0f, controller->HitPoint);
        report.bossDamage = BossTally::damage;
        report.heroHitPointsAtEnd = player->HitPoint;
        report.statistics = RunStatistics::Current();
        if (report.daily) {
            // Read back from the save store, as the hall's button shows it.
            report.daily->best = DailyRun::BestOf(*DailyRun::ParseDate(report.daily->date));
            const auto& best = report.daily->best;
            // Any field that differs from the earlier best marks the result as this run's. If this
            // run exactly equals the old best, it counts as an earlier run.
            report.daily->newBest =
                best && (!bestBefore || best->victory != bestBefore->victory ||
                         best->seconds != bestBefore->seconds || best->kills != bestBefore->kills);
        }
        // A victory after the boss came is taken as its death, so the length runs from its arrival
        // to the end of the loop.
        if (game->endingMode == EndingMode::Victory && report.bossArrivedAt >= 0.0f)
            report.bossKilledAfter = engine::Time::TimeSinceStart() - bossArrivedGameTime;
        // The end screen's continue button: a victory raises the saved chapter.
        if (game->endingMode != EndingMode::Null) {
            PlayerActions::LeaveEndScreen();
            // An action made between frames belongs to the next frame, so without this step the
            // recording would lack the press of the button.
            runtime.Step(options.frameSeconds);
        }
        // Read after the end screen was left, so a chapter raised by a victory shows here, again
        // counted from 1.
        report.chapterAfter = SaveData::Chapter() + 1;
        // The wrapper refers to local variables of this block and must not stay in place after it.
        GameServices::CreateItems = placeItem;
        // The recorder writes the whole session before the world ends.
        recorder.reset();
    }
    // Runs once the world is gone. The data folder guards outlive this and put the earlier folder
    // back as the function returns.
    Quorva::SingletonRegistry::ClearDestroyAll();
    ScreenRegistry::Clear();
    return report;
}
