#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/render/Viewport.h"

namespace {

// The game's camera: home position (0, 15, -11.43) looking at the hero at the origin.
engine::Camera GameCamera(int width = 540, int height = 960) {
    engine::Camera c;
    c.SetScreenSize(width, height);
    c.SetPosition({0, 15, -11.43f});
    c.LookAt({0, 0, 0});
    return c;
}

TEST(CameraTest, LookedAtPointProjectsToTheScreenCentre) {
    engine::Camera c = GameCamera();
    glm::vec3 s = c.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(s.x, 270.f, 1e-3f);
    EXPECT_NEAR(s.y, 480.f, 1e-3f);
    EXPECT_NEAR(s.z, glm::length(glm::vec3(0, 15, -11.43f)), 1e-3f);
}

TEST(CameraTest, WorldAxesShowRightAndUpOnScreen) {
    engine::Camera c = GameCamera();
    glm::vec3 centre = c.WorldToScreenPoint({0, 0, 0});
    // +x is to the right of the screen, +z (away from the camera) higher up.
    EXPECT_GT(c.WorldToScreenPoint({1, 0, 0}).x, centre.x + 1);
    EXPECT_NEAR(c.WorldToScreenPoint({1, 0, 0}).y, centre.y, 1e-3f);
    EXPECT_GT(c.WorldToScreenPoint({0, 0, 1}).y, centre.y + 1);
    // Behind the camera: negative depth.
    EXPECT_LT(c.WorldToScreenPoint({0, 20, -30}).z, 0);
}

TEST(CameraTest, ScreenRaysRoundTripThroughTheGround) {
    engine::Camera c = GameCamera();
    const glm::vec2 corners[] = {{0, 0}, {540, 0}, {0, 960}, {540, 960}, {135, 700}};
    for (glm::vec2 s : corners) {
        glm::vec3 ground;
        ASSERT_TRUE(c.ScreenPointToGround(s, 0.f, ground)) << s.x << "," << s.y;
        EXPECT_NEAR(ground.y, 0.f, 1e-4f);
        glm::vec3 back = c.WorldToScreenPoint(ground);
        EXPECT_NEAR(back.x, s.x, 0.05f);
        EXPECT_NEAR(back.y, s.y, 0.05f);
    }
    // The view's ground footprint is a trapezoid: wider at the top of the screen (farther).
    glm::vec3 ld, rd, lu, ru;
    c.ScreenPointToGround({0, 0}, 0, ld);
    c.ScreenPointToGround({540, 0}, 0, rd);
    c.ScreenPointToGround({0, 960}, 0, lu);
    c.ScreenPointToGround({540, 960}, 0, ru);
    EXPECT_GT(ru.x - lu.x, rd.x - ld.x);
    EXPECT_GT(lu.z, ld.z);
    EXPECT_NEAR(ld.x, -rd.x, 1e-3f);
}

TEST(CameraTest, RayParallelToTheGroundMisses) {
    engine::Camera c;
    c.SetPosition({0, 1, 0});
    c.LookAt({0, 1, 10});
    glm::vec3 hit;
    EXPECT_FALSE(c.ScreenPointToGround({270, 480}, 0.f, hit));
    EXPECT_FALSE(c.ScreenPointToGround({270, 900}, 0.f, hit));  // above the horizon
    EXPECT_TRUE(c.ScreenPointToGround({270, 10}, 0.f, hit));
}

TEST(CameraTest, SphereVisibility) {
    engine::Camera c = GameCamera();
    EXPECT_TRUE(c.SphereVisible({0, 0, 0}, 0.5f));
    EXPECT_FALSE(c.SphereVisible({0, 0, -40}, 1.f));  // behind
    EXPECT_FALSE(c.SphereVisible({60, 0, 0}, 1.f));   // far to the side
    EXPECT_TRUE(c.SphereVisible({60, 0, 0}, 55.f));   // big enough to reach in
    c.SetScreenSize(0, 0);                            // a minimised window keeps its size
    EXPECT_EQ(c.ScreenWidth(), 540);
}

struct LetterboxCase {
    int w, h;
    engine::Viewport expected;
};

TEST(CameraTest, LetterboxKeepsTheReferenceAspect) {
    const LetterboxCase cases[] = {
        {750, 1334, {0, 0, 750, 1334}},
        {540, 960, {0, 0, 540, 960}},       // the default window: 0.05 % wider, rounds to a full fit
        {750, 1500, {0, 83, 750, 1334}},    // taller: bars top and bottom
        {1920, 1080, {656, 0, 607, 1080}},  // landscape: bars left and right
        {0, 600, {0, 0, 0, 0}},
    };
    for (const LetterboxCase& c : cases) {
        engine::Viewport v = engine::Viewport::Letterbox(c.w, c.h);
        EXPECT_EQ(v.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.height, c.expected.height) << c.w << "x" << c.h;
    }
}

}  // namespace

#include "engine/core/Engine.h"
#include "engine/render/SceneCamera.h"

namespace {

// The game moves its camera object; projections follow the transform without any window.
TEST(SceneCameraTest, TransformDrivesTheCamera) {
    engine::Runtime runtime;
    EXPECT_EQ(engine::SceneCamera::Main(), nullptr);
    engine::GameObject* object = engine::GameObject::Create("Main Camera");
    auto* scene = object->AddComponent<engine::SceneCamera>();
    scene->camera.SetScreenSize(540, 960);
    EXPECT_EQ(engine::SceneCamera::Main(), scene);
    object->Transform()->SetPosition({2, 15, -11.43f});
    object->Transform()->LookAt(glm::vec3(2, 0, 0));
    runtime.Step(0.02f);
    glm::vec3 s = scene->camera.WorldToScreenPoint({2, 0, 0});
    EXPECT_NEAR(s.x, 270.f, 1e-2f);
    EXPECT_NEAR(s.y, 480.f, 1e-2f);
    object->SetActive(false);
    EXPECT_EQ(engine::SceneCamera::Main(), nullptr);
}

}  // namespace
