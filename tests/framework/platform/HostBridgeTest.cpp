/*
 * Checks how HostBridge passes calls to a host and brings messages back to receivers registered by
 * name. SendMessage only queues; Poll hands the queue to the callbacks, whether a test calls it or
 * a Runtime to which the bridge was added does. The tests also cover a bridge without a host and
 * the pointer to the live bridge.
 */
#include "engine/host/HostBridge.h"

#include "engine/core/Runtime.h"
#include "engine/time/Time.h"
#include "framework/platform/SimulatedPhoneHost.h"

#include "engine/log/Log.h"
#include "framework/platform/HostKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
using Quorva::HostCall;
using Quorva::RewardedOutcome;
using Quorva::SimulatedPhoneHost;

namespace {

// The defaulted comparison lets a test compare whole sequences, so a wrong order fails just as a
// wrong receiver does.
struct Delivered {
    std::string receiver, method, text;
    bool operator==(const Delivered&) const = default;
};

TEST(HostBridge, MessagesArriveOnlyBetweenFramesInOrderAtTheNamedReceiver) {
    HostBridge bridge;
    std::vector<Delivered> got;
    bridge.RegisterReceiver("SDKManager", [&](const std::string& m, const std::string& t) {
        got.push_back({"SDKManager", m, t});
        // An answer sent while delivering waits for the next frame.
        if (m == "first") bridge.SendMessage("SDKManager", "fromHandler", "x");
    });
    bridge.RegisterReceiver("Other", [&](const std::string& m, const std::string& t) {
        got.push_back({"Other", m, t});
    });

    bridge.SendMessage("SDKManager", "first", "1|a|b");
    bridge.SendMessage("Other", "second", "");
    bridge.SendMessage("SDKManager", "third", "3");
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(bridge.PendingMessages(), 3u);

    bridge.Poll(0.016f);
    EXPECT_EQ(got,
              (std::vector<Delivered>{
                  {"SDKManager", "first", "1|a|b"}, {"Other", "second", ""}, {"SDKManager", "third", "3"}}));
    // The three queued messages are gone; the one left was sent by the handler during delivery.
    // Were the queue drained until empty, a handler that answers each message would keep Poll from
    // ever returning.
    EXPECT_EQ(bridge.PendingMessages(), 1u);
    bridge.Poll(0.016f);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got.back(), (Delivered{"SDKManager", "fromHandler", "x"}));
}

TEST(HostBridge, MessageForAnUnknownOrRemovedReceiverIsDroppedWithAWarning) {
    HostBridge bridge;
    int calls = 0;
    bridge.RegisterReceiver("SDKManager", [&](const std::string&, const std::string&) { ++calls; });
    bridge.UnregisterReceiver("SDKManager");
    // The log counters outlive a test, so only the difference is checked.
    const int warningsBefore = Log::Count(LogLevel::Warning);

    bridge.SendMessage("SDKManager", "sdkInitCallBack", "1");
    bridge.SendMessage("Nobody", "sdkLoginCallBack", "1|user|secret-session");
    bridge.Poll(0);

    EXPECT_EQ(calls, 0);
    // One warning for the removed receiver and one for the name never registered; the last line
    // belongs to the second.
    EXPECT_EQ(Log::Count(LogLevel::Warning), warningsBefore + 2);
    const std::string& line = Log::LastLine(LogLevel::Warning);
    EXPECT_NE(line.find("Nobody"), std::string::npos);
    EXPECT_NE(line.find("sdkLoginCallBack"), std::string::npos);
    EXPECT_EQ(line.find("secret-session"), std::string::npos);  // the text is never logged
    EXPECT_EQ(bridge.PendingMessages(), 0u);
}

TEST(HostBridge, HostSelectionAndTheAbsentHost) {
    HostBridge none;
    EXPECT_FALSE(none.HasHost());
    EXPECT_TRUE(none.CallStaticObject("com.globbit.app.MainActivity", "GetIns").IsNone());
    none.Call({}, "sdkLogin");  // does nothing, answers nothing
    none.Poll(10);
    EXPECT_EQ(none.PendingMessages(), 0u);

    EXPECT_EQ(Quorva::HostKinds::Create("none")->Name(), "none");
    EXPECT_TRUE(Quorva::HostKinds::Create("sim")->IsPresent());
    const int errorsBefore = Log::Count(LogLevel::Error);
    // Asking for this kind here still returns a host object, but one that is not present, and logs
    // one error.
    EXPECT_FALSE(Quorva::HostKinds::Create("android")->IsPresent());
    EXPECT_EQ(Log::Count(LogLevel::Error), errorsBefore + 1);
}

TEST(HostBridge, CurrentIsTheLiveBridge) {
    {
        // The inner scope destroys the bridge before the final check, which sees the pointer go
        // back to null.
        HostBridge bridge(Quorva::HostKinds::Create("sim"));
        EXPECT_EQ(HostBridge::Current(), &bridge);
        EXPECT_TRUE(HostBridge::Current()->HasHost());
    }
    EXPECT_EQ(HostBridge::Current(), nullptr);
}

TEST(HostBridge, TheFrameLoopDeliversOnItsRealClockEvenWhilePaused) {
    Runtime runtime;
    HostBridge bridge(Quorva::HostKinds::Create("sim"));
    runtime.AddSystem(&bridge);
    std::vector<std::string> got;
    bridge.RegisterReceiver("SDKManager",
                            [&](const std::string& m, const std::string& t) { got.push_back(m + ":" + t); });
    Time::SetTimeScale(0);  // a paused game still hears from the host
    const HostObject sdk = bridge.CallStaticObject("com.globbit.app.MainActivity", "GetIns");
    bridge.Call(sdk, "getCountryCodeOrChannel");
    // The answer is still due after 6 frames and has arrived after 18. With a time scale of 0 it
    // would never come if the bridge ran on scaled time.
    runtime.Run(6, 1.0f / 60);  // 0.1 s
    EXPECT_TRUE(got.empty());
    runtime.Run(12, 1.0f / 60);  // 0.3 s
    EXPECT_EQ(got, (std::vector<std::string>{"getCountryCodeOrChannelCallBack:sim|US"}));
    // The bridge is declared after the runtime and so is destroyed first; removing it keeps the
    // runtime from holding a pointer to a dead system.
    runtime.RemoveSystem(&bridge);
    // The scale is static, so leaving it at 0 would pause the tests that run later.
    Time::SetTimeScale(1);
}

}  // namespace
}  // namespace engine
