/*
 * Drives coroutine routines and delayed calls through a Runtime stepped by hand, mostly 0.02 s per
 * frame, so every wait can be counted in frames. The routines of Host append words to a shared
 * list of steps, and a guard in some of them counts the frames that were torn down. A test starts
 * routines on the host, steps the runtime and compares the list, the handles and the count. SetUp
 * empties the list, since it is shared by all tests of the process.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace {

// One list for the whole process, so that capture-free lambdas and members of Host can write to it
// alike.
std::vector<std::string>& Steps() {
    static std::vector<std::string> steps;
    return steps;
}

// Counts how many routine frames were torn down (a local of the routine).
struct FrameGuard {
    int* ended;
    // Runs when the body finishes and also when a suspended routine is destroyed, so stopped
    // routines are counted too. The counter lies in the Host, which therefore has to outlive the
    // coroutine frame.
    ~FrameGuard() { ++*ended; }
};

class Host : public engine::Component {
  public:
    int ended = 0;

    engine::Routine WaitGame(float seconds, std::string label) {
        FrameGuard guard{&ended};
        co_await engine::WaitForSeconds{seconds};
        Steps().push_back(label);
    }
    engine::Routine WaitReal(float seconds, std::string label) {
        co_await engine::WaitForSecondsRealtime{seconds};
        Steps().push_back(label);
    }
    engine::Routine Frames(int count) {
        FrameGuard guard{&ended};
        Steps().push_back("begin");
        for (int i = 1; i <= count; ++i) {
            co_await engine::NextFrame{};
            Steps().push_back(fmt::format("frame{}", i));
        }
    }
    engine::Routine Child() {
        FrameGuard guard{&ended};
        Steps().push_back("child.begin");
        co_await engine::NextFrame{};
        Steps().push_back("child.end");
    }
    engine::Routine Parent() {
        FrameGuard guard{&ended};
        Steps().push_back("parent.begin");
        co_await Child();
        Steps().push_back("parent.after");
        co_await engine::NextFrame{};
        Steps().push_back("parent.end");
    }
    engine::Routine Forever() {
        FrameGuard guard{&ended};
        // Every Child waits one frame, so the loop hands control back each frame. Each finished
        // Child adds one to `ended`.
        for (;;) co_await Child();
    }
    engine::Routine StopsItself() {
        Steps().push_back("before");
        StopAllCoroutines();
        co_await engine::NextFrame{};
        Steps().push_back("never");
    }
    engine::Routine Throws() {
        co_await engine::NextFrame{};
        throw std::runtime_error("routine failed");
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Steps().clear();
        host = engine::GameObject::Create("host")->AddComponent<Host>();
    }
    // Built with the fixture, before SetUp creates the host object.
    engine::Runtime runtime;
    Host* host = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceToFirstWaitThenOncePerFrame) {
    auto handle = host->StartCoroutine(host->Frames(2));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(handle.Running());
    runtime.Step(0.02f);
    runtime.Step(0.02f);
    // The step that ends the last wait also runs the body to its end, so two waits need two steps
    // and no third.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"begin", "frame1", "frame2"}));
    EXPECT_FALSE(handle.Running());
    EXPECT_EQ(host->ended, 1);
    EXPECT_EQ(runtime.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, GameTimeWaitsPauseAtTimeScaleZeroRealtimeWaitsGoOn) {
    host->StartCoroutine(host->WaitGame(1.0f, "game"));
    host->StartCoroutine(host->WaitReal(1.0f, "real"));
    // 25 steps bring both waits to 0.5 s. The next 50 add a second of real time and no game time,
    // so only "real" finishes. Then 24 steps bring game time to 0.98 s, and one more completes it.
    runtime.Run(25, 0.02f);  // half a second
    engine::Time::SetTimeScale(0);
    runtime.Run(50, 0.02f);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"real"}));
    engine::Time::SetTimeScale(1);
    runtime.Run(24, 0.02f);
    EXPECT_EQ(Steps().size(), 1u);
    runtime.Step(0.02f);  // exactly one second of game time
    EXPECT_EQ(Steps(), (std::vector<std::string>{"real", "game"}));
}

TEST_F(RoutineTest, WaitLengthsInFrames) {
    // A wait ends on the first frame that reaches its length: 0.05 s is passed at 0.06 s, the
    // third frame.
    struct Case {
        float seconds;
        int framesUntilDone;
    };
    // 0 s still waits one frame; 1 s at 50 frames per second is the 50th frame.
    for (Case c : {Case{0.0f, 1}, Case{0.02f, 1}, Case{0.05f, 3}, Case{1.0f, 50}}) {
        Steps().clear();
        host->StartCoroutine(host->WaitGame(c.seconds, "done"));
        int frames = 0;
        // The limit turns a wait that never ends into a failed comparison instead of a hang.
        while (Steps().empty() && frames < 1000) {
            runtime.Step(0.02f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesUntilDone) << c.seconds;
    }
}

TEST_F(RoutineTest, AwaitingARoutineContinuesWhenItEnds) {
    host->StartCoroutine(host->Parent());
    EXPECT_EQ(Steps(), (std::vector<std::string>{"parent.begin", "child.begin"}));
    // One step both ends the child and carries the parent on to its own next wait.
    runtime.Step(0.02f);
    EXPECT_EQ(Steps(),
              (std::vector<std::string>{"parent.begin", "child.begin", "child.end", "parent.after"}));
    runtime.Step(0.02f);
    EXPECT_EQ(Steps().back(), "parent.end");
    EXPECT_EQ(host->ended, 2);  // child and parent frames both ended
}

TEST_F(RoutineTest, WaitUntilAndWhile) {
    bool open = false;
    int checks = 0;
    auto gate = [&]() -> engine::Routine {
        co_await engine::WaitUntil{[&] { return true; }};  // holds already: no frame lost
        Steps().push_back("passed");
        co_await engine::WaitUntil{[&] {
            ++checks;
            return open;
        }};
        Steps().push_back("opened");
        co_await engine::WaitWhile{[&] { return open; }};
        Steps().push_back("closed");
    };
    auto routine = gate();  // the lambda lives in this scope, so its captures outlive the routine
    host->StartCoroutine(std::move(routine));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"passed"}));
    runtime.Run(3, 0.02f);
    EXPECT_EQ(checks, 1 + 3);  // once when awaited, then once per frame
    open = true;
    runtime.Step(0.02f);
    EXPECT_EQ(Steps().back(), "opened");
    // WaitWhile keeps waiting as long as its condition holds, so these frames change nothing.
    runtime.Run(2, 0.02f);
    EXPECT_EQ(Steps().back(), "opened");
    open = false;
    runtime.Step(0.02f);
    EXPECT_EQ(Steps().back(), "closed");
}

TEST_F(RoutineTest, StoppingEndsFramesIncludingSubRoutines) {
    auto forever = host->StartCoroutine(host->Forever());
    auto frames = host->StartCoroutine(host->Frames(100));
    runtime.Run(3, 0.02f);
    // Forever has already gone through several children by now, so the check below has to compare
    // against this count.
    const int endedBefore = host->ended;  // children that finished on their own
    host->StopCoroutine(forever);
    EXPECT_FALSE(forever.Running());
    EXPECT_TRUE(frames.Running());
    // Forever's own frame and the child frame it was awaiting.
    EXPECT_EQ(host->ended, endedBefore + 2);
    host->StopAllCoroutines();
    EXPECT_FALSE(frames.Running());
    EXPECT_EQ(runtime.Routines().RunningCount(), 0u);

    // Stopping from inside the routine itself takes effect at its next wait.
    Steps().clear();
    host->StartCoroutine(host->StopsItself());
    runtime.Run(2, 0.02f);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"before"}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwnerOrItsDeactivation) {
    host->StartCoroutine(host->Frames(100));
    host->GameObject()->SetActive(false);
    // Deactivation tears the routine down at once, without waiting for a step.
    EXPECT_EQ(host->ended, 1);
    runtime.Step(0.02f);
    EXPECT_EQ(Steps().size(), 1u);
    host->GameObject()->SetActive(true);
    runtime.Step(0.02f);
    EXPECT_EQ(Steps().size(), 1u);  // not resumed by reactivation

    // A routine of a destroyed owner ends at the end of that frame, before the
    // component is freed (its frame guard writes into the owner: ASan checks that).
    auto* other = engine::GameObject::Create("other")->AddComponent<Host>();
    auto handle = other->StartCoroutine(other->Frames(100));
    // Parent is waiting on a Child here, so the owner's end has to take down a nested pair as
    // well.
    auto nested = other->StartCoroutine(other->Parent());
    engine::Destroy(other->GameObject());
    runtime.Step(0.02f);
    EXPECT_FALSE(handle.Running());
    EXPECT_FALSE(nested.Running());
    EXPECT_EQ(runtime.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    host->GameObject()->SetActive(false);
    const int warnings = engine::Log::Count(engine::LogLevel::Warning);
    // Frames(1) only creates the routine. Its body runs once it is started, so a refusal leaves
    // not even "begin" in the list.
    auto handle = host->StartCoroutine(host->Frames(1));
    EXPECT_TRUE(handle.Empty());
    EXPECT_FALSE(handle.Running());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), warnings + 1);
    EXPECT_TRUE(Steps().empty());
}

TEST_F(RoutineTest, AwaitAHandleAndSurviveAThrow) {
    auto child = host->StartCoroutine(host->Frames(2));
    // The handle is a by-value parameter, so the coroutine frame holds its own copy across the
    // wait.
    auto waiter = [](engine::RoutineHandle h) -> engine::Routine {
        co_await h;
        Steps().push_back("joined");
    };
    host->StartCoroutine(waiter(child));
    runtime.Step(0.02f);
    EXPECT_EQ(Steps().back(), "frame1");
    runtime.Step(0.02f);  // started later, so it sees the end in the same pass
    EXPECT_EQ(Steps(), (std::vector<std::string>{"begin", "frame1", "frame2", "joined"}));

    const int errors = engine::Log::Count(engine::LogLevel::Error);
    auto thrower = host->StartCoroutine(host->Throws());
    // The exception does not leave Step: it ends the routine and is logged as one error.
    runtime.Step(0.02f);
    EXPECT_FALSE(thrower.Running());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), errors + 1);
}

TEST_F(RoutineTest, InvokeAndInvokeRepeating) {
    int once = 0, repeats = 0;
    // At 0.02 s a step, 0.1 s is the fifth step, so four steps must not fire "Once".
    host->Invoke("Once", 0.1f, [&] { ++once; });
    host->InvokeRepeating("Tick", 0.0f, 0.1f, [&] { ++repeats; });
    EXPECT_TRUE(host->IsInvoking("Once"));
    EXPECT_TRUE(host->IsInvoking());
    runtime.Run(4, 0.02f);
    EXPECT_EQ(once, 0);
    runtime.Step(0.02f);  // 0.1 s
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(host->IsInvoking("Once"));
    EXPECT_EQ(repeats, 2);  // at 0.02 (first frame after the call) and 0.1

    engine::Time::SetTimeScale(0);  // scaled time: everything waits
    runtime.Run(20, 0.02f);
    EXPECT_EQ(repeats, 2);
    engine::Time::SetTimeScale(1);

    host->GameObject()->SetActive(false);  // delayed calls survive deactivation
    runtime.Run(5, 0.02f);
    // Game time went from 0.1 to 0.2 s during the five steps, which makes the third call due. A
    // routine would have ended with the deactivation.
    EXPECT_EQ(repeats, 3);
    host->CancelInvoke("Tick");
    runtime.Run(10, 0.02f);
    EXPECT_EQ(repeats, 3);
    EXPECT_FALSE(host->IsInvoking());
}

TEST_F(RoutineTest, InvokeByRegisteredNameAndEndWithOwner) {
    int calls = 0;
    host->RegisterInvokable("Spawn", [&] { ++calls; });
    // No function is passed, so the one registered under the name is called. Delay and interval
    // are both one frame long, which gives three calls in three steps.
    host->InvokeRepeating("Spawn", 0.02f, 0.02f);
    runtime.Run(3, 0.02f);
    EXPECT_EQ(calls, 3);
    host->Invoke("Missing", 0);  // nothing registered: logged
    engine::Destroy(host->GameObject());
    runtime.Step(0.02f);
    // Read after the step, because the destroyed owner lives until the end of that frame and may
    // still get a call in it.
    const int before = calls;
    runtime.Run(5, 0.02f);
    EXPECT_EQ(calls, before);
}

}  // namespace
