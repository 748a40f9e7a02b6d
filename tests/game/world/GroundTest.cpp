// The endless ground (tile block, its mover) and the camera follower.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/world/Axis.h"
#include "game/world/MainCameraController.h"
#include "game/world/PlaneController.h"
#include "game/world/PlaneCteator.h"
#include "game/world/TileLook.h"
#include "game/world/WorldEvents.h"
#include "tests/game/core/GameCoreFixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Each component is compared on its own with a tolerance of 1e-4, so float sums need not match to
// the last bit. A failure is reported at the lines in here, which is why the table test below adds
// a trace naming its row.
void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The constructor makes only the game manager and the hero; the ground comes with MakeGround, so a
// test can choose the chapter first.
class GroundTest : public core_test::GameCoreTest {
  protected:
    GroundTest() {
        manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        hero = engine::GameObject::Create("Hero");
        hero->SetTag("Player");
    }

    // Five designs, each marked with its style.
    void MakeDesigns() {
        // The style equals the index in designs, so a tile's Style tells which design it was
        // copied from.
        for (int i = 0; i < 5; ++i) {
            engine::GameObject* design = runtime.Templates().Create("Plane" + std::to_string(i));
            design->AddComponent<TileLook>(i, 50.0f);
            designs.push_back(design);
        }
    }

    // The tile creator and the mover sit on the same root: the tiles are its children, so one jump
    // of the root carries the whole block. The tests step a frame before they look at the result.
    PlaneCteator* MakeGround() {
        MakeDesigns();
        engine::GameObject* root = engine::GameObject::Create("PlaneRoot");
        auto* creator = root->AddComponent<PlaneCteator>();
        for (auto* d : designs) creator->PlaneList.push_back(d);
        mover = root->AddComponent<PlaneController>();
        mover->player = hero->Transform();
        return creator;
    }

    GameManager* manager = nullptr;
    engine::GameObject* hero = nullptr;
    PlaneController* mover = nullptr;
    std::vector<engine::GameObject*> designs;
};

TEST_F(GroundTest, RootJumpsOneTilePerAxisWhenTheHeroPassesHalfATile) {
    struct Case {
        glm::vec3 hero;
        glm::vec3 root;
    };
    const Case cases[] = {
        {{25, 0, 0}, {0, 0, 0}},   // exactly half a tile: stays
        {{26, 0, 0}, {50, 0, 0}},  // past it: one tile
        {{-26, 0, 0}, {-50, 0, 0}},    {{0, 0, 25.5f}, {0, 0, 50}},
        {{30, 0, -30}, {50, 0, -50}},   // both axes in the same frame
        {{80, 0, -120}, {50, 0, -50}},  // far away: still one step per axis per frame
    };
    MakeGround();
    runtime.Step(kFrame);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero.x << "," << c.hero.z);
        // The distance is measured from the root, so each row must start with the root at the
        // origin; otherwise the jump of the row before would carry over.
        mover->Transform()->SetPosition(glm::vec3(0.0f));
        hero->Transform()->SetPosition(c.hero);
        runtime.Step(kFrame);
        ExpectNear(mover->Transform()->Position(), c.root);
        // disn holds hero minus root as it was before the jump: for the hero at 26 it stays 26,
        // not 26 - 50 = -24. Its y component is the distance along world z.
        EXPECT_FLOAT_EQ(mover->disn.x, c.hero.x);
        EXPECT_FLOAT_EQ(mover->disn.y, c.hero.z);
    }
    // The far hero is caught up with over the following frames.
    runtime.Run(3, kFrame);
    // From root (50, 0, -50) the hero at (80, 0, -120) is 30 and -70 away, so the first frame
    // jumps both axes to (100, 0, -100). What is left is -20 on each axis, under half a tile, so
    // the other two frames must not move the root.
    ExpectNear(mover->Transform()->Position(), {100, 0, -100});
}

TEST_F(GroundTest, FollowsFromStartUntilTheRunEndsAndRestartsAtTheOrigin) {
    MakeGround();
    runtime.Step(kFrame);
    // Cleared first, so the check after the start shows that the handler found nobody, not that it
    // kept the hero.
    mover->player = nullptr;
    manager->OnStartButtonDown();  // StartGame: back to the origin; the hero is kept if set
    EXPECT_FALSE(mover->player);   // no player manager in this scene: nobody to follow
    mover->player = hero->Transform();
    hero->Transform()->SetPosition({40, 0, 0});
    runtime.Step(kFrame);
    ExpectNear(mover->Transform()->Position(), {50, 0, 0});

    manager->GameOver(EndingMode::Defeat);  // FinshGame: stops following
    EXPECT_FALSE(mover->player);
    // The hero is now 90 ahead of the root at 50, so a mover that still followed would jump to
    // 100.
    hero->Transform()->SetPosition({140, 0, 0});
    runtime.Step(kFrame);
    ExpectNear(mover->Transform()->Position(), {50, 0, 0});

    mover->player = hero->Transform();
    // No frame is stepped before the checks: the root must be back by the time the call returns.
    // The hero still stands at 140, so a zero disn comes from the reset and not from a new
    // measurement.
    manager->GameRetryButtonDown();  // ResetGame runs the start handler again
    ExpectNear(mover->Transform()->Position(), {0, 0, 0});
    EXPECT_EQ(mover->disn, glm::vec2(0.0f));
}

TEST_F(GroundTest, NineTilesOfTheChapterDesignLaidAroundTheRoot) {
    // Set before the ground exists, because the design is picked from the saved chapter when the
    // tiles are laid.
    SaveData::SetChapter(7);  // 7 mod 5: the third design
    PlaneCteator* creator = MakeGround();
    runtime.Step(kFrame);
    ASSERT_EQ(creator->currentPlaneList.size(), 9u);
    EXPECT_EQ(creator->planeGO.get(), designs[2]);
    for (std::size_t i = 0; i < 9; ++i) {
        engine::GameObject* tile = creator->currentPlaneList[i].get();
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->Transform()->Parent(), creator->Transform());
        // The position is local: tile i keeps its place in the block wherever the root has jumped
        // to.
        ExpectNear(tile->Transform()->LocalPosition(), Axis::PointList()[i]);
        EXPECT_EQ(tile->GetComponent<TileLook>()->Style, 2);
    }
    ExpectNear(Axis::PointList()[1], {-50, 0, 50});  // clockwise from the far-left corner
    ExpectNear(Axis::PointList()[8], {-50, 0, 0});
}

TEST_F(GroundTest, ReturnToTheHallAndNextPlaneRebuildWithTheNewChapter) {
    SaveData::SetChapter(0);
    PlaneCteator* creator = MakeGround();
    runtime.Step(kFrame);
    // A copy of the references, since the rebuild refills currentPlaneList; each one turns false
    // once its tile is destroyed.
    std::vector<engine::Ref<engine::GameObject>> oldTiles = creator->currentPlaneList;

    engine::TypeEventSystem::Global().Send(NextPlaneEvent{});  // chapter up, then rebuild
    EXPECT_EQ(SaveData::Chapter(), 1);
    // The new design is already chosen when Send returns; the old tiles are checked only after
    // another frame.
    EXPECT_EQ(creator->planeGO.get(), designs[1]);
    runtime.Step(kFrame);
    for (auto& tile : oldTiles) EXPECT_FALSE(tile);
    ASSERT_EQ(creator->currentPlaneList.size(), 9u);
    EXPECT_EQ(creator->currentPlaneList[0]->GetComponent<TileLook>()->Style, 1);

    SaveData::SetChapter(9);
    manager->GameRetryButtonDown();  // the endingMode is Null: no chapter up, just the rebuild
    EXPECT_EQ(SaveData::Chapter(), 9);
    runtime.Step(kFrame);
    // Still nine: the rebuild replaces the tiles and does not append to them.
    ASSERT_EQ(creator->currentPlaneList.size(), 9u);
    // Style 4 comes from 9 mod 5; the tile index 4 is just one of the nine.
    EXPECT_EQ(creator->currentPlaneList[4]->GetComponent<TileLook>()->Style, 4);
}

class CameraTest : public GroundTest {
  protected:
    MainCameraController* MakeCamera() {
        camera = engine::GameObject::Create("Main Camera");
        camera->Transform()->SetPosition({0, 15, -11.43f});
        auto* follower = camera->AddComponent<MainCameraController>();
        // The target must be set before the first step, which takes the offset from it.
        follower->target = hero->Transform();
        return follower;
    }
    engine::GameObject* camera = nullptr;
};

TEST_F(CameraTest, FollowsTheHeroAtTheOffsetTakenAtFirstActivation) {
    hero->Transform()->SetPosition({1, 0, 2});
    MainCameraController* follower = MakeCamera();
    runtime.Step(kFrame);
    // The offset is hero minus camera: (1, 0, 2) - (0, 15, -11.43) = (1, -15, 13.43).
    ExpectNear(follower->offset, {1, -15, 13.43f});
    hero->Transform()->SetPosition({11, 0, -3});
    runtime.Step(kFrame);
    // One frame is enough to arrive at (10, 15, -16.43), so the camera follows without any
    // smoothing.
    ExpectNear(camera->Transform()->Position(), glm::vec3(11, 0, -3) - follower->offset);
}

TEST_F(CameraTest, VisionShiftsAlongTheHomeDirectionAndAResetRemovesIt) {
    MainCameraController* follower = MakeCamera();
    runtime.Step(kFrame);
    engine::TypeEventSystem::Global().Send(VisionEvent{5.0f});
    runtime.Step(kFrame);
    const glm::vec3 home(0, 15, -11.43f);
    // The home position is about 18.86 from the origin, where the hero stands, so a shift of 5
    // moves the camera out to about 23.86 on the same line.
    ExpectNear(camera->Transform()->Position(), home + 5.0f * glm::normalize(home));

    // The hero is elsewhere when the reset runs: the camera goes home and keeps that offset.
    hero->Transform()->SetPosition({3, 0, 4});
    manager->GameRetryButtonDown();
    ExpectNear(follower->anthor, {0, 0, 0});
    // The offset is taken anew from where the hero stands: (3, 0, 4) - (0, 15, -11.43) = (3, -15,
    // 15.43). Following with it in the next frame gives the home position again, so the camera
    // does not jump.
    ExpectNear(follower->offset, glm::vec3(3, 0, 4) - home);
    runtime.Step(kFrame);
    ExpectNear(camera->Transform()->Position(), home);
}

}  // namespace
