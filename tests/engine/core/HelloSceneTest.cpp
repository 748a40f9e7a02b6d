// A first scene, step by step: how game code uses the engine.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

// A component is a class deriving from engine::Component. Override only what you need.
class Spinner : public engine::Component {
  public:
    float degreesPerSecond = 90;
    int updates = 0;

    void Update() override {
        ++updates;
        Transform()->Rotate({0, degreesPerSecond * engine::Time::DeltaTime(), 0});
    }
};

TEST(HelloScene, BuildStepAndRead) {
    // A Runtime owns the scene and runs frames. Making one gives a clean world.
    engine::Runtime runtime;

    // Objects are created in the running scene; every object has a Transform.
    engine::GameObject* hero = engine::GameObject::Create("Hero");
    hero->Transform()->SetPosition({1, 0, 2});

    // Components are added by type; they are awoken at once if the object is active.
    Spinner* spinner = hero->AddComponent<Spinner>();
    spinner->degreesPerSecond = 90;

    // Children follow their parent.
    engine::GameObject* hat = engine::GameObject::Create("Hat", hero->Transform());
    hat->Transform()->SetLocalPosition({0, 1, 0});
    EXPECT_EQ(engine::GameObject::Find("Hero/Hat"), hat);

    // One Step is one frame; 60 frames of 1/60 s turn the hero a quarter turn.
    runtime.Run(60, 1.0f / 60);
    EXPECT_EQ(spinner->updates, 60);
    EXPECT_NEAR(hero->Transform()->EulerAngles().y, 90.0f, 0.01f);
    EXPECT_NEAR(hat->Transform()->Position().y, 1.0f, 1e-5f);

    // Hold other objects through weak handles: they read as none once destroyed.
    engine::Ref<engine::GameObject> held = hat;
    engine::Destroy(hat);
    EXPECT_TRUE(held);  // still there until the end of the frame
    runtime.Step(1.0f / 60);
    EXPECT_FALSE(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(hero->Transform()->ChildCount(), 0u);
}

}  // namespace
