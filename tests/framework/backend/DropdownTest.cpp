/*
 * Checks that a Dropdown component turns its state into Constant::CUR_SERVER, the base URL to
 * which request paths are appended. A later change of state takes effect at the next runtime step,
 * not at the assignment. CUR_SERVER is static, so the fixture loads the settings before each test
 * and clears it afterwards.
 */
#include "framework/backend/Dropdown.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "framework/backend/Constant.h"

namespace {

class DropdownTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(Constant::Load().empty()); }
    void TearDown() override { Constant::CUR_SERVER.clear(); }
};

TEST_F(DropdownTest, SelectsTheBackendAndFollowsItsState) {
    engine::Runtime runtime;
    auto* selector = engine::GameObject::Create("Dropdown")->AddComponent<Dropdown>();
    selector->state = ServerState::china;
    // The state was set before this first step, so one frame is enough to select the server.
    runtime.Step(1.0f / 60);
    EXPECT_EQ(Constant::CUR_SERVER, Constant::SERVER_CHINA);
    EXPECT_EQ(Constant::CUR_SERVER + "index/getConfig", Constant::SERVER_CHINA + "index/getConfig");
    EXPECT_NE(engine::Log::LastLine(engine::LogLevel::Debug)
                  .find("Constant.CUR_SERVER--->" + Constant::SERVER_CHINA),
              std::string::npos);

    // A request made now keeps its base URL; the next frame switches.
    const std::string queuedBase = Constant::CUR_SERVER;
    selector->state = ServerState::foreign;
    EXPECT_EQ(Constant::CUR_SERVER, queuedBase);
    runtime.Step(1.0f / 60);
    EXPECT_EQ(Constant::CUR_SERVER, Constant::SERVER_INTER);

    selector->state = ServerState::local;
    runtime.Step(1.0f / 60);
    EXPECT_EQ(Constant::CUR_SERVER, "http://127.0.0.1:8787/Globbit/");
}

}  // namespace
