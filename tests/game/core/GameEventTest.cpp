/*
 * Checks a callback list, GameEvent, through listeners that append a word to one shared record,
 * which is then compared with the expected calls in order. The listeners are plain objects, a free
 * lambda, an engine component and one that removes itself while being called. The record outlives
 * a single test, so the fixture empties it before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/core/GameEvent.h"

namespace {

std::vector<std::string> calls;

struct Listener {
    std::string name;
    void OnA() { calls.push_back(name + ".A"); }
    void OnB() { calls.push_back(name + ".B"); }
};

struct ListenerComponent : engine::Component {
    void OnA() { calls.push_back("component"); }
};

struct SelfRemover {
    GameEvent* list = nullptr;
    void Once() {
        calls.push_back("once");
        list->Remove(this, &SelfRemover::Once);
    }
};

class GameEventTest : public ::testing::Test {
  protected:
    GameEventTest() { calls.clear(); }
    engine::Runtime runtime;
};

TEST_F(GameEventTest, RunsInRegistrationOrderAndRemovesByTargetAndMethod) {
    Listener a{"a"}, b{"b"};
    GameEvent list;
    list.Add(&a, &Listener::OnA);
    list.Add(&b, &Listener::OnA);
    list.Add(&a, &Listener::OnB);
    list.Add([] { calls.push_back("free"); });
    list.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.A", "b.A", "a.B", "free"}));

    calls.clear();
    // An entry is found by target and method together. Both b and OnB are in the list, but never
    // as a pair, so the second removal returns false and changes nothing.
    EXPECT_TRUE(list.Remove(&a, &Listener::OnA));   // the other target's OnA stays
    EXPECT_FALSE(list.Remove(&b, &Listener::OnB));  // never registered
    list.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"b.A", "a.B", "free"}));
}

TEST_F(GameEventTest, RemovingDuringInvokeTakesEffectNextTime) {
    GameEvent list;
    SelfRemover once{&list};
    Listener after{"after"};
    list.Add(&once, &SelfRemover::Once);
    list.Add(&after, &Listener::OnA);
    // The first pass calls both listeners, although the first one leaves the list midway; the
    // second pass finds only the other, hence "after.A" twice.
    list.Invoke();
    list.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "after.A", "after.A"}));
}

TEST_F(GameEventTest, DuplicatesRunTwiceAndRemoveTakesOne) {
    Listener a{"a"};
    GameEvent list;
    list.Add(&a, &Listener::OnA);
    list.Add(&a, &Listener::OnA);
    list.Invoke();
    EXPECT_EQ(calls.size(), 2u);
    // Takes out one of the two equal entries, so the next pass still calls OnA once.
    list.Remove(&a, &Listener::OnA);
    calls.clear();
    list.Invoke();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(GameEventTest, DestroyedComponentIsSkippedAndDropped) {
    auto* object = engine::GameObject::Create("listener");
    auto* component = object->AddComponent<ListenerComponent>();
    GameEvent list;
    list.Add(component, &ListenerComponent::OnA);
    list.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>{"component"});
    engine::Destroy(object);
    // Stepping a frame lets the destruction complete before the list is invoked again.
    runtime.Step(0.02f);
    list.Invoke();  // must not reach the freed component
    EXPECT_EQ(calls.size(), 1u);
    // The dead entry went without a Remove call, during the Invoke that skipped it.
    EXPECT_EQ(list.Count(), 0u);
}

}  // namespace
