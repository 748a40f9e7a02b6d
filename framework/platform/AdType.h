#pragma once
// Kinds of ads; the numbers are passed to the host's sdkShowAd.
#include <cstdint>

namespace Quorva {

enum class AdType : std::int32_t { Banner = 1, InsertImage = 2, InsertVideo = 3, RewardVideo = 4 };

}  // namespace Quorva
