#pragma once
// A phone host behind the bridge: receives the game's calls and answers later
// with text messages sent through the bridge. The host never trusts the game:
// arguments are only recorded and answered.
#include "engine/host/HostTypes.h"

#include <optional>
#include <string_view>

namespace engine {

class HostBridge;

class PhoneHost {
  public:
    virtual ~PhoneHost() = default;

    virtual std::string_view Name() const = 0;
    // False for the absent host: the game then uses its own canned answers.
    virtual bool IsPresent() const = 0;

    // A static method that returns an object (the SDK's factory); none when unknown.
    virtual HostObject CallStaticObject(std::string_view className, std::string_view method,
                                        const HostArgs& args) = 0;
    virtual void Call(HostObject target, std::string_view method, const HostArgs& args) = 0;

    // Real (unscaled) time passes on the host; answers that fall due are sent.
    virtual void Advance(double unscaledSeconds, HostBridge& bridge) = 0;

    // What the host shows over the game, and the player closing a full-screen ad.
    virtual std::optional<HostAdOverlay> AdOverlay() const { return std::nullopt; }
    virtual HostBannerState Banner() const { return {}; }
    virtual void CloseAd() {}
};

}  // namespace engine
