/*
 * Runs the boot sequence as a chain of callbacks. The answer about country code or channel starts
 * the SDK, its success starts the login, and a successful login caches the user's fields and
 * requests the server configuration. That answer lands in Constant::SERVER_CONFIG, from which
 * InitAdParams takes the ad units before it asks for the banner. Each link hangs on the success
 * event of the one before, so a failed SDK start or login is only logged and the chain goes no
 * further.
 */
#include "game/core/FirstScript.h"

#include <any>
#include <vector>

#include "engine/json/JsonText.h"
#include "engine/log/Log.h"
#include "framework/CacheManager.h"
#include "framework/ConfigManager.h"
#include "framework/EventManager.h"
#include "framework/Utils.h"
#include "framework/backend/Constant.h"
#include "framework/backend/WebManager.h"
#include "framework/platform/AdPosition.h"
#include "framework/platform/PlatformManager.h"

namespace {

// Returns at least one field, even for empty text, which is why SDKInit can call front() without a
// check. Empty fields are kept, so positions stay stable: "a||b" gives "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        fields.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return fields;
        start = at + 1;
    }
}

std::string Text(const std::any& param) {
    return Quorva::EventManager::ParamText(param);
}

}  // namespace

void FirstScript::Start() {
    engine::Log::DebugHere(engine::LogName::Method, "Start");
    GetCountryCodeOrChannel();
    // Called straight after the platform request is made, not from its callback, so nothing in
    // LoadJson may count on the country code or channel being known.
    if (Quorva::ConfigManager* config = Quorva::ConfigManager::Instance()) config->LoadJson();
}

void FirstScript::GetCountryCodeOrChannel() {
    engine::Log::DebugHere(engine::LogName::Method, "GetCountryCodeOrChannel");
    Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance();
    if (!platform) return;
    // The answer may arrive after this component is gone. The callback therefore holds a Ref
    // instead of the bare pointer and drops the step when get() gives null; the later steps do the
    // same.
    engine::Ref<FirstScript> self(this);
    platform->GetCountryCodeOrChannel({{Quorva::SDKEvent::GetCountryCodeOrChannelSuccess,
                                        [self](engine::Component*, const std::any& param) {
                                            FirstScript* boot = self.get();
                                            if (!boot) return;
                                            engine::Log::Debug("{0}-GetCountryCodeOrChannelSuccess-->{1}",
                                                               "GetCountryCodeOrChannel", Text(param));
                                            boot->SDKInit(Text(param));
                                        }}});
}

void FirstScript::SDKInit(const std::string& str) {
    Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance();
    if (!platform) return;
    engine::Ref<FirstScript> self(this);
    // Only the part before the first '|' goes to the SDK: "US|sim" passes on "US", and text
    // without a separator passes whole.
    platform->SDKInit(Split(str, '|').front(),
                      {{Quorva::SDKEvent::InitSuccess,
                        [self](engine::Component*, const std::any& param) {
                            engine::Log::Debug("{0}-InitSuccess-->{1}", "SDKInit", Text(param));
                            if (FirstScript* boot = self.get()) boot->Login();
                        }},
                       {Quorva::SDKEvent::InitFailure, [](engine::Component*, const std::any& param) {
                            engine::Log::Debug("{0}-InitFailure-->{1}", "SDKInit", Text(param));
                        }}});
}

void FirstScript::Login() {
    Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance();
    if (!platform) return;
    engine::Ref<FirstScript> self(this);
    platform->Login({{Quorva::SDKEvent::LoginSuccess,
                      [self](engine::Component*, const std::any& param) {
                          if (FirstScript* boot = self.get()) boot->LoginSuccess(Text(param));
                      }},
                     {Quorva::SDKEvent::LoginFailure, [](engine::Component*, const std::any& param) {
                          engine::Log::Debug("{0}-LoginFailure-->{1}", "Login",
                                             Quorva::Utils::MaskLoginText(Text(param)));
                      }}});
}

void FirstScript::LoginSuccess(const std::string& text) {
    // The session id is a credential: the log shows it masked.
    engine::Log::Debug("{0}-LoginSuccess-->{1}", "Login", Quorva::Utils::MaskLoginText(text));
    // Fields are taken by position: "1|ann|s42" caches "ann" as the user name and "s42" as the
    // session id, while the first field is not used here. With two fields only the name is cached.
    const std::vector<std::string> fields = Split(text, '|');
    Quorva::CacheManager* cache = Quorva::CacheManager::Instance();
    if (fields.size() < 3)
        engine::Log::WarningHere("{0}--->{1}", "login answer has fewer than three fields", fields.size());
    if (cache && fields.size() >= 2) cache->SetValue(kUserNameKey, fields[1], false);
    if (cache && fields.size() >= 3) cache->SetValue(kSessionIdKey, fields[2], false);
    // Runs even when the answer was short or there is no cache, so the boot goes on without those
    // values.
    LoadServerConfig();
}

void FirstScript::LoadServerConfig() {
    Quorva::WebManager* web = Quorva::WebManager::Instance();
    if (!web) return;
    Quorva::WebEvents events;
    // These states do no more than write a log line; the boot continues through OnSuccess alone.
    for (Quorva::NetworkState state : {Quorva::NetworkState::OnStart, Quorva::NetworkState::OnLoading,
                                       Quorva::NetworkState::OnLoaded, Quorva::NetworkState::OnError}) {
        // Captured by value, because the loop variable is gone by the time a callback runs.
        events[state] = [state](const std::string& text) {
            engine::Log::Debug("{0}--->{1}", Quorva::NetworkStateName(state), text);
        };
    }
    engine::Ref<FirstScript> self(this);
    events[Quorva::NetworkState::OnSuccess] = [self](const std::string& text) {
        if (FirstScript* boot = self.get()) boot->ConfigReceived(text);
    };
    Quorva::RequestStruct request;
    request.url = Constant::CUR_SERVER;
    request.api = kConfigApi;
    request.hType = Quorva::HttpType::POST;
    request.unbase64 = false;
    request.isByte = true;
    // Both arguments are moved from, so every field and handler must be set before this call.
    web->SendRequest(std::move(request), std::move(events));
    web->LoadFromLocalstroage();
}

void FirstScript::ConfigReceived(const std::string& text) {
    engine::Log::DebugHere("{0}", text);
    // Checked with the engine's parser first, since nlohmann's parse throws on malformed text by
    // default. The valid result is then dumped and parsed again to get the plain nlohmann::json
    // that Constant holds.
    const engine::JsonParseResult parsed = engine::JsonText::Parse(text);
    if (parsed && parsed.value.is_object()) {
        Constant::SERVER_CONFIG = nlohmann::json::parse(engine::JsonText::Dump(parsed.value));
    } else {
        engine::Log::WarningHere("{0}--->{1}", "configuration is not a JSON object", parsed.error);
        // An empty object replaces whatever was there, so readers find an object without keys
        // instead of an older configuration. InitAdParams still runs and finds no "config" in it.
        Constant::SERVER_CONFIG = nlohmann::json::object();
    }
    InitAdParams();
}

void FirstScript::InitAdParams() {
    const nlohmann::json& config = Constant::SERVER_CONFIG;
    const nlohmann::json* adIds = nullptr;
    // Declared out here because adIds points to it after the branch that fills it has ended.
    nlohmann::json parsedIds;
    // The order of these tests matters: operator[] on a const json must not be used with a key
    // that is absent, so contains comes before each access.
    if (!config.is_object() || !config.contains("config") || !config["config"].is_object()) {
        engine::Log::WarningHere(engine::LogName::Method, "configuration has no \"config\"");
    } else if (!config["config"].contains("play_ad_id") || !config["config"]["play_ad_id"].is_string()) {
        engine::Log::WarningHere(engine::LogName::Method, "configuration has no \"play_ad_id\"");
    } else {
        // The value of "play_ad_id" is itself JSON text inside a string, hence the second parse.
        // With {"bannerUitId":"b1"} in it, the banner unit becomes "b1", and the other two keep
        // their identifiers with a warning each.
        const engine::JsonParseResult parsed =
            engine::JsonText::Parse(config["config"]["play_ad_id"].get<std::string>());
        if (parsed && parsed.value.is_object()) {
            parsedIds = nlohmann::json::parse(engine::JsonText::Dump(parsed.value));
            adIds = &parsedIds;
        } else {
            engine::Log::WarningHere(engine::LogName::Method, "\"play_ad_id\" is not a JSON object");
        }
    }
    if (adIds) {
        // Each unit is taken on its own; one that is missing keeps its built-in identifier.
        const auto take = [&](const char* name, std::string& into) {
            if (adIds->contains(name) && (*adIds)[name].is_string()) {
                into = (*adIds)[name].get<std::string>();
            } else {
                engine::Log::WarningHere(engine::LogName::Method, "{0}--->{1}",
                                         "configuration lacks the ad unit", name);
            }
        };
        // The keys are matched letter for letter against the configuration. Changing a spelling
        // here alone would make take log a warning and leave the identifier as it was.
        take("InsertScreenUitId", Constant::AD_INSERT_IMAGE_ID);
        take("vidoeUitId", Constant::AD_Video_ID);
        take("bannerUitId", Constant::AD_BANNER_ID);
    }
    // Stands outside the branch above so that the banner is requested even without usable ids,
    // then with the identifier already in Constant. It has to follow the take calls, or a
    // configured banner unit would come too late.
    if (Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance())
        platform->PlayBanner(Constant::AD_BANNER_ID, static_cast<std::int32_t>(Quorva::AdPosition::Bottom));
}
