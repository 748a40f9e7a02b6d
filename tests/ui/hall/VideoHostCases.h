#pragma once
// The ways a rewarded video can end: no phone host at all, or each scripted outcome of the
// simulated host. Only a video watched to its end pays.
#include <array>

#include "framework/platform/SimulatedPhoneHost.h"

namespace hall_test {

struct VideoHostCase {
    const char* name;
    bool noHost;
    Quorva::RewardedOutcome outcome;
    bool Rewarded() const { return !noHost && outcome == Quorva::RewardedOutcome::RewardThenClose; }
};

inline constexpr std::array<VideoHostCase, 7> kVideoHostCases = {{
    {"NoHost", true, Quorva::RewardedOutcome::RewardThenClose},
    {"Watched", false, Quorva::RewardedOutcome::RewardThenClose},
    {"LeftHalfway", false, Quorva::RewardedOutcome::CloseWithoutReward},
    {"NoFill", false, Quorva::RewardedOutcome::NoFill},
    {"NetworkError", false, Quorva::RewardedOutcome::NetworkError},
    {"NoResponse", false, Quorva::RewardedOutcome::NoResponse},
    {"Invalid", false, Quorva::RewardedOutcome::Invalid},
}};

}  // namespace hall_test
