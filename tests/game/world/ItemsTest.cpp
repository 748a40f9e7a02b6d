// Items: gem drops and colours, the pick-up ranges, flight and collection, the 70.7-unit drop
// into the pool, lazy time, visibility, pick-up placement, and the world's scene assembly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/random/Random.h"
#include "framework/PoolManager.h"
#include "game/core/GameManager.h"
#include "game/data/DataFile.h"
#include "game/data/GetData.h"
#include "game/player/PlayerManager.h"
#include "game/scene/WorldScene.h"
#include "game/world/ItemsController.h"
#include "game/world/ItemsCreator.h"
#include "game/world/WorldEvents.h"
#include "tests/game/core/GameCoreFixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A complete set of values that passes WorldScene::Check, so the item tests do not depend on the
// shipped numbers. The last test but one breaks copies of it on purpose.
WorldScene::Values TestValues() {
    WorldScene::Values v;
    for (int i = 0; i < 5; ++i) v.TileDesigns.push_back({"TestPlane" + std::to_string(i), i});
    v.CameraHome = {0, 15, -11.43f};
    const char* gems[] = {"ExpGreen", "ExpBlue", "ExpYellow", "ExpRed"};
    for (int i = 0; i < 4; ++i) v.Gems.push_back({gems[i], i, 4.0f});
    const char* pickUps[] = {"Bomb", "Coin", "Heart", "Magnet", "Chest"};
    // The pick-ups continue the item types after the four gems, from 4 for the bomb to 8 for the
    // chest. The chest has range 0, so only a collision can collect it.
    for (int i = 0; i < 5; ++i) v.PickUps.push_back({pickUps[i], 4 + i, i == 4 ? 0.0f : 4.0f});
    return v;
}

class ItemsTest : public core_test::GameCoreTest {
  protected:
    ItemsTest() {
        // A fixed seed makes the colours and placements drawn in a test the same on every run.
        engine::Random::Seed(7);
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        hero = engine::GameObject::Create("Hero");
        hero->SetTag("Player");
        players = hero->AddComponent<PlayerManager>();
        players->player = hero->Transform();
        players->ThePlayeroon = std::make_shared<Playeroon>();
        camera = engine::GameObject::Create("Main Camera");
        camera->Transform()->SetPosition({0, 15, -11.43f});
        std::vector<std::string> problems;
        WorldScene::Check(TestValues(), problems);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        WorldScene::Build(TestValues(), camera);
        runtime.Step(kFrame);  // program start of the game manager, Start of everything
        creator = ItemsCreator::Instance();
        // A view of the ground: 16 wide far off, 10 near, from 5 behind to 15 ahead of the hero.
        game->LeftUp = {-8, 0, 15};
        game->RightUp = {8, 0, 15};
        game->LeftDown = {-5, 0, -5};
        game->RightDown = {5, 0, -5};
        // Lazy time would freeze the range and visibility checks that most of these tests wait
        // for.
        game->IsLazyTime = false;
    }

    // Puts a gem of a chosen colour at a chosen place without a random draw. The new gem is read
    // from the back of ExpList, so this relies on the spawner appending it, also when the object
    // comes out of the pool.
    ItemsController* Gem(glm::vec3 at, int colour = 0) {
        creator->_point = at;
        creator->ExpListAddInstantiat(colour);
        return creator->ExpList.back()->GetComponent<ItemsController>();
    }
    // Frames until the next checking frame has run.
    void ToCheckingFrame() {
        // Steps at least once, so a call made right on a checking frame runs on to the next one,
        // and positions set just before are seen by that check.
        do runtime.Step(kFrame);
        while (engine::Time::FrameCount() % ItemsController::kCheckEveryFrames != 0);
    }

    GameManager* game = nullptr;
    engine::GameObject* hero = nullptr;
    PlayerManager* players = nullptr;
    engine::GameObject* camera = nullptr;
    ItemsCreator* creator = nullptr;
};

TEST(GemColour, CumulativeThresholds) {
    struct Case {
        float x, r1, r2, r3;
        int colour;
    };
    // The colour equals the number of thresholds at or below x: 0.85 reaches 0.6 and 0.85 and
    // gives 2. A draw equal to a threshold belongs to the higher colour, and equal thresholds
    // leave no room for the colours between them, so 0.5 in 0.5/0.5/0.5 goes straight to 3.
    const Case cases[] = {
        {0.59f, 0.6f, 0.85f, 0.97f, 0}, {0.6f, 0.6f, 0.85f, 0.97f, 1},  {0.84f, 0.6f, 0.85f, 0.97f, 1},
        {0.85f, 0.6f, 0.85f, 0.97f, 2}, {0.97f, 0.6f, 0.85f, 0.97f, 3}, {0.0f, 0.0f, 0.0f, 0.0f, 3},
        {0.49f, 0.5f, 0.5f, 0.5f, 0},   {0.5f, 0.5f, 0.5f, 0.5f, 3},    {0.99f, 1.0f, 1.0f, 1.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemsCreator::GemColour(c.x, c.r1, c.r2, c.r3), c.colour)
            << c.x << " in " << c.r1 << "/" << c.r2 << "/" << c.r3;
}

TEST_F(ItemsTest, EachDropLeavesOneGemAndARowOfEqualThresholdsNeverGivesBlueOrYellow) {
    int counts[4] = {};
    for (int i = 0; i < 400; ++i) {
        creator->CreateExp({1, 0, 2}, 0.5f, 0.5f, 0.5f);
        // No frame runs inside the loop, so no gem is collected meanwhile, and the list must grow
        // by exactly one per drop.
        ASSERT_EQ(creator->ExpList.size(), static_cast<std::size_t>(i + 1));
        counts[static_cast<int>(creator->ExpList.back()->GetComponent<ItemsController>()->ItemType)]++;
    }
    // About 200 of each are expected from 400 even draws; 150 leaves wide room for chance.
    EXPECT_GT(counts[0], 150);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 0);
    EXPECT_GT(counts[3], 150);

    // The event path: one gem at the enemy's position, under the spawner, tagged as a gem.
    creator->OnResetGame();
    runtime.Step(kFrame);
    engine::TypeEventSystem::Global().Send(DropsExpEvent{{3, 0, -4}, 2});
    ASSERT_EQ(creator->ExpList.size(), 1u);
    engine::GameObject* gem = creator->ExpList[0].get();
    EXPECT_EQ(gem->Transform()->Position(), glm::vec3(3, 0, -4));
    EXPECT_EQ(gem->Transform()->Parent(), creator->Transform());
    EXPECT_TRUE(gem->CompareTag("Exps"));
    // An enemy kind without a drop row drops nothing.
    engine::TypeEventSystem::Global().Send(DropsExpEvent{{0, 0, 0}, 99});
    EXPECT_EQ(creator->ExpList.size(), 1u);
}

TEST_F(ItemsTest, PickUpRangesAreSquaredAndScaledByTheHerosCollectRange) {
    players->ThePlayeroon->CollectRange = 0.5f;
    ItemsController* gem = Gem({0, 0, 0});
    creator->CreateItems(1);  // slot 1: coins
    creator->CreateItems(2);  // slot 2: hearts
    auto* coin = creator->ItemsList[0]->GetComponent<ItemsController>();
    auto* heart = creator->ItemsList[1]->GetComponent<ItemsController>();
    // These are squared distances: 6.0 means a radius of about 2.45 units, not 6.
    EXPECT_FLOAT_EQ(gem->GetCollectionRange(), 6.0f);    // (0.5 + 1) x 4
    EXPECT_FLOAT_EQ(coin->GetCollectionRange(), 5.5f);   // (0.75 x 0.5 + 1) x 4
    EXPECT_FLOAT_EQ(heart->GetCollectionRange(), 4.0f);  // unchanged

    // Just inside sqrt(6) the gem is kicked at the next checking frame; just outside it rests.
    gem->Transform()->SetPosition({std::sqrt(6.0f) - 0.01f, 0, 0});
    ItemsController* outside = Gem({0, 0, std::sqrt(6.0f) + 0.01f});
    // At about 2.355 units the coin is outside its own radius of 2.345 but inside the gem's 2.449,
    // so it would be kicked if the gem's range were used for it.
    coin->Transform()->SetPosition({-(std::sqrt(5.5f) + 0.01f), 0, 0});
    ToCheckingFrame();
    EXPECT_TRUE(gem->isOnCollectionRange);
    EXPECT_FALSE(outside->isOnCollectionRange);
    EXPECT_FALSE(coin->isOnCollectionRange);
}

TEST_F(ItemsTest, KickedGemFliesInIsCollectedOnceAndGoesBackToThePool) {
    ItemsController* gem = Gem({1.5f, 0, 0}, 0);
    engine::GameObject* gemObject = gem->GameObject();
    ToCheckingFrame();
    ASSERT_TRUE(gem->isOnCollectionRange);
    // The checking frame only marks the gem; the kick shows in its velocity after one more frame.
    runtime.Step(kFrame);
    EXPECT_GT(gem->velocity.x, 0.0f);  // kicked up and away first
    EXPECT_GT(gem->velocity.y, 0.0f);

    const std::int32_t expBefore = players->Exp;
    // At most four seconds of frames; the loop ends early when the collected gem is switched off.
    for (int i = 0; i < 240 && gemObject->ActiveSelf(); ++i) runtime.Step(kFrame);
    EXPECT_FALSE(gemObject->ActiveSelf());
    EXPECT_EQ(players->Exp - expBefore, 10);  // one green gem, once
    EXPECT_TRUE(creator->ExpList.empty());
    EXPECT_EQ(Quorva::PoolManager::Instance()->Count(ItemsController::PoolSign(ItemsType::ExpGreen)), 1u);

    // The next green gem is that object again, at rest and checking.
    ItemsController* again = Gem({0, 0, 30}, 0);
    // The pool returns the same object with the same component, so whatever the last flight left
    // behind must have been cleared. A range flag still set would send this gem flying from 30
    // units away.
    EXPECT_EQ(again, gem);
    EXPECT_TRUE(gemObject->ActiveSelf());
    EXPECT_TRUE(again->Enabled());
    EXPECT_FALSE(again->isOnCollectionRange);
    EXPECT_FALSE(again->isForceOnRnage);
    EXPECT_EQ(again->velocity, glm::vec3(0.0f));
    EXPECT_EQ(gemObject->Transform()->Position(), glm::vec3(0, 0, 30));
}

TEST_F(ItemsTest, FarGemsAreDroppedIntoThePoolAndPickUpsDestroyed) {
    ItemsController* far = Gem({50, 0, 50.1f});   // 70.78 units away
    // The limit lies at 50² + 50² = 5000, the square of about 70.71. The far gem gives 2500 +
    // 2510.01, just over it, and this one 2500 + 2490.01, just under.
    ItemsController* near = Gem({50, 0, 49.9f});  // 70.64
    creator->CreateItems(2);
    // Held as a reference of its own, because the list lets go of the heart in the checking frame,
    // while its destruction is checked a frame later.
    engine::Ref<engine::GameObject> heart = creator->ItemsList[0];
    heart->Transform()->SetPosition({-71, 0, 0});
    ToCheckingFrame();
    // A gem that is too far away is switched off and kept for reuse, unlike the pick-up, which is
    // destroyed.
    EXPECT_FALSE(far->GameObject()->ActiveSelf());
    EXPECT_TRUE(near->GameObject()->ActiveSelf());
    ASSERT_EQ(creator->ExpList.size(), 1u);
    EXPECT_EQ(creator->ExpList[0].get(), near->GameObject());
    EXPECT_TRUE(creator->ItemsList.empty());
    runtime.Step(kFrame);
    EXPECT_FALSE(heart);
}

TEST_F(ItemsTest, LazyTimeFreezesChecksButFlyingItemsAreStillCollected) {
    ItemsController* flying = Gem({1, 0, 0});
    ToCheckingFrame();
    // The flight must have begun before lazy time starts, as no check would start it afterwards.
    ASSERT_TRUE(flying->isOnCollectionRange);

    game->IsLazyTime = true;
    // One unit from the hero and well in range, so only the frozen checks can keep it at rest.
    ItemsController* resting = Gem({0, 0, 1});
    ItemsController* offScreen = Gem({0, 0, 40});
    for (int i = 0; i < 10; ++i) ToCheckingFrame();
    EXPECT_FALSE(resting->isOnCollectionRange);
    EXPECT_TRUE(offScreen->isVisable);  // not re-checked
    EXPECT_FALSE(flying->GameObject()->ActiveSelf());
    // Only the flying gem has been counted; the resting one is still on the ground.
    EXPECT_EQ(players->Exp, 10);

    game->IsLazyTime = false;
    // A single checking frame after lazy time makes up for both the range and the visibility
    // check.
    ToCheckingFrame();
    EXPECT_TRUE(resting->isOnCollectionRange);
    EXPECT_FALSE(offScreen->isVisable);
}

TEST_F(ItemsTest, ModelsOffScreenAreHiddenAndShownAgainInView) {
    // Beyond the far edge of the view at z = 15, and too far from the hero to be picked up.
    ItemsController* gem = Gem({0, 0, 30});
    ToCheckingFrame();
    EXPECT_FALSE(gem->isVisable);
    // Only the model is switched off. The gem itself goes on checking, which is how it can show
    // the model again.
    EXPECT_FALSE(gem->ItemsModel->ActiveSelf());
    // The view's half-width grows from 5 at z = -5 to 8 at z = 15, so at z = 10 it is 5 + 3 x
    // 15/20 = 7.25. The gem at 6.6 is inside that, but a box as wide as the near edge would hide
    // it.
    gem->Transform()->SetPosition({6.6f, 0, 10});  // inside the slanted side, 0.5 margin
    ToCheckingFrame();
    EXPECT_TRUE(gem->isVisable);
    EXPECT_TRUE(gem->ItemsModel->ActiveSelf());
    // The model belongs to the copy, not to the template.
    EXPECT_EQ(gem->ItemsModel->Transform()->Parent(), gem->Transform());
}

TEST_F(ItemsTest, AMagnetCallsGemsFromAnyDistance) {
    ItemsController* gem = Gem({0, 0, 30});
    ToCheckingFrame();
    ASSERT_FALSE(gem->isVisable);
    players->Collect(ItemsType::Magnet);
    // Collecting the magnet marks the gem at once; the next checking frame turns the mark into a
    // flight, however far away the gem is and even with its model hidden.
    EXPECT_TRUE(gem->isForceOnRnage);
    ToCheckingFrame();
    EXPECT_TRUE(gem->isOnCollectionRange);
    for (int i = 0; i < 600 && gem->GameObject()->ActiveSelf(); ++i) runtime.Step(kFrame);
    EXPECT_FALSE(gem->GameObject()->ActiveSelf());
    EXPECT_EQ(players->Exp, 10);
}

TEST_F(ItemsTest, PickUpsGoOnTheEllipseApartFromOthersWithinThirtyThreeDraws) {
    // An empty map takes the first draw.
    engine::Random::Seed(11);
    const float first = engine::Random::Value();
    // Seeding again rewinds the sequence, so the spawner draws the very number just read.
    engine::Random::Seed(11);
    creator->CreateItems(0);
    ASSERT_EQ(creator->ItemsList.size(), 1u);
    const glm::vec3 p = creator->ItemsList[0]->Transform()->Position();
    // One draw gives the angle, draw x 6.283, on an ellipse around the hero at the origin,
    // reaching 7 units along x and 12 along z.
    EXPECT_NEAR(p.x, 7.0f * std::cos(first * 6.283f), 1e-4f);
    EXPECT_NEAR(p.z, 12.0f * std::sin(first * 6.283f), 1e-4f);
    EXPECT_TRUE(creator->ItemsList[0]->CompareTag("Items"));

    // Pick-ups every 1.5 units along the whole ellipse: no point is 2 units clear, so the 33rd
    // draw is taken as it is.
    for (int k = 0; k < 42; ++k) {
        // Neighbours are at most about 12 x 6.283 / 42 = 1.8 units apart, so every point of the
        // ellipse has a pick-up within about 0.9 units.
        const float t = 6.283f * static_cast<float>(k) / 42.0f;
        creator->CreateItems(1);
        // The spawner's own choice of place is overwritten. The draws it used do not matter, since
        // the generator is seeded again below.
        creator->ItemsList.back()->Transform()->SetPosition({7 * std::cos(t), 0, 12 * std::sin(t)});
    }
    engine::Random::Seed(5);
    // 33 draws for the tries, indices 0 to 32, and one more to show where the sequence stands
    // afterwards.
    float draws[34];
    for (float& d : draws) d = engine::Random::Value();
    engine::Random::Seed(5);
    creator->CreateItems(3);
    const glm::vec3 placed = creator->ItemsList.back()->Transform()->Position();
    EXPECT_NEAR(placed.x, 7.0f * std::cos(draws[32] * 6.283f), 1e-4f);
    EXPECT_NEAR(placed.z, 12.0f * std::sin(draws[32] * 6.283f), 1e-4f);
    EXPECT_EQ(engine::Random::Value(), draws[33]);  // exactly 33 draws were used
}

TEST_F(ItemsTest, ReturnToTheHallClearsTheMapAndTheSlotsReachTheSpawner) {
    Gem({1, 0, 20});
    Gem({2, 0, 20});
    GameServices::CreateItems(4);  // the game manager's door: slot 4, the chest
    ASSERT_EQ(creator->ItemsList.size(), 1u);
    EXPECT_EQ(creator->ItemsList[0]->GetComponent<ItemsController>()->ItemType, ItemsType::Chest);
    // The references are copied because the reset empties both lists, and the objects themselves
    // are to be checked afterwards.
    std::vector<engine::Ref<engine::GameObject>> all = creator->ExpList;
    all.push_back(creator->ItemsList[0]);
    game->GameRetryButtonDown();
    EXPECT_TRUE(creator->ExpList.empty());
    EXPECT_TRUE(creator->ItemsList.empty());
    runtime.Step(kFrame);
    // The reset destroys the gems too; it does not put them into the pool as collecting or
    // dropping them does.
    for (auto& item : all) EXPECT_FALSE(item);
}

TEST_F(ItemsTest, TheHeroBumpingIntoAChestOpensTheRewardOnceAndTheChestLeaves) {
    // Must outlive the steps below: the chest is opened by a contact, and the other tests here run
    // without a physics system.
    engine::PhysicsSystem physics(runtime);
    Screen("ChestSkillPanel");
    auto* body = hero->AddComponent<engine::Rigidbody>();
    // With gravity the hero would fall during the 30 waiting frames and pass below the chest.
    body->SetUseGravity(false);
    hero->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    GameServices::CreateItems(4);
    ASSERT_EQ(creator->ItemsList.size(), 1u);
    engine::Ref<engine::GameObject> chest = creator->ItemsList[0];
    chest->Transform()->SetPosition({3, 0, 0});
    for (int i = 0; i < 30; ++i) runtime.Step(kFrame);
    EXPECT_TRUE(chest);  // nothing touched it, and no range pulls a chest in
    EXPECT_TRUE(screenCalls.empty());

    body->SetVelocity({4, 0, 0});
    // At 4 units a second the 3 units to the chest take at most 45 frames, so 60 are enough; the
    // loop stops as soon as the chest is gone.
    for (int i = 0; i < 60 && chest; ++i) runtime.Step(kFrame);
    EXPECT_FALSE(chest);
    // A single entry in the list shows that the contact opened the panel once and not again in
    // later frames.
    EXPECT_EQ(screenCalls, std::vector<std::string>{"open ChestSkillPanel 0"});
    EXPECT_TRUE(creator->ItemsList.empty());
}

TEST(WorldSceneValues, ShippedSectionLoadsAndBrokenValuesAreNamed) {
    std::vector<std::string> problems;
    EXPECT_TRUE(WorldScene::LoadValues(problems).has_value());
    EXPECT_TRUE(problems.empty());

    WorldScene::Values broken = TestValues();
    broken.TileDesigns.pop_back();
    broken.PickUps[4].ItemType = 2;
    broken.CameraHome = {1, 2};
    // Check adds to the list and goes on after a problem, so one call names all three: a missing
    // tile design, a chest row with a gem's type, and a position with two numbers.
    WorldScene::Check(broken, problems);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("Scene.json: world.TileDesigns"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("CameraHome"), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("PickUps[4]: ItemType 2"), std::string::npos) << problems[2];
}

// A value of the wrong kind in the file refuses the section, naming file, section, row and member.
TEST(WorldSceneValues, WrongKindInTheFileIsRefusedWithItsPath) {
    std::vector<std::string> problems;
    auto file = DataFile::Load(WorldScene::kFileName, problems);
    ASSERT_TRUE(file.has_value());
    (*file)["world"]["PickUps"][2]["CollectRange"] = "far";
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("globbit-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(folder / WorldScene::kFileName) << file->dump();
    DataFile::SetFolder(folder);
    const bool loaded = WorldScene::LoadValues(problems).has_value();
    // The folder setting outlives this test, so it is put back before the first expectation; the
    // result is kept in a bool so that nothing has to be checked before then.
    DataFile::SetFolder({});
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(loaded);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0], "Scene.json: world.PickUps[2].CollectRange must be a number, found a string");
}

}  // namespace
