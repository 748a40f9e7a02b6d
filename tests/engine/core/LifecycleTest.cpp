/*
 * Pins down when each component callback runs, by comparing the shared journal of Recorder
 * components with the expected sequence. Awake and OnEnable come at once when an active object
 * gets a component or an object is activated, while Start and the frame callbacks wait for
 * Runtime::Step. Destroy marks an object, and the end of the frame carries it out. Small helper
 * components provoke the harder cases from inside Update: destroying, disabling a neighbour and
 * throwing.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "tests/engine/core/LifecycleRecorder.h"

namespace {

using enginetest::Journal;
using enginetest::Recorder;
using Lines = std::vector<std::string>;

// Each Step therefore contributes one FixedUpdate to the expected sequences below. A longer or
// shorter frame would change them.
constexpr float kFrame = 0.02f;  // one fixed step per frame

class Lifecycle : public ::testing::Test {
  protected:
    // The journal is a static shared by every test in the process, so lines of an earlier test
    // would otherwise lead the sequence.
    void SetUp() override { Journal().clear(); }
    engine::Runtime runtime;
};

TEST_F(Lifecycle, FirstFrameOrderOnActiveObject) {
    auto* object = engine::GameObject::Create("a");
    object->AddComponent<Recorder>("a");
    EXPECT_EQ(Journal(), (Lines{"a.Awake", "a.OnEnable"}));  // at once, inside AddComponent
    runtime.Step(kFrame);
    EXPECT_EQ(Journal(),
              (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveAtAddWaitsForFirstActivation) {
    auto* parent = engine::GameObject::Create("p");
    parent->SetActive(false);
    auto* child = engine::GameObject::Create("c", parent->Transform());
    child->AddComponent<Recorder>("c");
    runtime.Step(kFrame);
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own flag is still on. It is inactive just because its parent is.
    EXPECT_TRUE(child->ActiveSelf());

    parent->SetActive(true);
    EXPECT_EQ(Journal(), (Lines{"c.Awake", "c.OnEnable"}));
    runtime.Step(kFrame);
    // Index 2 is the first entry written by the step, after the Awake and OnEnable that the
    // activation wrote.
    EXPECT_EQ(Journal()[2], "c.Start");

    // Deactivating and reactivating repeats OnDisable/OnEnable but never Awake or Start.
    Journal().clear();
    parent->SetActive(false);
    parent->SetActive(true);
    runtime.Step(kFrame);
    EXPECT_EQ(Journal(), (Lines{"c.OnDisable", "c.OnEnable", "c.FixedUpdate", "c.Update", "c.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentIsAwokenButNotEnabledOrUpdated) {
    auto* object = engine::GameObject::Create("a");
    object->SetActive(false);
    // Added while the object is inactive, so that SetEnabled(false) can come before OnEnable. On
    // an active object AddComponent would already have called it.
    auto* r = object->AddComponent<Recorder>("a");
    r->SetEnabled(false);
    object->SetActive(true);
    runtime.Step(kFrame);
    EXPECT_EQ(Journal(), (Lines{"a.Awake"}));
    r->SetEnabled(true);
    runtime.Step(kFrame);
    EXPECT_EQ(Journal(),
              (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledBeforeStartGetsStartOnlyWhenReEnabled) {
    auto* r = engine::GameObject::Create("a")->AddComponent<Recorder>("a");
    r->SetEnabled(false);
    runtime.Step(kFrame);
    // The component was enabled for a moment but off again before the frame began, so Start is
    // held back rather than lost.
    EXPECT_EQ(Journal(), (Lines{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    r->SetEnabled(true);
    runtime.Step(kFrame);
    // Four entries come before it: Awake, OnEnable, OnDisable and the second OnEnable.
    EXPECT_EQ(Journal()[4], "a.Start");
}

// The walk finishes Awake and OnEnable on the root before it reaches the child; it does not awaken
// the whole tree first and enable it afterwards. Deactivation also goes from parent to child.
TEST_F(Lifecycle, ActivationRunsParentsBeforeChildren) {
    auto* root = engine::GameObject::Create("root");
    root->SetActive(false);
    root->AddComponent<Recorder>("root");
    auto* child = engine::GameObject::Create("child", root->Transform());
    child->AddComponent<Recorder>("child");
    auto* off = engine::GameObject::Create("off", root->Transform());
    off->AddComponent<Recorder>("off");
    off->SetActive(false);  // stays inactive under an active parent
    root->SetActive(true);
    EXPECT_EQ(Journal(), (Lines{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    Journal().clear();
    root->SetActive(false);
    EXPECT_EQ(Journal(), (Lines{"root.OnDisable", "child.OnDisable"}));
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    auto* hidden = engine::GameObject::Create("hidden");
    hidden->SetActive(false);
    auto* object = engine::GameObject::Create("a");
    object->AddComponent<Recorder>("a");
    Journal().clear();
    // Moving below an inactive parent has the same effect as SetActive(false), although the
    // object's own flag stays on. Moving back to the root brings OnEnable, but no second Awake.
    object->Transform()->SetParent(hidden->Transform());
    EXPECT_FALSE(object->ActiveInHierarchy());
    object->Transform()->SetParent(nullptr);
    EXPECT_EQ(Journal(), (Lines{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(Lifecycle, DestroyAtEndOfFrame) {
    auto* object = engine::GameObject::Create("a");
    object->AddComponent<Recorder>("a");
    auto* child = engine::GameObject::Create("child", object->Transform());
    auto* childRecorder = child->AddComponent<Recorder>("child");
    engine::Ref<engine::GameObject> ref = object;
    // Destroying the parent must also clear handles to components of its children, not just
    // handles to the object that was passed in.
    engine::Ref<Recorder> childRef = childRecorder;
    runtime.Step(kFrame);
    Journal().clear();

    engine::Destroy(object);
    EXPECT_TRUE(ref.Alive());
    EXPECT_TRUE(object->IsDestroying());
    runtime.Step(kFrame);
    // Still updated in the frame of the call, then ended, children too.
    EXPECT_EQ(Journal(), (Lines{"a.FixedUpdate", "child.FixedUpdate", "a.Update", "child.Update",
                                "a.LateUpdate", "child.LateUpdate", "a.OnDisable", "child.OnDisable",
                                "a.OnDestroy", "child.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_FALSE(childRef.Alive());
    EXPECT_EQ(runtime.GetScene().RootCount(), 0u);
    EXPECT_EQ(runtime.GetScene().DispatchCount(engine::kPhaseUpdate), 0u);
}

// At 0.02 s a frame, four frames make 0.08 s, short of the 0.1 s delay. Ten frames at time scale 0
// add nothing, and the fifth running frame reaches 0.1 s and ends the object.
TEST_F(Lifecycle, DestroyWithDelayUsesScaledTime) {
    auto* object = engine::GameObject::Create("a");
    engine::Ref<engine::GameObject> ref = object;
    engine::Destroy(object, 0.1f);
    runtime.Run(4, kFrame);
    EXPECT_TRUE(ref);
    engine::Time::SetTimeScale(0);
    runtime.Run(10, kFrame);
    EXPECT_TRUE(ref);  // game time stands still
    engine::Time::SetTimeScale(1);
    runtime.Step(kFrame);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyComponentOnly) {
    auto* object = engine::GameObject::Create("a");
    auto* r = object->AddComponent<Recorder>("a");
    engine::Ref<Recorder> ref = r;
    engine::Destroy(r);
    runtime.Step(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Journal().back(), "a.OnDestroy");
    // An object cannot be without its Transform, so this request leaves it in place, while the
    // recorder above could be removed on its own.
    engine::Destroy(object->Transform());  // refused: logged, object intact
    runtime.Step(kFrame);
    EXPECT_NE(object->Transform(), nullptr);
}

// OnDestroy is paired with Awake: a component that was never set up has nothing to tear down, so
// the journal stays empty.
TEST_F(Lifecycle, NeverAwokenComponentGetsNoOnDestroy) {
    auto* object = engine::GameObject::Create("a");
    object->SetActive(false);
    object->AddComponent<Recorder>("a");
    engine::Destroy(object);
    runtime.Step(kFrame);
    EXPECT_TRUE(Journal().empty());
}

// Destroying during callbacks, twice, or from OnDestroy must all be safe.
class Destroyer : public engine::Component {
  public:
    engine::Ref<engine::GameObject> victim;
    // The victim outlives both calls, since destruction waits for the end of the frame, so the
    // second call meets an object that is already marked. The last call marks the component's own
    // object while its Update is still running.
    void Update() override {
        engine::Destroy(victim.get());
        engine::Destroy(victim.get());
        engine::Destroy(GameObject());
    }
    void OnDestroy() override { Journal().push_back("destroyer.OnDestroy"); }
};

TEST_F(Lifecycle, DestroyFromUpdateAndTwice) {
    auto* victim = engine::GameObject::Create("victim");
    victim->AddComponent<Recorder>("v");
    auto* d = engine::GameObject::Create("d")->AddComponent<Destroyer>();
    d->victim = victim;
    runtime.Step(kFrame);
    EXPECT_EQ(runtime.GetScene().RootCount(), 0u);
    // Exactly one entry shows that the repeated request did not run the callback twice.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "v.OnDestroy"), 1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "destroyer.OnDestroy"), 1);
}

// Turns another component off in the middle of the Update phase. The handle is used without a
// check, so it must be set before the first frame.
class Toggler : public engine::Component {
  public:
    engine::Ref<Recorder> other;
    void Update() override { other->SetEnabled(false); }
};

// Components are updated in the order they were added, so the toggler runs before b. In the second
// frame b still gets FixedUpdate, an earlier phase, and is then disabled before its own Update and
// LateUpdate. Start is absent because the first frame already ran it.
TEST_F(Lifecycle, DisablingALaterComponentDuringUpdateSkipsIt) {
    auto* object = engine::GameObject::Create("a");
    auto* toggler = object->AddComponent<Toggler>();
    auto* later = engine::GameObject::Create("b")->AddComponent<Recorder>("b");
    toggler->other = later;
    runtime.Step(kFrame);
    Journal().clear();
    later->SetEnabled(true);
    runtime.Step(kFrame);
    EXPECT_EQ(Journal(), (Lines{"b.OnEnable", "b.FixedUpdate", "b.OnDisable"}));
}

// The empty body is deliberate: overriding the method is what puts a component on the Update list,
// whatever the override does.
class OnlyUpdate : public engine::Component {
  public:
    void Update() override {}
};
class NoFrameCallbacks : public engine::Component {
  public:
    void Awake() override {}
};

TEST_F(Lifecycle, OnlyOverriddenPhasesAreDispatched) {
    auto* object = engine::GameObject::Create("a");
    object->AddComponent<OnlyUpdate>();
    object->AddComponent<NoFrameCallbacks>();
    runtime.Step(kFrame);
    auto& scene = runtime.GetScene();
    EXPECT_EQ(scene.DispatchCount(engine::kPhaseUpdate), 1u);
    EXPECT_EQ(scene.DispatchCount(engine::kPhaseFixedUpdate), 0u);
    EXPECT_EQ(scene.DispatchCount(engine::kPhaseLateUpdate), 0u);
}

class Thrower : public engine::Component {
  public:
    void Update() override { throw std::runtime_error("boom"); }
};

// The thrower is created first, so its exception comes before the recorder's turn. The error count
// is compared with a value taken just before the step, which keeps earlier log lines out of it.
TEST_F(Lifecycle, ThrowingUpdateIsLoggedAndOthersStillRun) {
    engine::GameObject::Create("t")->AddComponent<Thrower>();
    engine::GameObject::Create("a")->AddComponent<Recorder>("a");
    const int errors = engine::Log::Count(engine::LogLevel::Error);
    runtime.Step(kFrame);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), errors + 1);
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "a.Update"), Journal().end());
}

// The inner runtime is never stepped, so Start is missing, yet its destructor still ends the
// awoken component with OnDisable and OnDestroy.
TEST_F(Lifecycle, RuntimeTeardownEndsEverything) {
    {
        engine::Runtime inner;
        engine::GameObject::Create("x")->AddComponent<Recorder>("x");
    }
    EXPECT_EQ(Journal(), (Lines{"x.Awake", "x.OnEnable", "x.OnDisable", "x.OnDestroy"}));
    EXPECT_EQ(&engine::Runtime::Current(), &runtime);  // the outer one is current again
}

TEST(Refs, EqualityAndNone) {
    engine::Runtime runtime;
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    engine::Ref<engine::GameObject> ra = a, ra2 = a, rb = b, none;
    EXPECT_EQ(ra, ra2);
    EXPECT_NE(ra, rb);
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(none.Alive());
    EXPECT_TRUE(ra == a);
    // A handle to a derived type converts to a handle to its base and goes on tracking the same
    // object.
    engine::Ref<engine::Component> asComponent = engine::Ref<engine::Transform>(a->Transform());
    EXPECT_EQ(asComponent.get(), a->Transform());
    engine::Destroy(a);
    engine::Destroy(b);
    runtime.Step(0.02f);
    EXPECT_EQ(ra, none);  // a destroyed object compares equal to none
    // Both handles are dead, so both read as none and compare equal, although they once named
    // different objects.
    EXPECT_EQ(ra, rb);
    EXPECT_FALSE(asComponent);
    // A new object in the freed slot does not revive old handles.
    auto* c = engine::GameObject::Create("c");
    EXPECT_FALSE(ra);
    // Handles must tell apart successive objects in one slot. Otherwise an old handle would
    // silently point at an unrelated new object.
    EXPECT_NE(ra, c);
}

}  // namespace
