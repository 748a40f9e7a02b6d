#pragma once
// Screen gravity codes the host places ads with.
#include <cstdint>

namespace Quorva {

enum class AdPosition : std::int32_t { Top = 48, Bottom = 80, Center = 17 };

}  // namespace Quorva
