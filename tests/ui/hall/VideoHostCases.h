#pragma once
// The ways a rewarded video can end: no phone host at all, or each scripted outcome of the
// simulated host. Only a video watched to its end pays.
#include <array>

#include "engine/host/SimulatedPhoneHost.h"

namespace hall_test {

struct VideoHostCase {
    const char* name;
    bool noHost;
    engine::RewardedOutcome outcome;
    bool Rewarded() const { return !noHost && outcome == engine::RewardedOutcome::RewardThenClose; }
};

inline constexpr std::array<VideoHostCase, 7> kVideoHostCases = {{
    {"NoHost", true, engine::RewardedOutcome::RewardThenClose},
    {"Watched", false, engine::RewardedOutcome::RewardThenClose},
    {"LeftHalfway", false, engine::RewardedOutcome::CloseWithoutReward},
    {"NoFill", false, engine::RewardedOutcome::NoFill},
    {"NetworkError", false, engine::RewardedOutcome::NetworkError},
    {"NoResponse", false, engine::RewardedOutcome::NoResponse},
    {"Invalid", false, engine::RewardedOutcome::Invalid},
}};

}  // namespace hall_test
