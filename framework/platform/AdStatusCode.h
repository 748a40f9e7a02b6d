#pragma once
// The host's ad status numbers, the first field of an sdkShowAdCallBack text.
#include <cstdint>

namespace Quorva {

enum class AdStatusCode : std::int32_t {
    NoResponse = 0,
    Invalid = 1,
    NetworkError = 2,
    NoEnoughAd = 3,
    LoadSuccess = 6000,
    ShowSuccess = 6001,
    Clicked = 6002,
    Closed = 6003,
    ShowFinish = 6004,
    Reward = 6005,
};

}  // namespace Quorva
