/*
 * Checks the frame loop of Runtime: the order of component callbacks, coroutines and system hooks,
 * the number of fixed steps per frame, and what happens when runtimes are nested. Helper
 * components and systems write to the shared journal or keep the times they were given, and the
 * tests compare these after calling Step or Run. Time is global state, so a new Runtime resets it,
 * and the most recently created runtime is the current one until it ends.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/engine/core/LifecycleRecorder.h"

namespace {

using enginetest::Journal;
using Lines = std::vector<std::string>;

// Writes every system hook into the journal, with the time it was given.
class JournalSystem : public engine::EngineSystem {
  public:
    void PreFrame() override { Journal().push_back("sys.PreFrame"); }
    void FixedStep(float dt) override {
        Journal().push_back("sys.FixedStep");
        fixedDelta = dt;
        // Read inside the hook because DeltaTime has to report the fixed step length while a fixed
        // step runs, and the value may differ once the frame goes on.
        deltaInsideStep = engine::Time::DeltaTime();
        EXPECT_TRUE(engine::Time::InFixedStep());
    }
    void PostRoutines(float dt, float unscaled) override {
        Journal().push_back("sys.PostRoutines");
        delta = dt;
        unscaledDelta = unscaled;
    }
    void Render() override { Journal().push_back("sys.Render"); }
    void EndOfFrame() override { Journal().push_back("sys.EndOfFrame"); }
    float fixedDelta = 0, deltaInsideStep = 0, delta = 0, unscaledDelta = 0;
};

class RoutineNoter : public engine::Component {
  public:
    void Start() override { StartCoroutine(Loop()); }
    // An endless loop that hands control back at each co_await. Since it waits before it writes,
    // its first entry comes in a later frame than Start.
    engine::Routine Loop() {
        for (;;) {
            co_await engine::NextFrame{};
            Journal().push_back("routine");
        }
    }
};

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override { Journal().clear(); }
    engine::Runtime runtime;
};

TEST_F(RuntimeTest, FrameOrderMatchesTheEngineSystemContract) {
    JournalSystem system;
    runtime.AddSystem(&system);
    engine::GameObject::Create("a")->AddComponent<enginetest::Recorder>("c");
    engine::GameObject::Create("b")->AddComponent<RoutineNoter>();
    // The first frame holds Start and the launch of the coroutine. It is run and cleared away so
    // that the comparison sees an ordinary frame.
    runtime.Step(0.02f);
    Journal().clear();
    runtime.Step(0.02f);
    // Components get FixedUpdate before the systems' FixedStep, and coroutines waiting for the
    // next frame resume between Update and PostRoutines.
    EXPECT_EQ(Journal(), (Lines{"sys.PreFrame", "c.FixedUpdate", "sys.FixedStep", "c.Update", "routine",
                                "sys.PostRoutines", "c.LateUpdate", "sys.Render", "sys.EndOfFrame"}));
    EXPECT_FLOAT_EQ(system.fixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(system.deltaInsideStep, 0.02f);
    // The system is a local and is destroyed before the fixture's runtime, which would otherwise
    // be left with a dangling pointer.
    runtime.RemoveSystem(&system);
}

TEST_F(RuntimeTest, FixedStepsFollowScaledTimeWithACap) {
    // 60 frames at 60 fps are 1 s: 50 fixed steps.
    int steps = 0;
    for (int i = 0; i < 60; ++i) {
        runtime.Step(1.0f / 60);
        steps += runtime.FixedStepsLastFrame();
    }
    // One second divided by the 0.02 s step gives 50, so at least ten of the 60 frames run no
    // fixed step at all.
    EXPECT_EQ(steps, 50);
    EXPECT_NEAR(engine::Time::FixedTime(), 1.0f, 1e-4f);
    EXPECT_EQ(engine::Time::FrameCount(), 60);

    // Half speed: half the steps, scaled delta halved, unscaled unchanged.
    engine::Time::SetTimeScale(0.5f);
    steps = 0;
    for (int i = 0; i < 60; ++i) {
        runtime.Step(1.0f / 60);
        steps += runtime.FixedStepsLastFrame();
    }
    // 60 frames of 1/60 s at half speed make 0.5 s of game time, and 0.5 / 0.02 = 25.
    EXPECT_EQ(steps, 25);
    EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 0.5f / 60);
    EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 1.0f / 60);

    // Stopped: no steps, zero delta, game time frozen, real time runs on.
    engine::Time::SetTimeScale(0);
    const float gameTime = engine::Time::TimeSinceStart();
    const float realTime = engine::Time::UnscaledTime();
    runtime.Run(30, 1.0f / 60);
    EXPECT_EQ(runtime.FixedStepsLastFrame(), 0);
    EXPECT_EQ(engine::Time::DeltaTime(), 0.0f);
    // Compared exactly, since adding a zero delta must not change the value. Real time gains 30 /
    // 60 = 0.5 s.
    EXPECT_EQ(engine::Time::TimeSinceStart(), gameTime);
    EXPECT_NEAR(engine::Time::UnscaledTime(), realTime + 0.5f, 1e-4f);

    // A one-second hitch runs at most the cap, not 50 steps.
    engine::Time::SetTimeScale(1);
    runtime.Step(1.0f);
    EXPECT_EQ(runtime.FixedStepsLastFrame(), engine::Runtime::kDefaultMaxFixedStepsPerFrame);
    runtime.Step(0.02f);
    // Steps beyond the cap are dropped, not carried over. With a backlog this short frame would
    // hit the cap again.
    EXPECT_LE(runtime.FixedStepsLastFrame(), 2);
}

class Spawner : public engine::Component {
  public:
    void Update() override {
        // Keeps the spawn to a single time, so the second frame adds no further recorder to the
        // journal.
        if (!spawned)
            spawned = engine::GameObject::Create("late")->AddComponent<enginetest::Recorder>("late");
    }
    enginetest::Recorder* spawned = nullptr;
};

TEST_F(RuntimeTest, ComponentAddedDuringUpdateStartsNextFrame) {
    engine::GameObject::Create("s")->AddComponent<Spawner>();
    runtime.Step(0.02f);
    // Awake and OnEnable run inside AddComponent, but the newcomer gets no LateUpdate in the frame
    // that created it. Start opens its first full frame.
    EXPECT_EQ(Journal(), (Lines{"late.Awake", "late.OnEnable"}));
    runtime.Step(0.02f);
    EXPECT_EQ(Journal(), (Lines{"late.Awake", "late.OnEnable", "late.Start", "late.FixedUpdate",
                                "late.Update", "late.LateUpdate"}));
}

TEST_F(RuntimeTest, SystemsHearWhenTheirRuntimeEnds) {
    // Declared outside the inner block because the inner runtime keeps a pointer to it and calls
    // it while being destroyed.
    struct Listener : engine::EngineSystem {
        int ended = 0;
        bool objectsGone = false;
        void OnRuntimeEnd() override {
            ++ended;
            objectsGone = engine::Runtime::Current().GetScene().RootCount() == 0;
        }
    } listener;
    {
        engine::Runtime inner;
        inner.AddSystem(&listener);
        engine::GameObject::Create("x");
    }
    EXPECT_EQ(listener.ended, 1);
    EXPECT_TRUE(listener.objectsGone);
}

TEST_F(RuntimeTest, FreshRuntimeResetsTimeAndCurrent) {
    // Moves the frame count and the time scale away from their defaults, so the checks below can
    // tell a reset from untouched values.
    runtime.Run(5, 0.1f);
    engine::Time::SetTimeScale(0);
    {
        engine::Runtime fresh;
        EXPECT_EQ(&engine::Runtime::Current(), &fresh);
        EXPECT_EQ(engine::Time::FrameCount(), 0);
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_EQ(engine::GameObject::Find("anything"), nullptr);
    }
    EXPECT_EQ(&engine::Runtime::Current(), &runtime);
}

TEST_F(RuntimeTest, FindObjectsOfTypeSkipsInactiveUnlessAsked) {
    auto* a = engine::GameObject::Create("a");
    a->AddComponent<enginetest::Recorder>("a");
    auto* b = engine::GameObject::Create("b");
    auto* rb = b->AddComponent<enginetest::Recorder>("b");
    a->SetActive(false);
    // a was created first, so finding rb shows that inactive objects are passed over.
    EXPECT_EQ(engine::FindObjectOfType<enginetest::Recorder>(), rb);
    EXPECT_EQ(engine::FindObjectsOfType<enginetest::Recorder>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<enginetest::Recorder>(true).size(), 2u);
}

}  // namespace
