/*
 * Carries the game's requests to the phone SDK and brings the answers back through the event hub.
 * A request that expects an answer first registers its callbacks in the hub, then calls the SDK
 * object obtained at init; without that object it emits a canned success itself. Reports take a
 * second path: they are packed as base64 JSON, given to WebManager and also handed to the host.
 * Showing an ad joins both paths, since its callbacks report numbered stages and share a reward
 * flag between the reward and close events.
 */
#include "framework/platform/PlatformManager.h"

#include <utility>

#include "engine/host/HostBridge.h"
#include "engine/json/JsonRecord.h"
#include "engine/json/JsonText.h"
#include "engine/log/Log.h"
#include "framework/CacheManager.h"
#include "framework/EventManager.h"
#include "framework/Utils.h"
#include "framework/backend/Constant.h"
#include "framework/backend/MyReportEvent.h"
#include "framework/backend/WebManager.h"
#include "framework/platform/AdPosition.h"
#include "framework/platform/SerializeEventReport.h"

namespace Quorva {
namespace {

constexpr std::int32_t kCenter = static_cast<std::int32_t>(AdPosition::Center);

// A JSON record for the log, its status masked when it is the session id.
std::string LogJson(SerializeEventReport report, bool masked) {
    // The record is taken by value, so masking changes the logged copy and not the report that is
    // sent.
    if (masked) report.status = Utils::MaskSecret(report.status);
    return engine::JsonText::Dump(engine::JsonRecord::Write(report));
}

}  // namespace

void PlatformManager::OnInit() {
    javaClass = kHostClassName;
    // With no bridge SDK stays none, which the rest of the class treats as running without a
    // phone: CallHost returns false and requests with a table answer themselves.
    if (engine::HostBridge* bridge = engine::HostBridge::Current()) {
        SDK = bridge->CallStaticObject(javaClass, kFactoryMethod);
    }
    engine::Log::DebugHere(engine::LogName::Method, "{0}--->{1}", javaClass, SDK.IsNone() ? "no SDK" : "SDK");
}

// True means the call was handed to the bridge and says nothing about the SDK's success. False
// means nothing was sent, and callers with a callback table then emit a canned answer.
bool PlatformManager::CallHost(std::string_view method, const engine::HostArgs& args) {
    if (SDK.IsNone()) return false;
    engine::HostBridge* bridge = engine::HostBridge::Current();
    if (!bridge) return false;
    bridge->Call(SDK, method, args);
    return true;
}

// Uses the same hub name as Register, so the registered callbacks run as they would for a host
// answer. Without a hub the answer is dropped.
void PlatformManager::EmitCanned(SDKEvent event, const std::string& text) {
    if (EventManager* hub = EventManager::Instance()) hub->Emit(std::string(SDKEventName(event)), this, text);
}

void PlatformManager::Register(const SDKCallbackTable& table) {
    EventManager* hub = EventManager::Instance();
    if (!hub) return;
    for (const auto& [event, callback] : table) {
        const std::string name(SDKEventName(event));
        // Off comes before On so that a repeated request replaces this manager's listener;
        // otherwise a second Login would leave two listeners for one answer. Names missing from
        // the table are not touched and keep their earlier listener.
        hub->Off(name, this);
        // The callback is copied into the listener, so the table may be a local of the caller, as
        // in playADAndReportEvent. An entry may hold an empty callback, hence the check when the
        // event arrives.
        hub->On(name, this, [callback](engine::Component* sender, const std::any& param) {
            if (callback) callback(sender, param);
        });
    }
}

// --- ISDK ---

void PlatformManager::SDKInit(const std::string& cpChannel, const SDKCallbackTable& table) {
    // Listeners go in before the host is called, because without an SDK the canned answer is
    // emitted inside this very call and would find nobody. The other requests with a table keep
    // the same order.
    Register(table);
    if (!CallHost("sdkInit", {std::string(kReceiverName), cpChannel, Constant::Version}))
        EmitCanned(SDKEvent::InitSuccess, "1");
}

void PlatformManager::ChangeUser(const SDKCallbackTable& table) {
    Register(table);
    // Tests SDK directly because there is no host method to call: with an SDK present the request
    // is logged as an error and no event follows.
    if (SDK.IsNone()) {
        EmitCanned(SDKEvent::ChangeUserSuccess, "1");
        return;
    }
    engine::Log::ErrorHere(engine::LogName::Method, "changing the user is not available on the host");
}

void PlatformManager::Share(const std::string& data, const SDKCallbackTable& table) {
    Register(table);
    if (!CallHost("sdkShare", {data})) EmitCanned(SDKEvent::ShareSuccess, "1");
}

void PlatformManager::FeedBack() {
    // The result of CallHost is ignored here and in the other one-way commands: with no SDK they
    // do nothing and the caller is not told.
    CallHost("sdkShowSdkFeedback");
}

void PlatformManager::Rating() {
    CallHost("sdkShowUserFeedback");
}

void PlatformManager::OpenBrower(const std::string& url) {
    CallHost("sdkOpenBrowser", {url});
}

void PlatformManager::CopyContent(const std::string& content) {
    CallHost("sdkCopyToClipboard", {content});
}

void PlatformManager::Toast(const std::string& data) {
    CallHost("sdkToast", {data});
}

void PlatformManager::ExitGame() {
    CallHost("exit");
}

void PlatformManager::LogCat(const std::string& data) {
    CallHost("sdkLogcat", {data});
}

void PlatformManager::GotoGooglePlay() {
    CallHost("GotoGooglePlay");
}

void PlatformManager::Vibrate(std::int32_t seconds) {
    CallHost("sdkVibrate", {seconds});
}

// --- IABTest, ILogin, IRoleData ---

void PlatformManager::GetCountryCodeOrChannel(const SDKCallbackTable& table) {
    Register(table);
    if (!CallHost("getCountryCodeOrChannel"))
        EmitCanned(SDKEvent::GetCountryCodeOrChannelSuccess, kCannedChannel);
}

void PlatformManager::Login(const SDKCallbackTable& table) {
    Register(table);
    if (!CallHost("sdkLogin")) EmitCanned(SDKEvent::LoginSuccess, kCannedLogin);
}

void PlatformManager::Logout(const SDKCallbackTable& table) {
    Register(table);
    if (SDK.IsNone()) {
        EmitCanned(SDKEvent::LogoutSuccess, "1");
        return;
    }
    engine::Log::DebugHere(engine::LogName::Method, "移动端未实现");
}

void PlatformManager::CreateRole(const std::string& roleData) {
    CallHost("sdkCreateRole", {roleData});
}

void PlatformManager::UpgradeRole(const std::string& roleData) {
    CallHost("sdkUpgradeRole", {roleData});
}

// --- IAd ---

void PlatformManager::PlayVideo(const std::string& adUitId, const SDKCallbackTable& table) {
    Register(table);
    // The ad kind travels as its number, 4 for RewardVideo, followed by position 17 for the
    // centre. The canned answer covers the show alone; reward and close events come from a real or
    // simulated host.
    if (!CallHost("sdkShowAd", {adUitId, static_cast<std::int32_t>(AdType::RewardVideo), kCenter}))
        EmitCanned(SDKEvent::AdShowSuccess, "1");
}

void PlatformManager::PlayInsertVideo(const std::string& adUitId, const SDKCallbackTable& table) {
    Register(table);
    if (!CallHost("sdkShowAd", {adUitId, static_cast<std::int32_t>(AdType::InsertVideo), kCenter}))
        EmitCanned(SDKEvent::AdShowSuccess, "1");
}

void PlatformManager::PlayInsertImage(const std::string& adUitId, const SDKCallbackTable& table) {
    Register(table);
    if (!CallHost("sdkShowAd", {adUitId, static_cast<std::int32_t>(AdType::InsertImage), kCenter}))
        EmitCanned(SDKEvent::AdShowSuccess, "1");
}

void PlatformManager::PlayBanner(const std::string& adBannerUit, std::int32_t location,
                                 const SDKCallbackTable& table) {
    Register(table);
    // Banners answer with their own event, not AdShowSuccess. location is passed on unchanged, so
    // it must already be a number the host knows, such as those in AdPosition.
    if (!CallHost("sdkShowBanner", {adBannerUit, location})) EmitCanned(SDKEvent::PlayBannerSuccess, "1");
}

void PlatformManager::HideBanner() {
    CallHost("sdkDisBanner");
}

void PlatformManager::IsInsertAdReady() {
    // This only asks the question. Nothing is returned, so the answer has to arrive separately.
    CallHost("sdkIsInterstitialAdReady", {Constant::AD_INSERT_IMAGE_ID});
}

// --- reports ---

void PlatformManager::SendReport(const std::string& eventName, const std::string& hostName,
                                 const std::string& paramsJson, const std::string& extJson,
                                 bool extHoldsSession) {
    // One report goes to two receivers, the backend and the host. Both get the same base64 texts,
    // but hostName may carry a suffix that the backend's event name lacks. extHoldsSession affects
    // the log line alone.
    MyReportEvent record;
    record.event = eventName;
    record.params = Utils::Base64String(paramsJson);
    record.ext = Utils::Base64String(extJson);
    // Base64 is readable by anyone who decodes it, so an ext built from the session id is masked
    // here too.
    engine::Log::DebugHere(engine::LogName::Method, "{0}--->{1}--->{2}", eventName,
                           extHoldsSession ? Utils::MaskSecret(record.ext) : record.ext, record.params);
    // No WebEvents are passed, which makes this a report in WebManager's terms: it is stored and
    // retried, and no callback tells this class how it ended.
    if (WebManager* web = WebManager::Instance()) {
        RequestStruct request;
        request.url = Constant::CUR_SERVER;
        request.api = kReportApi;
        request.data = record;
        request.hType = HttpType::POST;
        request.unbase64 = true;
        request.isByte = true;
        web->SendRequest(std::move(request));
    }
    // Runs whether or not a web manager took the report. Note the order of the arguments: ext
    // comes before params.
    CallHost("sdkEventReport", {hostName, record.ext, record.params});
}

void PlatformManager::ReportEvent(const std::string& eventName, const std::string& eventParam,
                                  const std::string& eventExt) {
    // "{}" stands for "no ext" from here on, whether the caller passed it or left the text empty.
    const std::string ext = eventExt.empty() ? "{}" : eventExt;
    // Must be noted before param is filled in: afterwards the session id looks like any caller's
    // value and would reach the log unmasked.
    const bool paramIsSession = eventParam.empty();
    std::string param = eventParam;
    if (paramIsSession) {
        CacheManager* cache = CacheManager::Instance();
        // Without a cache manager an empty text takes the place of the id, and the report still
        // goes out.
        param = cache ? CacheManager::ValueText(cache->GetValue(CacheManager::kSessionIdKey)) : std::string();
    }
    // The host gets the ext joined to the event name: event "video" with ext "2" becomes "video2",
    // while ext "{}" leaves "video".
    const std::string hostName = ext == "{}" ? eventName : eventName + ext;
    const SerializeEventReport extReport = SerializeEventReport::Make(ext);
    const SerializeEventReport paramReport = SerializeEventReport::Make(param);
    engine::Log::DebugHere(engine::LogName::Method, "{0}", LogJson(extReport, false));
    engine::Log::DebugHere(engine::LogName::Method, "{0}", LogJson(paramReport, paramIsSession));
    // The two records cross over here: eventExt becomes the report's params, and eventParam or the
    // session id becomes its ext. That is why paramIsSession is passed as extHoldsSession.
    SendReport(eventName, hostName, engine::JsonText::Dump(engine::JsonRecord::Write(extReport)),
               engine::JsonText::Dump(engine::JsonRecord::Write(paramReport)), paramIsSession);
}

void PlatformManager::ReportEvent(const std::string& eventName, const std::string& eventParam,
                                  const UserInfo& info) {
    // In this overload the UserInfo JSON itself becomes params, without a SerializeEventReport
    // around it, and the host gets the event name with no suffix. An empty eventParam again means
    // the session id.
    const bool paramIsSession = eventParam.empty();
    std::string param = eventParam;
    if (paramIsSession) {
        CacheManager* cache = CacheManager::Instance();
        param = cache ? CacheManager::ValueText(cache->GetValue(CacheManager::kSessionIdKey)) : std::string();
    }
    const std::string infoJson = engine::JsonText::Dump(engine::JsonRecord::Write(info));
    const SerializeEventReport paramReport = SerializeEventReport::Make(param);
    engine::Log::DebugHere(engine::LogName::Method, "{0}", infoJson);
    engine::Log::DebugHere(engine::LogName::Method, "{0}", LogJson(paramReport, paramIsSession));
    SendReport(eventName, eventName, infoJson, engine::JsonText::Dump(engine::JsonRecord::Write(paramReport)),
               paramIsSession);
}

// Returns false and reports on the first call for a flag, then returns true without reporting. The
// flag is set before the report, so a nested call made from there would not report again.
bool PlatformManager::CheckOnce(bool& flag, const char* eventName) {
    if (flag) return true;
    flag = true;
    ReportEvent(eventName, "", "");
    return false;
}

bool PlatformManager::CheckVideoShow() {
    return CheckOnce(video_show, "video_show");
}
bool PlatformManager::CheckInsertShow() {
    return CheckOnce(inter_show, "inter_show");
}
bool PlatformManager::CheckBannerShow() {
    return CheckOnce(banner_show, "banner_show");
}
bool PlatformManager::CheckRevenue() {
    return CheckOnce(revenue, "revenue");
}

// --- ads ---

void PlatformManager::playADAndReportEvent(AdType type, const std::string& eventName, SDKCallback complete,
                                           SDKCallback fail) {
    // The lambdas hold copies of eventName, complete and fail, because they stay in the hub and
    // may run long after this method has returned.
    const auto logged = [eventName](SDKEvent event, const std::any& param) {
        engine::Log::DebugHere(engine::LogName::Method, "{0}--->{1}--->{2}", eventName, SDKEventName(event),
                               EventManager::ParamText(param));
    };
    // Logs, reports `code` and, for a failure, calls `fail`.
    const auto stage = [this, eventName, logged, fail](SDKEvent event, const char* code, bool failing) {
        return [this, eventName, logged, fail, event, code, failing](engine::Component* sender,
                                                                     const std::any& param) {
            logged(event, param);
            ReportEvent(eventName, "", code);
            if (failing && fail) fail(sender, {});
        };
    };
    // The codes tell the stages apart. If the host sends load, show, reward and close in that
    // order, a reward video reports 0, 2, 3, 5, 4, 1; without the reward it reports 0, 2, 3, 4.
    SDKCallbackTable table;
    table[SDKEvent::AdLoadSuccess] = stage(SDKEvent::AdLoadSuccess, "2", false);
    // The four error stages report their code first and then call fail, if one was given.
    table[SDKEvent::AdNetworkError] = stage(SDKEvent::AdNetworkError, "8", true);
    table[SDKEvent::AdNoEnoughAd] = stage(SDKEvent::AdNoEnoughAd, "9", true);
    table[SDKEvent::AdInvalid] = stage(SDKEvent::AdInvalid, "7", true);
    table[SDKEvent::AdNoResponse] = stage(SDKEvent::AdNoResponse, "6", true);
    table[SDKEvent::AdShowSuccess] = stage(SDKEvent::AdShowSuccess, "3", false);

    // Goes out before the ad is requested: without an SDK AdShowSuccess is emitted during the Play
    // call, and its "3" would otherwise come before this "0".
    ReportEvent(eventName, "", "0");

    switch (type) {
        case AdType::RewardVideo:
            table[SDKEvent::AdReward] = [this, eventName, logged](engine::Component*, const std::any& param) {
                logged(SDKEvent::AdReward, param);
                // The reward is only remembered here, and complete waits for AdClosed. So the
                // reward event has to arrive before the close, or the close counts as a failure.
                IsReward = true;
                ReportEvent(eventName, "", "5");
            };
            table[SDKEvent::AdClosed] = [this, eventName, logged, complete, fail](engine::Component* sender,
                                                                                  const std::any& param) {
                ReportEvent(eventName, "", "4");
                logged(SDKEvent::AdClosed, param);
                if (IsReward) {
                    engine::Log::Debug("{0}--->{1}", eventName, "complete");
                    ReportEvent(eventName, "", "1");
                    if (complete) complete(sender, {});
                    // Cleared once complete has returned, so that the next close needs a reward of
                    // its own. While complete runs the flag is still true.
                    IsReward = false;
                } else {
                    engine::Log::Debug("{0}--->{1}", eventName, "fail");
                    if (fail) fail(sender, {});
                }
            };
            // The table must be fully filled by now, since Register copies the callbacks out of
            // it.
            PlayVideo(Constant::AD_Video_ID, table);
            break;
        case AdType::InsertVideo:
            table[SDKEvent::AdClicked] = [logged](engine::Component*, const std::any& param) {
                logged(SDKEvent::AdClicked, param);
            };
            table[SDKEvent::AdClosed] = [this, eventName, logged, complete](engine::Component* sender,
                                                                            const std::any& param) {
                ReportEvent(eventName, "", "4");
                logged(SDKEvent::AdClosed, param);
                if (IsReward) {
                    engine::Log::Debug("{0}--->{1}", eventName, "complete");
                    ReportEvent(eventName, "", "1");
                    IsReward = false;
                } else {
                    engine::Log::Debug("{0}--->{1}", eventName, "fail");
                }
                // Closing is enough for an insert video: complete runs with or without the flag,
                // which here decides just whether "1" is reported. fail is reached through the
                // error stages instead.
                if (complete) complete(sender, {});
            };
            PlayInsertVideo(Constant::AD_INSERT_IMAGE_ID, table);
            break;
        case AdType::Banner:
            // A banner counts as done once it is up, so complete depends on this event and not on
            // a close. Without an SDK PlayBanner emits the event itself, and complete is still
            // called.
            table[SDKEvent::PlayBannerSuccess] = [logged, complete](engine::Component* sender,
                                                                    const std::any& param) {
                logged(SDKEvent::PlayBannerSuccess, param);
                if (complete) complete(sender, {});
            };
            table[SDKEvent::PlayBannerFailure] = [logged, fail](engine::Component* sender,
                                                                const std::any& param) {
                logged(SDKEvent::PlayBannerFailure, param);
                if (fail) fail(sender, {});
            };
            PlayBanner(Constant::AD_BANNER_ID, static_cast<std::int32_t>(AdPosition::Bottom), table);
            break;
        case AdType::InsertImage:
            break;
    }
}

}  // namespace Quorva
