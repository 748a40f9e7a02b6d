// The boot sequence without a host (the whole chain in the first frame) and with the simulated
// host, and its tolerance of short login texts and configuration answers without ad units.
#include <gtest/gtest.h>

#include "framework/CacheManager.h"
#include "framework/ConfigManager.h"
#include "framework/EventManager.h"
#include "framework/platform/PlatformManager.h"
#include "framework/platform/SDKManager.h"
#include "game/core/FirstScript.h"
#include "tests/framework/platform/ServicesFixture.h"

namespace {

class FirstScriptTest : public services_test::ServicesTest {
  protected:
    // SDKManager is created before FirstScript, so it already exists when the boot chain starts.
    // No frame runs here; each test steps the frames itself and so decides how far the chain gets.
    FirstScript* Boot() {
        engine::GameObject::Create("SDKManager")->AddComponent<Quorva::SDKManager>();
        return engine::GameObject::Create("FirstScript")->AddComponent<FirstScript>();
    }
    std::string Cached(const char* key) {
        return Quorva::CacheManager::ValueText(Quorva::CacheManager::Instance()->GetValue(key));
    }
    // Looks through the web manager's retry list, so no server has to answer. It matches on the
    // api name alone and one hit is enough.
    bool ConfigRequested() {
        for (const auto& message : Web().retryList)
            if (message->request.api == "index/getConfig") return true;
        return false;
    }
};

TEST_F(FirstScriptTest, WithoutHostTheChainRunsInTheFirstFrame) {
    Boot();
    runtime->Step(0.02f);
    // With no host, login falls back to the fixed user "www" and session "570293", and the chain
    // needs no further frame to reach the configuration request.
    EXPECT_EQ(Cached("zvb_userName"), "www");
    EXPECT_EQ(Cached("zvb_sid"), "570293");
    EXPECT_TRUE(ConfigRequested());
    EXPECT_TRUE(Quorva::ConfigManager::Instance()->IsLoaded());
    const auto config = std::find_if(Web().retryList.begin(), Web().retryList.end(),
                                     [](const auto& m) { return m->request.api == "index/getConfig"; });
    // Must stop the test when nothing was found, because the next lines dereference the iterator.
    ASSERT_NE(config, Web().retryList.end());
    EXPECT_EQ((*config)->request.url, Constant::CUR_SERVER);
    EXPECT_FALSE((*config)->request.data.has_value());
    EXPECT_TRUE((*config)->request.isByte);
    EXPECT_FALSE((*config)->request.unbase64);
}

TEST_F(FirstScriptTest, TheHostsChannelInitialisesTheSdk) {
    Quorva::SimulatedPhoneHost::Settings settings;
    settings.channel = "A";
    settings.country = "ZH";
    settings.userName = "jelly";
    UseSimulatedHost(settings);
    Boot();
    // The host answers later than the call, so the test runs three seconds in steps of 0.05
    // instead of a single frame.
    Run(3.0, 0.05f);
    const auto init = Host().CallsTo("sdkInit");
    // Exactly one call: a chain that ran twice would show up here. It also guards the init[0]
    // access below.
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].args,
              (engine::HostArgs{std::string("SDKManager"), std::string("A"), Constant::Version}));
    EXPECT_EQ(Cached("zvb_userName"), "jelly");
    EXPECT_EQ(Cached("zvb_sid"), Host().SessionId());
    EXPECT_EQ(Host().CallsTo("sdkLogin").size(), 1u);
}

TEST_F(FirstScriptTest, AShortLoginTextStillFetchesTheConfiguration) {
    UseSimulatedHost();
    FirstScript* boot = Boot();
    Frame(0.0f);
    boot->Login();  // registers the login callbacks; the host answers later
    // Posted by hand in place of the host's answer. "1|www" has two fields: the second becomes the
    // user name, and the session id would be the third, so its key stays absent rather than being
    // stored empty.
    Quorva::EventManager::Instance()->Post("LoginSuccess", nullptr, std::string("1|www"));
    EXPECT_EQ(Cached("zvb_userName"), "www");
    EXPECT_FALSE(Quorva::CacheManager::Instance()->HasKey("zvb_sid"));
    EXPECT_NE(engine::Log::LastLine(engine::LogLevel::Warning).find("fewer than three fields"),
              std::string::npos);
    EXPECT_TRUE(ConfigRequested());
}

TEST_F(FirstScriptTest, AdUnitsComeFromTheConfigurationWhenItHasThem) {
    // Copied before the boot because InitAdParams overwrites these program-wide constants.
    const std::string insert = Constant::AD_INSERT_IMAGE_ID, video = Constant::AD_Video_ID,
                      banner = Constant::AD_BANNER_ID;
    UseSimulatedHost();
    FirstScript* boot = Boot();
    Frame(0.0f);

    // A configuration without "play_ad_id" keeps the built-in units, and the warning names the
    // missing key.
    Constant::SERVER_CONFIG = nlohmann::json::parse(R"({"config":{"other":1}})");
    boot->InitAdParams();
    EXPECT_EQ(Constant::AD_BANNER_ID, banner);
    EXPECT_NE(engine::Log::LastLine(engine::LogLevel::Warning).find("play_ad_id"), std::string::npos);

    // The value of "play_ad_id" is itself JSON text inside a string, so it is parsed a second
    // time. The inner keys must match letter for letter, in exactly this spelling.
    Constant::SERVER_CONFIG = {
        {"config", {{"play_ad_id", R"({"InsertScreenUitId":"i1","vidoeUitId":"v1"})"}}}};
    boot->InitAdParams();
    EXPECT_EQ(Constant::AD_INSERT_IMAGE_ID, "i1");
    EXPECT_EQ(Constant::AD_Video_ID, "v1");
    EXPECT_EQ(Constant::AD_BANNER_ID, banner);  // missing: the built-in unit stays

    Constant::SERVER_CONFIG = {
        {"config", {{"play_ad_id", R"({"InsertScreenUitId":"i2","vidoeUitId":"v2","bannerUitId":"b2"})"}}}};
    boot->InitAdParams();
    EXPECT_EQ(Constant::AD_BANNER_ID, "b2");

    // Each InitAdParams call requests a banner with the unit valid at that moment: the built-in
    // one after the first two calls, "b2" after the third.
    std::vector<std::string> units;
    for (const auto& call : Host().CallsTo("sdkShowBanner")) {
        units.push_back(std::get<std::string>(call.args[0]));
        EXPECT_EQ(std::get<std::int32_t>(call.args[1]), 80);
    }
    EXPECT_EQ(units, (std::vector<std::string>{banner, banner, "b2"}));
    (void)insert;
    (void)video;
}

// A hostile or broken backend cannot crash the start: answers nested far too deep (the whole
// answer, or the ad units' text inside it) are refused like any malformed answer.
TEST_F(FirstScriptTest, AnAnswerNestedTooDeepIsRefusedWithoutACrash) {
    const std::string banner = Constant::AD_BANNER_ID;
    Boot();
    Frame(0.0f);  // without a host the chain reaches the configuration request at once
    Quorva::WebManager::Message config;
    // Keeps the message itself, since its callbacks are needed below. Both pointers are checked
    // before use.
    for (const auto& message : Web().retryList)
        if (message->request.api == "index/getConfig") config = message;
    ASSERT_TRUE(config && config->webEvents);
    // A copy of the success callback, so it can be called once per text whatever answering does to
    // the message.
    const auto answer = (*config->webEvents)[Quorva::NetworkState::OnSuccess];
    // The brackets balance, so the text is well-formed JSON and its depth of 100000 is the only
    // reason to refuse it. Parsing it by plain recursion could exhaust the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Three places for the depth: the whole answer, the string that only the second parse opens,
    // and the value of "config" inside an otherwise normal object.
    for (const std::string& text :
         {deep, nlohmann::json({{"config", {{"play_ad_id", deep}}}}).dump(), "{\"config\":" + deep + "}"}) {
        // Reset for each text, so the warning counted below belongs to this answer and not to an
        // earlier one.
        engine::Log::ResetCounters();
        answer(text);
        EXPECT_TRUE(Constant::SERVER_CONFIG.is_object());
        EXPECT_EQ(Constant::AD_BANNER_ID, banner);
        EXPECT_GE(engine::Log::Count(engine::LogLevel::Warning), 1);
    }
}

}  // namespace
