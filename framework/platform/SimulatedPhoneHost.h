#pragma once
// A stand-in for the phone's SDK layer on the desktop: it takes the host calls
// the game makes and answers with the texts a real SDK sends, after realistic
// delays measured on the bridge's clock (real time, stepped by Poll), so a test
// can step it exactly. Rewarded videos play as a few seconds' stand-in that the
// renderer draws from AdOverlay(); their outcome follows a script set by tests
// or, by default, ends with the reward and the close.
//
// Every call is recorded with its arguments (vibrations, event reports, ...).
#include "engine/host/PhoneHost.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace Quorva {

// How the next rewarded video ends.
enum class RewardedOutcome {
    RewardThenClose,     // watched to the end: finished, reward, then closed
    CloseWithoutReward,  // the viewer leaves half-way: closed only
    NoFill,              // no ad to show
    NetworkError,
    NoResponse,
    Invalid,
};

struct HostCall {
    std::string method;  // "Class.method" for static calls
    engine::HostArgs args;
    double time = 0;        // host clock when called
    bool accepted = false;  // false: unknown method or arguments of the wrong kinds
};

class SimulatedPhoneHost : public engine::PhoneHost {
  public:
    struct Settings {
        std::uint64_t seed = 0;               // 0: a fresh seed every run
        std::string userName;                 // empty: generated from the seed
        std::string receiver = "SDKManager";  // until sdkInit names the receiver
        std::string channel = "sim";
        std::string country = "US";
        std::string initAnswer = "1";
        std::string shareAnswer = "1";
        bool loginSucceeds = true;
        bool interstitialFill = true;
        bool bannerFill = true;
        RewardedOutcome defaultRewardedOutcome = RewardedOutcome::RewardThenClose;
        // Delays, in seconds of real time.
        double channelDelay = 0.2;
        double initDelay = 0.5;
        double loginDelay = 1.0;
        double shareDelay = 0.5;
        double readyDelay = 0.1;
        double adLoadDelay = 0.8;
        double rewardedVideoSeconds = 5.0;
        double rewardedSkippableAfter = 2.0;  // closing before the end forfeits the reward
        double rewardEndCardSeconds = 1.0;    // after the reward, until it closes on its own
        double interstitialSeconds = 3.0;
        double interstitialReloadSeconds = 10.0;  // not ready again until then
    };

    static constexpr std::int32_t kSdkObjectId = 1;
    static constexpr std::size_t kMaxRecordedCalls = 4096;

    SimulatedPhoneHost();
    explicit SimulatedPhoneHost(Settings settings);

    std::string_view Name() const override { return "sim"; }
    bool IsPresent() const override { return true; }
    engine::HostObject CallStaticObject(std::string_view className, std::string_view method,
                                        const engine::HostArgs& args) override;
    void Call(engine::HostObject target, std::string_view method, const engine::HostArgs& args) override;
    void Advance(double unscaledSeconds, engine::HostBridge& bridge) override;

    std::optional<engine::HostAdOverlay> AdOverlay() const override;
    engine::HostBannerState Banner() const override { return _banner; }
    // The player closes the full-screen ad (ignored while it cannot be skipped).
    void CloseAd() override;

    // Tests: the outcomes of the next rewarded videos, in order; then the default.
    void ScriptRewardedOutcome(RewardedOutcome outcome) { _script.push_back(outcome); }

    const std::deque<HostCall>& Calls() const { return _calls; }
    std::vector<HostCall> CallsTo(std::string_view method) const;
    const std::string& UserName() const { return _userName; }
    const std::string& SessionId() const { return _sessionId; }  // of the last login; empty before
    bool ExitRequested() const { return _exitRequested; }
    double Now() const { return _now; }

  private:
    struct Scheduled {
        double due;
        std::uint64_t order;
        std::function<void(engine::HostBridge&)> action;
    };
    struct ShowingAd {
        std::int32_t type = 0;
        std::string unit;
        RewardedOutcome outcome = RewardedOutcome::RewardThenClose;
        std::uint64_t serial = 0;
        bool visible = false, rewarded = false, closing = false;
        double endsAt = 0, skippableAt = 0;
    };

    void Record(std::string method, const engine::HostArgs& args, bool accepted);
    void At(double delay, std::function<void(engine::HostBridge&)> action);
    void Answer(double delay, std::string method, std::string text);
    void ShowAd(const std::string& unit, std::int32_t type);
    void StartAd(engine::HostBridge& bridge, std::uint64_t serial);
    void FinishAd(engine::HostBridge& bridge, std::uint64_t serial);
    void CloseAdNow(engine::HostBridge& bridge, std::uint64_t serial);
    std::string AdText(std::int32_t code, std::int32_t type, const std::string& unit) const;
    std::string NewSessionId();

    Settings _settings;
    std::mt19937_64 _rng;
    std::string _userName, _sessionId, _receiver;
    double _now = 0;
    std::uint64_t _order = 0, _adSerial = 0;
    std::vector<Scheduled> _timeline;
    std::deque<HostCall> _calls;
    std::deque<RewardedOutcome> _script;
    std::optional<ShowingAd> _ad;
    engine::HostBannerState _banner;
    double _interstitialReadyAt = 0;
    bool _exitRequested = false;
};

}  // namespace Quorva
