#pragma once
// Values that cross the bridge to the phone host: call arguments (strings and
// 32-bit integers, as the host's methods take them), object handles, and what
// the host shows over the game (full-screen ads, the banner).
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using HostArg = std::variant<std::string, std::int32_t>;
using HostArgs = std::vector<HostArg>;

// A host-side object (the SDK object returned by a static factory). Id 0 = none.
struct HostObject {
    std::int32_t id = 0;
    bool IsNone() const { return id == 0; }
    explicit operator bool() const { return id != 0; }
};

// A full-screen ad the host is showing; the desktop renderer draws a stand-in.
struct HostAdOverlay {
    std::int32_t adType = 0;  // 2 interstitial image, 3 interstitial video, 4 rewarded video
    std::string adUnitId;
    float secondsLeft = 0;       // until it ends on its own
    bool rewardGranted = false;  // rewarded: watched to the end, the reward was sent
    bool canSkip = false;        // the player may close it now (before the reward: forfeits it)
};

struct HostBannerState {
    bool visible = false;
    std::string adUnitId;
    std::int32_t position = 0;  // screen gravity: 48 top, 80 bottom, 17 centre
};

}  // namespace engine
