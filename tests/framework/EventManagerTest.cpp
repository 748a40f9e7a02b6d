// The named-event hub: order, owners, dispatch while the list changes, log masking.
#include <string>
#include <vector>

#include "framework/EventManager.h"
#include "tests/framework/FrameworkFixture.h"

namespace {

using engine::LogLevel;
using Quorva::EventManager;

// Registers listeners on the event hub, posts events and compares the calls that were recorded.
// The hub keeps a list of listeners for each event name, and each listener belongs to an owner
// component, which decides what Off and OffAll remove and whether the listener still runs once its
// object is destroyed. Several actions change the list while Post is walking it, as that is where
// order and lifetime matter. Owner is an empty component that serves as such an identity.
class Owner : public engine::Component {};

class EventManagerTest : public framework_test::FrameworkTest {
  protected:
    // A new GameObject for each owner lets a test destroy one owner without touching another.
    Owner* MakeOwner(const std::string& name) {
        return engine::GameObject::Create(name)->AddComponent<Owner>();
    }
    Quorva::EventAction Record(std::string tag) {
        // The tag is copied into the action, but the fixture is held by pointer, so the action
        // must not run after the fixture is gone.
        return [this, tag](engine::Component*, const std::any& param) {
            calls.push_back(tag + ":" + EventManager::ParamText(param));
        };
    }
    EventManager& hub = *EventManager::Instance();
    std::vector<std::string> calls;
};

TEST_F(EventManagerTest, ListenersRunInOrderAndOffRemovesOnlyThatOwner) {
    Owner* a = MakeOwner("A");
    Owner* b = MakeOwner("B");
    hub.AddListener("AdClosed", a, Record("a1"));
    hub.AddListener("AdClosed", b, Record("b"));
    hub.On("AdClosed", a, Record("a2"));
    hub.On("AdReward", a, Record("reward"));

    hub.Post("AdClosed", a, std::string("x"));
    // Order follows registration across owners: "a2" comes after "b" and is not grouped with "a1".
    // On and AddListener feed the same list.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1:x", "b:x", "a2:x"}));

    calls.clear();
    // Takes out both "a1" and "a2", but for this event alone, so "reward" still answers below.
    hub.Off("AdClosed", a);
    hub.Post("AdClosed", nullptr, std::string("y"));
    hub.Post("AdReward", nullptr, std::string("z"));
    hub.Post("adclosed", nullptr, std::string("ignored"));  // names are case-sensitive
    hub.Post("NeverRegistered", nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:y", "reward:z"}));

    calls.clear();
    hub.OffAll(a);
    hub.Post("AdReward", nullptr, std::string("z"));
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(EventManager::Listeners().count("AdReward"));
    EXPECT_TRUE(EventManager::Listeners().at("AdReward")->empty());  // emptied lists stay
}

TEST_F(EventManagerTest, DeadOwnersAreSkippedThenPrunedWithTheirEmptyEvents) {
    Owner* gone = MakeOwner("Gone");
    Owner* kept = MakeOwner("Kept");
    hub.AddListener("AdClosed", gone, Record("gone"));
    hub.AddListener("AdShowSuccess", gone, Record("gone"));
    hub.AddListener("AdShowSuccess", kept, Record("kept"));
    engine::Destroy(gone->GameObject());
    // Destruction waits for the end of the frame, so the owner counts as dead only after this
    // step.
    runtime.Step(0.02f);

    hub.Post("AdClosed", nullptr);
    hub.Post("AdShowSuccess", nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept:"}));
    EXPECT_EQ(hub.listeners.at("AdShowSuccess")->size(), 2u);  // skipped, not removed

    hub.RemoveRedundancies();
    // "AdClosed" had just the dead owner, so its list ran empty and the event goes too. Off and
    // OffAll, by contrast, leave an emptied list in the map.
    EXPECT_FALSE(hub.listeners.count("AdClosed"));
    EXPECT_EQ(hub.listeners.at("AdShowSuccess")->size(), 1u);
}

TEST_F(EventManagerTest, ChangesDuringDispatchAffectTheRestOfIt) {
    Owner* a = MakeOwner("A");
    Owner* b = MakeOwner("B");
    Owner* c = MakeOwner("C");

    // Removing a later listener of the same event: it is not called any more.
    hub.AddListener("InitSuccess", a, [&](engine::Component*, const std::any&) {
        calls.push_back("first");
        // Runs while Post is walking this same list, so the walk has to cope with an entry
        // vanishing ahead of it and still reach "c".
        hub.Off("InitSuccess", b);
    });
    hub.AddListener("InitSuccess", b, Record("b"));
    hub.AddListener("InitSuccess", c, Record("c"));
    hub.Post("InitSuccess", nullptr, std::string("1"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "c:1"}));

    // Adding to the same event: the new listener runs in this dispatch (no snapshot).
    calls.clear();
    hub.AddListener("Share", c, [&](engine::Component*, const std::any&) {
        calls.push_back("c");
        // After the push above, calls holds 1 entry, and 1 < 3 adds one listener. That listener
        // only records, so the dispatch ends with two entries.
        if (calls.size() < 3) hub.AddListener("Share", c, Record("more"));
    });
    hub.Post("Share", nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "more:"}));

    // Replacing the whole map mid-dispatch: the dispatch finishes its own list.
    calls.clear();
    hub.AddListener("Prune", a, [&](engine::Component*, const std::any&) {
        calls.push_back("prune");
        hub.RemoveRedundancies();
        // The map lets go of the list that Post is walking, so Post has to keep that list alive
        // itself or "after" would never run.
        EventManager::SetListeners({});
    });
    hub.AddListener("Prune", b, Record("after"));
    hub.Post("Prune", nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"prune", "after:"}));
    EXPECT_TRUE(hub.listeners.empty());
}

TEST_F(EventManagerTest, EmitLogsAndPassesTheParameterWithTheSessionIdMaskedInTheLog) {
    Owner* a = MakeOwner("A");
    std::string received;
    engine::Component* sender = nullptr;
    hub.AddListener("LoginSuccess", a, [&](engine::Component* from, const std::any& param) {
        sender = from;
        // The cast throws unless the parameter is a std::string, so it checks the type as well as
        // the text.
        received = std::any_cast<std::string>(param);
    });
    hub.Emit("LoginSuccess", a, std::string("1|www|570293"));
    // The listener gets the full text. Only the log line is masked, where "570293" keeps its first
    // two characters.
    EXPECT_EQ(received, "1|www|570293");
    EXPECT_EQ(sender, a);
    EXPECT_EQ(Last(LogLevel::Debug), "Emit--->LoginSuccess--->1|www|57****");

    hub.Emit("AdReward", a, std::string("6005|x"));
    EXPECT_EQ(Last(LogLevel::Debug), "Emit--->AdReward--->6005|x");
}

}  // namespace
