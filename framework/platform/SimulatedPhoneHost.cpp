/*
 * Plays the phone host inside the program: it takes the SDK calls the game makes, records them and
 * answers with text messages to the receiver object. Call checks a call against a table and puts
 * its answer on a timeline; messages go out only while Advance moves the clock and runs the
 * actions that fall due. At most one full-screen ad exists at a time, in _ad. It goes from ShowAd
 * through StartAd to CloseAdNow, by way of FinishAd when it plays to its end, and its serial
 * number ties each queued step to it.
 */
#include "framework/platform/SimulatedPhoneHost.h"

#include "engine/host/HostBridge.h"
#include "engine/log/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

namespace Quorva {

using engine::HostAdOverlay;
using engine::HostArgs;
using engine::HostBridge;
using engine::HostObject;
using engine::Log;

namespace {

// The host's methods and the kinds of their arguments: s = string, i = 32-bit integer.
struct Signature {
    // One letter per argument in call order, so the length of kinds is also the argument count.
    std::string_view method, kinds;
};
// A method missing here is refused before Call looks at its name, so a new branch in Call needs a
// row here as well.
constexpr std::array kSdkMethods{
    Signature{"sdkInit", "sss"},
    Signature{"sdkLogin", ""},
    Signature{"getCountryCodeOrChannel", ""},
    Signature{"sdkShare", "s"},
    Signature{"sdkShowAd", "sii"},
    Signature{"sdkShowBanner", "si"},
    Signature{"sdkDisBanner", ""},
    Signature{"sdkIsInterstitialAdReady", "s"},
    Signature{"sdkVibrate", "i"},
    Signature{"sdkShowSdkFeedback", ""},
    Signature{"sdkShowUserFeedback", ""},
    Signature{"sdkOpenBrowser", "s"},
    Signature{"sdkCopyToClipboard", "s"},
    Signature{"sdkToast", "s"},
    Signature{"sdkLogcat", "s"},
    Signature{"sdkCreateRole", "s"},
    Signature{"sdkUpgradeRole", "s"},
    Signature{"GotoGooglePlay", ""},
    Signature{"exit", ""},
    Signature{"sdkEventReport", "sss"},
};

// The count must agree and each string must stand where an 's' does: "sii" takes one string
// followed by two values that are not strings.
bool Matches(std::string_view kinds, const HostArgs& args) {
    if (kinds.size() != args.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool isString = std::holds_alternative<std::string>(args[i]);
        if (isString != (kinds[i] == 's')) return false;
    }
    return true;
}

// Str and Int rely on Call having run Matches first: the index is not checked, and std::get throws
// when the kind is wrong.
const std::string& Str(const HostArgs& args, std::size_t i) {
    return std::get<std::string>(args[i]);
}
std::int32_t Int(const HostArgs& args, std::size_t i) {
    return std::get<std::int32_t>(args[i]);
}

// The host's ad status numbers.
constexpr std::int32_t kNoResponse = 0, kInvalid = 1, kNetworkError = 2, kNoEnoughAd = 3;
// These numbers travel as the first field of the ad text, which SDKManager converts to
// AdStatusCode, so the two lists have to agree.
constexpr std::int32_t kLoadSuccess = 6000, kShowSuccess = 6001, kClosed = 6003, kShowFinish = 6004,
                       kReward = 6005;
constexpr std::int32_t kBanner = 1, kInsertImage = 2, kInsertVideo = 3, kRewardVideo = 4;

// Joins two draws into 64 bits, the first one as the upper half.
std::uint64_t FreshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

SimulatedPhoneHost::SimulatedPhoneHost() : SimulatedPhoneHost(Settings{}) {}

// Members are initialized in the order the class declares them, so _settings must be declared
// ahead of _rng and _receiver, which read it. A seed of 0 asks for a fresh one; any other seed
// makes the random draws repeatable.
SimulatedPhoneHost::SimulatedPhoneHost(Settings settings)
    : _settings(std::move(settings)),
      _rng(_settings.seed != 0 ? _settings.seed : FreshSeed()),
      _receiver(_settings.receiver) {
    // A generated name is padded to six digits, for example "player000042". A configured name
    // skips this draw, so the same seed then leads to different session ids.
    _userName = !_settings.userName.empty()
                    ? _settings.userName
                    : fmt::format("player{:06}", std::uniform_int_distribution<int>(0, 999999)(_rng));
}

void SimulatedPhoneHost::Record(std::string method, const HostArgs& args, bool accepted) {
    // The oldest record makes room for the new one, which bounds memory in a long session.
    if (_calls.size() >= kMaxRecordedCalls) _calls.pop_front();
    _calls.push_back({std::move(method), args, _now, accepted});
}

// Returns copies, oldest first, refused calls included. Factory calls are stored as class name,
// dot and method, and are found only under that full text.
std::vector<HostCall> SimulatedPhoneHost::CallsTo(std::string_view method) const {
    std::vector<HostCall> found;
    for (const auto& call : _calls) {
        if (call.method == method) found.push_back(call);
    }
    return found;
}

HostObject SimulatedPhoneHost::CallStaticObject(std::string_view className, std::string_view method,
                                                const HostArgs& args) {
    // The simulation stands in for whichever activity class the game is built into.
    const bool accepted = method == "GetIns" && args.empty();
    Record(fmt::format("{}.{}", className, method), args, accepted);
    if (!accepted) {
        Log::WarningHere("{0}--->{1}", "no static factory", method);
        return {};
    }
    return {kSdkObjectId};
}

// A negative delay counts as none. The order number lets actions due at the same time run in the
// order they were queued. Queued actions hold a pointer to this object, so it must stay in place
// while they wait.
void SimulatedPhoneHost::At(double delay, std::function<void(HostBridge&)> action) {
    _timeline.push_back({_now + std::max(0.0, delay), _order++, std::move(action)});
}

// The text is fixed now, but _receiver is read on delivery, so an sdkInit in the meantime
// redirects answers already queued.
void SimulatedPhoneHost::Answer(double delay, std::string method, std::string text) {
    At(delay, [this, method = std::move(method), text = std::move(text)](HostBridge& bridge) {
        bridge.SendMessage(_receiver, method, text);
    });
}

std::string SimulatedPhoneHost::AdText(std::int32_t code, std::int32_t type, const std::string& unit) const {
    return fmt::format("{}|{}|{}", code, type, unit);
}

std::string SimulatedPhoneHost::NewSessionId() {
    // Zero padding keeps the id at 32 hex digits even when a draw is small.
    return fmt::format("{:016x}{:016x}", _rng(), _rng());
}

void SimulatedPhoneHost::Call(HostObject target, std::string_view methodView, const HostArgs& args) {
    const std::string method(methodView);
    const auto signature = std::find_if(kSdkMethods.begin(), kSdkMethods.end(),
                                        [&](const Signature& s) { return s.method == method; });
    const bool known = signature != kSdkMethods.end();
    // The order of the tests matters: signature may be read only once known has shown that it is
    // not the end iterator.
    const bool accepted = target.id == kSdkObjectId && known && Matches(signature->kinds, args);
    Record(method, args, accepted);
    if (!accepted) {
        Log::WarningHere("{0}--->{1}", method,
                         target.id != kSdkObjectId ? "not the SDK object"
                         : known                   ? "arguments do not match"
                                                   : "no such method");
        return;
    }

    if (method == "sdkInit") {
        // An empty name leaves the receiver from the settings, or from an earlier sdkInit, in
        // place.
        if (!Str(args, 0).empty()) _receiver = Str(args, 0);
        Answer(_settings.initDelay, "sdkInitCallBack", _settings.initAnswer);
    } else if (method == "sdkLogin") {
        // The outcome is decided and the session id made when the answer falls due, so _sessionId
        // does not change before the login message is sent.
        At(_settings.loginDelay, [this](HostBridge& bridge) {
            if (_settings.loginSucceeds) {
                _sessionId = NewSessionId();
                bridge.SendMessage(_receiver, "sdkLoginCallBack", "1|" + _userName + "|" + _sessionId);
            } else {
                bridge.SendMessage(_receiver, "sdkLoginCallBack", "0||");
            }
        });
    } else if (method == "getCountryCodeOrChannel") {
        Answer(_settings.channelDelay, "getCountryCodeOrChannelCallBack",
               _settings.channel + "|" + _settings.country);
    } else if (method == "sdkShare") {
        Answer(_settings.shareDelay, "sdkShareCallBack", _settings.shareAnswer);
    } else if (method == "sdkShowAd") {
        ShowAd(Str(args, 0), Int(args, 1));
    } else if (method == "sdkShowBanner") {
        const std::string unit = Str(args, 0);
        const std::int32_t position = Int(args, 1);
        At(_settings.adLoadDelay, [this, unit, position](HostBridge& bridge) {
            if (!_settings.bannerFill) {
                bridge.SendMessage(_receiver, "sdkShowAdCallBack", AdText(kNoEnoughAd, kBanner, unit));
                return;
            }
            // The banner state is set before either message goes out, and loading is reported
            // before showing.
            _banner = {true, unit, position};
            bridge.SendMessage(_receiver, "sdkShowAdCallBack", AdText(kLoadSuccess, kBanner, unit));
            bridge.SendMessage(_receiver, "sdkShowAdCallBack", AdText(kShowSuccess, kBanner, unit));
        });
    } else if (method == "sdkDisBanner") {
        _banner = {};
    } else if (method == "sdkIsInterstitialAdReady") {
        At(_settings.readyDelay, [this](HostBridge& bridge) {
            // Judged when the answer is due, not when asked. Since _ad is set from the request on,
            // an ad that is still loading also makes this false.
            const bool ready = _settings.interstitialFill && !_ad && _now >= _interstitialReadyAt;
            bridge.SendMessage(_receiver, "isInterstitialAdReadyCallBack", ready ? "true" : "false");
        });
    } else if (method == "exit") {
        _exitRequested = true;
    }
    // The rest (vibration, event reports, feedback pages, toasts, roles, ...) have
    // no answer: the record is all a phone would leave behind.
}

void SimulatedPhoneHost::ShowAd(const std::string& unit, std::int32_t type) {
    // A refused request leaves the running ad alone and uses up no scripted outcome.
    if ((type != kInsertImage && type != kInsertVideo && type != kRewardVideo) || _ad) {
        // Not a full-screen ad kind, or one is already on screen.
        Answer(_settings.readyDelay, "sdkShowAdCallBack", AdText(kInvalid, type, unit));
        return;
    }
    ShowingAd ad;
    ad.type = type;
    ad.unit = unit;
    ad.serial = ++_adSerial;
    if (type == kRewardVideo) {
        // Scripted outcomes are used up one per accepted rewarded video, in order; the default
        // applies once the script is empty.
        if (!_script.empty()) {
            ad.outcome = _script.front();
            _script.pop_front();
        } else {
            ad.outcome = _settings.defaultRewardedOutcome;
        }
    } else {
        // For an interstitial, RewardThenClose only means that it plays to its end: FinishAd
        // leaves out the reward for kinds other than kRewardVideo.
        ad.outcome = _settings.interstitialFill && _now >= _interstitialReadyAt
                         ? RewardedOutcome::RewardThenClose
                         : RewardedOutcome::NoFill;
    }
    _ad = std::move(ad);
    const std::uint64_t serial = _ad->serial;
    At(_settings.adLoadDelay, [this, serial](HostBridge& bridge) { StartAd(bridge, serial); });
}

void SimulatedPhoneHost::StartAd(HostBridge& bridge, std::uint64_t serial) {
    // The ad this step was queued for may be gone or replaced; the serial keeps the step from
    // acting on a later ad.
    if (!_ad || _ad->serial != serial) return;
    ShowingAd& ad = *_ad;
    // The marker for no failure has to be negative, because 0 is a real status, kNoResponse.
    std::int32_t failure = -1;
    switch (ad.outcome) {
        case RewardedOutcome::NoFill:
            failure = kNoEnoughAd;
            break;
        case RewardedOutcome::NetworkError:
            failure = kNetworkError;
            break;
        case RewardedOutcome::NoResponse:
            failure = kNoResponse;
            break;
        case RewardedOutcome::Invalid:
            failure = kInvalid;
            break;
        case RewardedOutcome::RewardThenClose:
        case RewardedOutcome::CloseWithoutReward:
            break;
    }
    if (failure >= 0) {
        bridge.SendMessage(_receiver, "sdkShowAdCallBack", AdText(failure, ad.type, ad.unit));
        // Must come after the message, since ad refers into _ad and its type and unit are read for
        // the text.
        _ad.reset();
        return;
    }
    bridge.SendMessage(_receiver, "sdkShowAdCallBack", AdText(kLoadSuccess, ad.type, ad.unit));
    bridge.SendMessage(_receiver, "sdkShowAdCallBack", AdText(kShowSuccess, ad.type, ad.unit));
    const bool rewarded = ad.type == kRewardVideo;
    const double length = rewarded ? _settings.rewardedVideoSeconds : _settings.interstitialSeconds;
    ad.visible = true;
    ad.endsAt = _now + length;
    // An interstitial can be skipped at once, a rewarded video only after its configured time.
    ad.skippableAt = _now + (rewarded ? _settings.rewardedSkippableAfter : 0.0);
    if (rewarded && ad.outcome == RewardedOutcome::CloseWithoutReward) {
        // This outcome closes the ad halfway, while endsAt keeps the full length: a 30 second
        // video closes with 15 seconds still on the countdown.
        At(length * 0.5, [this, serial](HostBridge& b) { CloseAdNow(b, serial); });
    } else {
        At(length, [this, serial](HostBridge& b) { FinishAd(b, serial); });
    }
}

void SimulatedPhoneHost::FinishAd(HostBridge& bridge, std::uint64_t serial) {
    // The closing test keeps an ad that the player has already dismissed from still paying its
    // reward.
    if (!_ad || _ad->serial != serial || _ad->closing) return;
    ShowingAd& ad = *_ad;
    bridge.SendMessage(_receiver, "sdkShowAdCallBack", AdText(kShowFinish, ad.type, ad.unit));
    if (ad.type != kRewardVideo) {
        CloseAdNow(bridge, serial);
        return;
    }
    bridge.SendMessage(_receiver, "sdkShowAdCallBack", AdText(kReward, ad.type, ad.unit));
    ad.rewarded = true;
    // The countdown starts again for the end card. If the player closes the card early, the close
    // queued below finds no ad with its serial and does nothing.
    ad.endsAt = _now + _settings.rewardEndCardSeconds;
    At(_settings.rewardEndCardSeconds, [this, serial](HostBridge& b) { CloseAdNow(b, serial); });
}

void SimulatedPhoneHost::CloseAdNow(HostBridge& bridge, std::uint64_t serial) {
    // The closing flag is not tested here, because the close queued by CloseAd arrives with it
    // set.
    if (!_ad || _ad->serial != serial) return;
    bridge.SendMessage(_receiver, "sdkShowAdCallBack", AdText(kClosed, _ad->type, _ad->unit));
    // Only interstitials start the reload wait: one closed at 100 with a reload of 30 seconds can
    // be filled again from 130.
    if (_ad->type != kRewardVideo) _interstitialReadyAt = _now + _settings.interstitialReloadSeconds;
    _ad.reset();
}

void SimulatedPhoneHost::CloseAd() {
    if (!_ad || !_ad->visible || _ad->closing) return;
    // With a skip time of 5 seconds, a video shown at 100 ignores a close at 103 and accepts one
    // at 105. Once the reward is given, closing is possible at any time.
    if (!_ad->rewarded && _now < _ad->skippableAt) return;
    _ad->closing = true;
    const std::uint64_t serial = _ad->serial;
    // There is no bridge at hand here, so the closed message waits for the next run of the
    // timeline. Until then the closing flag hides the overlay and blocks a second close.
    At(0, [this, serial](HostBridge& b) { CloseAdNow(b, serial); });
}

std::optional<HostAdOverlay> SimulatedPhoneHost::AdOverlay() const {
    if (!_ad || !_ad->visible || _ad->closing) return std::nullopt;
    HostAdOverlay overlay;
    overlay.adType = _ad->type;
    overlay.adUnitId = _ad->unit;
    // Clamped so that the countdown never shows a negative time.
    overlay.secondsLeft = static_cast<float>(std::max(0.0, _ad->endsAt - _now));
    overlay.rewardGranted = _ad->rewarded;
    overlay.canSkip = _ad->rewarded || _now >= _ad->skippableAt;
    return overlay;
}

void SimulatedPhoneHost::Advance(double unscaledSeconds, HostBridge& bridge) {
    const double target = _now + std::max(0.0, unscaledSeconds);
    // Due actions run in time order, each at its own time, so a long step gives
    // the same answers as many short ones; actions may schedule more.
    while (!_timeline.empty()) {
        // The search is repeated on each pass because the action just run may have queued an
        // earlier one. From 10 with a step of 5, an ad that loads at 11 and lasts 3 seconds still
        // finishes at 14 within this call.
        auto next =
            std::min_element(_timeline.begin(), _timeline.end(), [](const Scheduled& a, const Scheduled& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        if (next->due > target) break;
        // Moved out and erased before it runs, since the action may add to _timeline and
        // invalidate the iterator.
        Scheduled item = std::move(*next);
        _timeline.erase(next);
        // The clock stands at the action's own due time, so delays queued by the action count from
        // there; it never runs backwards.
        _now = std::max(_now, item.due);
        item.action(bridge);
    }
    // Covers the time left after the last due action, or the whole step when nothing was due.
    _now = target;
}

}  // namespace Quorva
