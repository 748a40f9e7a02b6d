/*
 * Checks the event bus, which delivers an event to the handlers registered for its type, in the
 * order they registered. Handlers can be removed by hand through the returned handle, tied to the
 * life of a game object, or changed while a send is under way. The tests use the global bus, which
 * each new Runtime empties, so handlers that captured locals of an earlier test are gone before
 * the next one sends.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/events/TypeEventSystem.h"

namespace {

struct DamageTextEvent {
    int targetID = 0;
    float damage = 0;
};
struct InsertAdEvent {};

class TypeEventSystemTest : public ::testing::Test {
  protected:
    engine::Runtime runtime;  // also clears the global bus
    engine::TypeEventSystem& bus = engine::TypeEventSystem::Global();
};

TEST_F(TypeEventSystemTest, DeliversByTypeInRegistrationOrder) {
    std::vector<std::string> seen;
    bus.Register<DamageTextEvent>(
        [&](const DamageTextEvent& e) { seen.push_back(fmt::format("a{}", e.targetID)); });
    bus.Register<DamageTextEvent>(
        [&](const DamageTextEvent& e) { seen.push_back(fmt::format("b{}", e.targetID)); });
    bus.Register<InsertAdEvent>([&](const InsertAdEvent&) { seen.push_back("ad"); });
    bus.Send(DamageTextEvent{7, 1.5f});
    bus.Send<InsertAdEvent>();
    EXPECT_EQ(seen, (std::vector<std::string>{"a7", "b7", "ad"}));
    // A type the bus has not met before, so there is no handler list for it yet.
    struct Unheard {};
    bus.Send<Unheard>();  // no receivers: nothing happens
}

TEST_F(TypeEventSystemTest, UnRegisterByHandleAndWhenObjectDestroyed) {
    int manual = 0, tied = 0;
    auto handle = bus.Register<InsertAdEvent>([&](const InsertAdEvent&) { ++manual; });
    auto* screen = engine::GameObject::Create("screen");
    bus.Register<InsertAdEvent>([&](const InsertAdEvent&) { ++tied; })
        .UnRegisterWhenGameObjectDestroyed(screen);

    bus.Send<InsertAdEvent>();
    // Removed after the first send, so manual stays at 1. The tied handler also hears the second
    // send and ends with the screen during Step, which gives 2.
    handle.UnRegister();
    handle.UnRegister();  // idempotent
    EXPECT_FALSE(handle.Registered());
    engine::Destroy(screen);
    bus.Send<InsertAdEvent>();  // the object lives until the end of the frame
    runtime.Step(0.02f);
    bus.Send<InsertAdEvent>();
    EXPECT_EQ(manual, 1);
    EXPECT_EQ(tied, 2);
    EXPECT_EQ(bus.HandlerCount<InsertAdEvent>(), 0u);
}

TEST_F(TypeEventSystemTest, HandlersMayRegisterAndUnregisterWhileSending) {
    std::vector<std::string> seen;
    // Declared before registering and captured by reference, because a handle gets its value after
    // Register has returned, when the lambda already exists.
    engine::UnRegisterHandle self, victim;
    self = bus.Register<InsertAdEvent>([&](const InsertAdEvent&) {
        seen.push_back("self");
        self.UnRegister();    // itself, while running
        victim.UnRegister();  // a later one: skipped at once
        bus.Register<InsertAdEvent>(
            [&](const InsertAdEvent&) { seen.push_back("new"); });  // from the next send
        bus.Send(DamageTextEvent{});                                // nested send of another type
    });
    victim = bus.Register<InsertAdEvent>([&](const InsertAdEvent&) { seen.push_back("victim"); });
    bus.Register<DamageTextEvent>([&](const DamageTextEvent&) { seen.push_back("nested"); });
    bus.Send<InsertAdEvent>();
    bus.Send<InsertAdEvent>();
    // The first send writes self and nested: the victim is skipped and the new handler has to
    // wait. The second send reaches the new handler alone, which also shows that self ran once.
    EXPECT_EQ(seen, (std::vector<std::string>{"self", "nested", "new"}));
}

TEST_F(TypeEventSystemTest, HandleOutlivingTheBusIsHarmless) {
    engine::UnRegisterHandle handle;
    {
        engine::TypeEventSystem local;
        handle = local.Register<InsertAdEvent>([](const InsertAdEvent&) {});
    }
    // The bus this handle came from is already destroyed, so the call must do nothing instead of
    // reaching into it.
    handle.UnRegister();
    bus.Register<InsertAdEvent>([](const InsertAdEvent&) {});
    // Empties the global bus even though the fixture's own runtime still exists.
    engine::Runtime fresh;  // a new runtime starts with an empty bus
    EXPECT_EQ(bus.HandlerCount<InsertAdEvent>(), 0u);
}

}  // namespace
