// The endless horde on the real scene: a won run goes on from the victory screen with its skills,
// the stream's cap rises past the chapter's 200, and the run ends at death as a defeat that still
// counts the chapter as won.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/random/Random.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIKit.h"
#include "game/core/GameManager.h"
#include "game/core/RunStatistics.h"
#include "game/core/SaveData.h"
#include "game/data/DataFile.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyCreator.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/PlayerManager.h"
#include "game/scene/EnemyScene.h"
#include "game/scene/GameScene.h"
#include "game/skills/SkillManager.h"
#include "tests/game/core/GameCoreFixture.h"
#include "ui/DefeatPanel.h"
#include "ui/SkillChoiceAutopilot.h"
#include "ui/VictoryPanel.h"

namespace core_test {
namespace {

class EndlessHordeTest : public GameCoreTest {
  protected:
    // The whole game scene from the shipped values, and its first frame.
    void BuildScene(GameScene& scene) {
        std::vector<std::string> problems;
        ASSERT_TRUE(scene.LoadValues(problems)) << problems.front();
        scene.Build({});
        runtime.Step(1.0f / 60.0f);
    }
    // Frames with the skill offers answered and the stick held (which keeps the clock going).
    // The stick turns back every 5 s, as a player does, so the hero runs back through the
    // crowd behind it; the frame count runs on across calls.
    void Frames(int n) {
        engine::GameObject* stick = engine::GameObject::Find(FloatingJoystick::kObjectName);
        for (int i = 0; i < n; ++i, ++_frame) {
            SkillChoiceAutopilot::Answer();
            if (stick)
                stick->GetComponent<FloatingJoystick>()->Stick().SetDirect(_frame % 600 < 300 ? 1.0f : -1.0f,
                                                                           0.3f);
            runtime.Step(1.0f / 60.0f);
        }
    }
    static int LiveSkills() {
        const SkillManager* skills = SkillManager::Instance();
        if (!skills) return 0;
        return static_cast<int>(std::count_if(skills->SkillsInEffect.begin(), skills->SkillsInEffect.end(),
                                              [](const auto& s) { return s.get() != nullptr; }));
    }
    // The live enemies sunk deeper than a third of the sum of their radii into another (a share
    // of all of them), the deepest overlap of an enemy into the hero's body (likewise over the
    // radii), the most enemies within 0.3 of one enemy's centre (itself counted: a heap), and
    // whether some enemy has the hero in reach. Enemies a black hole holds are left out: the
    // hole keeps its catch on its own point, out of the crowd.
    struct Crowding {
        float enemies = 0.0f, hero = 0.0f;
        std::size_t heap = 0;
        bool heroInReach = false;
    };
    static Crowding Crowd(const GameManager& game, const engine::Transform& hero) {
        Crowding out;
        const auto* heroBody = hero.GameObject()->GetComponent<engine::CapsuleCollider>();
        const float heroRadius = heroBody ? heroBody->Radius() : 0.5f;
        std::vector<std::pair<glm::vec3, float>> circles;
        for (const auto& ref : game.AllEnenmyList) {
            const engine::GameObject* enemy = ref.get();
            const auto* body = enemy ? enemy->GetComponent<engine::CapsuleCollider>() : nullptr;
            const auto* c = enemy ? enemy->GetComponent<EnemyController>() : nullptr;
            if (!body || !enemy->ActiveInHierarchy() || (c && c->isAttract)) continue;
            circles.push_back({enemy->Transform()->Position(), body->Radius()});
            if (c) out.heroInReach |= c->isOnAttackRange;
        }
        auto depth = [](glm::vec3 a, float ra, glm::vec3 b, float rb) {
            return (ra + rb - std::hypot(a.x - b.x, a.z - b.z)) / (ra + rb);
        };
        std::size_t deep = 0;
        std::vector<std::size_t> near(circles.size(), 1);
        for (std::size_t i = 0; i < circles.size(); ++i) {
            out.hero =
                std::max(out.hero, depth(circles[i].first, circles[i].second, hero.Position(), heroRadius));
            for (std::size_t j = i + 1; j < circles.size(); ++j) {
                const glm::vec3 a = circles[i].first, b = circles[j].first;
                deep += depth(a, circles[i].second, b, circles[j].second) > 1.0f / 3;
                if (std::hypot(a.x - b.x, a.z - b.z) < 0.3f) {
                    ++near[i];
                    ++near[j];
                }
            }
            out.heap = std::max(out.heap, near[i]);
        }
        if (!circles.empty()) out.enemies = static_cast<float>(deep) / static_cast<float>(circles.size());
        return out;
    }
    engine::PhysicsSystem physics{runtime};
    int _frame = 0;
};

TEST_F(EndlessHordeTest, TheCapStartsAtTheStreamsAndGrowsByHalfAStepToItsLimit) {
    EnemyCreator spawner;
    const struct {
        std::int32_t step, limit, cap;
    } cases[] = {{0, 10000, 200},    {1, 10000, 300},    {2, 10000, 450},      {9, 10000, 7688},
                 {10, 10000, 10000}, {40, 10000, 10000}, {40, 100000, 100000}, {3, 100, 200}};
    for (const auto& c : cases) {
        spawner.EndlessCapLimit = c.limit;
        EXPECT_EQ(spawner.EndlessCapAt(c.step), c.cap) << "step " << c.step << ", limit " << c.limit;
    }
}

// The horde's figures are data: the shipped ones are the game's defaults, the spawner the scene
// builds takes what the file says, a file without them plays as before, and broken ones refuse
// the file naming their path.
TEST_F(EndlessHordeTest, TheFiguresComeFromTheSceneFileAndBrokenOnesAreNamed) {
    std::vector<std::string> problems;
    std::optional<EnemyScene::Values> shipped = EnemyScene::LoadValues(problems);
    ASSERT_TRUE(shipped) << problems.front();
    const EndlessHordeFigures defaults;
    EXPECT_EQ(shipped->Endless.Tick, defaults.Tick);
    EXPECT_EQ(shipped->Endless.StepSeconds, defaults.StepSeconds);
    EXPECT_EQ(shipped->Endless.CapGrowth, defaults.CapGrowth);
    EXPECT_EQ(shipped->Endless.StrengthStep, defaults.StrengthStep);
    EXPECT_EQ(shipped->Endless.CapLimit, defaults.CapLimit);

    EnemyScene::Values tuned = *shipped;
    tuned.Endless = {0.5f, 5.0f, 2.0f, 0.5f, 1000};
    EnemyCreator* spawner = EnemyScene::Build(tuned);
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->Endless.StepSeconds, 5.0f);
    EXPECT_EQ(spawner->EndlessCapLimit, 1000);
    EXPECT_EQ(spawner->EndlessCapAt(1), 400);
    EXPECT_EQ(spawner->EndlessCapAt(3), 1000);
    spawner->EndlessCap = 400;
    spawner->EndlessStep = 2;
    EXPECT_FLOAT_EQ(spawner->EndlessStrength(), 2.0f);

    EnemyScene::Values broken = *shipped;
    broken.Endless = {0.0f, 20.0f, 0.5f, -1.0f, 10};
    EnemyScene::Check(broken, problems);
    const std::vector<std::string> expected = {
        "Scene.json: enemies.Endless.Tick: must be above 0",
        "Scene.json: enemies.Endless.CapGrowth: must be 1 or more (the cap never shrinks)",
        "Scene.json: enemies.Endless.StrengthStep: must be 0 or more",
        "Scene.json: enemies.Endless.CapLimit: must be at least the main stream's 200"};
    EXPECT_EQ(problems, expected);

    // In the file: left out plays as before; a figure of the wrong kind is refused by its path.
    const struct {
        const char* name;
        nlohmann::json endless;  // null: no "Endless" record
        const char* problem;     // "" none
    } cases[] = {{"left out", nullptr, ""},
                 {"a word for a number",
                  {{"Tick", "fast"}},
                  "Scene.json: enemies.Endless.Tick must be a number, found a string"}};
    for (const auto& c : cases) {
        problems.clear();
        auto file = DataFile::Load(EnemyScene::kFileName, problems);
        ASSERT_TRUE(file.has_value());
        if (c.endless.is_null())
            (*file)["enemies"].erase("Endless");
        else
            (*file)["enemies"]["Endless"] = c.endless;
        const auto folder =
            std::filesystem::temp_directory_path() / ("globbit-endless-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / EnemyScene::kFileName) << file->dump();
        DataFile::SetFolder(folder);
        const std::optional<EnemyScene::Values> read = EnemyScene::LoadValues(problems);
        DataFile::SetFolder({});
        std::filesystem::remove_all(folder);
        if (std::string(c.problem).empty()) {
            ASSERT_TRUE(read) << c.name << ": " << problems.front();
            EXPECT_EQ(read->Endless.CapLimit, defaults.CapLimit) << c.name;
            EXPECT_EQ(read->Endless.Tick, defaults.Tick) << c.name;
        } else {
            EXPECT_FALSE(read) << c.name;
            ASSERT_FALSE(problems.empty()) << c.name;
            EXPECT_EQ(problems[0], c.problem) << c.name;
        }
    }
}

// The won run's horde on a few seeds: each draws other skills and other streams.
class HordeSeedTest : public EndlessHordeTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(HordeSeedTest, AWonRunGoesOnWithItsSkillsTheCapRisesAndDeathEndsItAsAWin) {
    engine::Random::Seed(GetParam());
    GameScene scene;
    ASSERT_NO_FATAL_FAILURE(BuildScene(scene));
    GameManager* game = GameManager::Instance();
    PlayerManager* player = PlayerManager::Instance();
    EnemyCreator* spawner = engine::FindObjectOfType<EnemyCreator>();
    ASSERT_TRUE(game && player && spawner);
    EXPECT_FALSE(game->ContinueEndless()) << "only a victory can go on";

    game->OnStartButtonDown();
    Frames(180);
    ASSERT_GE(LiveSkills(), 1);
    const int skillsAtWin = LiveSkills();
    game->Kills = 400;
    game->SetChapterProgressSeconds(598.0f);
    game->GameOver(EndingMode::Victory);
    Frames(2);
    EXPECT_EQ(LiveSkills(), skillsAtWin) << "the victory holds the run's skills";
    EXPECT_TRUE(game->AllEnenmyList.empty());

    auto* victory = engine::UIKit::GetPanel<VictoryPanel>();
    ASSERT_NE(victory, nullptr);
    const std::int32_t coinsBefore = SaveData::Coin();
    engine::GameObject* endless = victory->FindObject("EndlessButton");
    ASSERT_TRUE(endless && engine::UIInput::TapObject(endless));
    EXPECT_GT(SaveData::Coin(), coinsBefore) << "the victory's reward is paid as the horde begins";
    EXPECT_TRUE(game->IsEndless());
    EXPECT_EQ(game->endingMode, EndingMode::Null);
    EXPECT_FALSE(engine::UIKit::IsOpen<VictoryPanel>());

    // The horde's crowd rule: its enemies meet each other through the world's crowd layer.
    ASSERT_FALSE(spawner->Enemy.empty());
    EXPECT_TRUE(spawner->HordeCrowdRuleOn());
    EXPECT_EQ(engine::Physics::CrowdLayer(), spawner->Enemy.front()->Layer());

    // 45 s of horde with the hero unhurt: two steps, and more enemies than the chapter ever holds.
    // Under the crowd rule the enemies stay (nearly) out of each other and out of the hero's
    // body, heap up nowhere (not even as the hero runs back through them), and still reach the
    // hero to strike. The share of sunk enemies is the mean of one look a second: a single look
    // can fall on the moment a skill lets a pile go. The crowd has the hero in reach for a few
    // frames at a time: any frame counts.
    player->NotBeDamage = true;
    std::size_t most = 0;
    const std::int32_t killsAtStart = game->Kills;
    Crowding worst;
    float sunkSum = 0.0f;
    int looks = 0;
    for (int i = 0; i < 45 * 60; ++i) {
        Frames(1);
        most = std::max(most, game->LiveEnemyCount());
        for (const auto& ref : game->AllEnenmyList)
            if (const engine::GameObject* enemy = ref.get())
                if (const auto* c = enemy->GetComponent<EnemyController>())
                    worst.heroInReach |= enemy->ActiveInHierarchy() && c->isOnAttackRange;
        if (i % 60 == 59) {
            const Crowding now = Crowd(*game, *player->player.get());
            sunkSum += now.enemies;
            ++looks;
            worst.enemies = std::max(worst.enemies, now.enemies);
            worst.hero = std::max(worst.hero, now.hero);
            worst.heap = std::max(worst.heap, now.heap);
        }
    }
    EXPECT_LT(sunkSum / static_cast<float>(looks), 0.05f)
        << "enemies sunk into each other (the worst look " << worst.enemies << ")";
    EXPECT_LT(worst.enemies, 0.25f) << "the worst look";
    EXPECT_LE(worst.heap, 4u) << "enemies heaped on one point";
    EXPECT_LT(worst.hero, 0.25f) << "the hero's body is still blocked by the crowd";
    EXPECT_TRUE(worst.heroInReach) << "enemies still reach the hero";
    EXPECT_EQ(spawner->EndlessStep, 2);
    EXPECT_EQ(spawner->EndlessCap, 450);
    EXPECT_GT(most, static_cast<std::size_t>(EnemyCreator::kMainStreamCap));
    EXPECT_GT(game->Kills, killsAtStart) << "the held skills fire again";
    EXPECT_GT(game->ChapterProgressSeconds(), 600.0f) << "the run clock goes past the chapter";

    // Death, with the revive spent: a defeat, paid for the horde's kills only.
    player->NotBeDamage = false;
    player->CanResurrect = false;
    player->HP(-1.0e9f);
    Frames(2);
    EXPECT_EQ(game->endingMode, EndingMode::Defeat);
    auto* defeat = engine::UIKit::GetPanel<DefeatPanel>();
    ASSERT_NE(defeat, nullptr);
    EXPECT_TRUE(engine::UIKit::IsOpen<DefeatPanel>());
    EXPECT_EQ(defeat->Coin(), (game->Kills - 400) / 20);
    EXPECT_EQ(LiveSkills(), 0);
    EXPECT_FALSE(spawner->HordeCrowdRuleOn()) << "the crowd rule ends with the run";
    EXPECT_EQ(engine::Physics::CrowdLayer(), -1);

    ASSERT_EQ(SaveData::Chapter(), 0);
    defeat->OnContinueButtonDown();
    Frames(1);
    EXPECT_EQ(SaveData::Chapter(), 1) << "the horde began with a win";
    EXPECT_FALSE(game->IsEndless());
}

// The start seed; 2, 3, 6 and 9 heaped up (or sank into the hero) while a pooled enemy's shape
// could stay off its body and a black hole kept its dead on the held layer.
INSTANTIATE_TEST_SUITE_P(Seeds, HordeSeedTest,
                         ::testing::Values(engine::Random::kStartSeed, std::uint64_t{2}, std::uint64_t{3},
                                           std::uint64_t{6}, std::uint64_t{9}),
                         [](const ::testing::TestParamInfo<std::uint64_t>& seed) {
                             return "Seed" + std::to_string(seed.param);
                         });

// The emitters that aim at the enemies on screen (the meteorite, the lightning kinds, the
// comet) ask for that list once, when they start. The run's end hides the screen volume that
// fills it, so the horde must show it again, or a held one never fires in the horde.
class HeldScreenSkillTest : public EndlessHordeTest, public ::testing::WithParamInterface<SkillsType> {};

TEST_P(HeldScreenSkillTest, AHeldSkillThatAimsAtTheScreensEnemiesFiresAgainInTheHorde) {
    GameScene scene;
    ASSERT_NO_FATAL_FAILURE(BuildScene(scene));
    GameManager* game = GameManager::Instance();
    PlayerManager* player = PlayerManager::Instance();
    ASSERT_TRUE(game && player && SkillManager::Instance());
    SkillManager::Instance()->SETSKILL =
        ToInt(GetParam());  // every offer's first card: the autopilot takes it
    game->OnStartButtonDown();
    Frames(180);
    ASSERT_EQ(LiveSkills(), 1);
    game->Kills = 400;
    game->SetChapterProgressSeconds(598.0f);
    game->GameOver(EndingMode::Victory);
    Frames(2);
    auto* victory = engine::UIKit::GetPanel<VictoryPanel>();
    ASSERT_NE(victory, nullptr);
    engine::GameObject* endless = victory->FindObject("EndlessButton");
    ASSERT_TRUE(endless && engine::UIInput::TapObject(endless));
    // The skill's own damage (a bomb picked up in the horde would count kills too).
    const std::string source = "SkillName" + std::to_string(ToInt(GetParam()));
    auto dealt = [&source] {
        for (const RunStatistics::DealerLine& line : RunStatistics::Current().Dealers())
            if (line.source == source) return line.damage;
        return 0.0;
    };
    const double dealtAtStart = dealt();
    player->NotBeDamage = true;
    Frames(20 * 60);
    EXPECT_EQ(LiveSkills(), 1);
    EXPECT_GT(dealt(), dealtAtStart) << "the held skill fires in the horde";
}

INSTANTIATE_TEST_SUITE_P(ScreenListEmitters, HeldScreenSkillTest,
                         ::testing::Values(SkillsType::Meteorite, SkillsType::Lightning,
                                           SkillsType::Thunderstorm, SkillsType::Comet),
                         [](const ::testing::TestParamInfo<SkillsType>& kind) {
                             return "Type" + std::to_string(ToInt(kind.param));
                         });

TEST_F(EndlessHordeTest, LeavingTheVictoryForTheHallLetsTheHeldSkillsGo) {
    GameScene scene;
    ASSERT_NO_FATAL_FAILURE(BuildScene(scene));
    GameManager* game = GameManager::Instance();
    ASSERT_NE(game, nullptr);
    game->OnStartButtonDown();
    Frames(120);
    ASSERT_GE(LiveSkills(), 1);
    game->GameOver(EndingMode::Victory);
    Frames(1);
    auto* victory = engine::UIKit::GetPanel<VictoryPanel>();
    ASSERT_NE(victory, nullptr);
    victory->OnContinueButtonDown();
    Frames(1);
    EXPECT_EQ(LiveSkills(), 0);
    EXPECT_TRUE(SkillManager::Instance()->GameObject()->ActiveSelf());
    EXPECT_EQ(SaveData::Chapter(), 1);
    EXPECT_FALSE(game->ContinueEndless());
}

}  // namespace
}  // namespace core_test
