#pragma once
// What Utils::GetMethodInfo names about its caller.
#include <cstdint>

namespace Quorva {

enum class MethodInfo : std::int32_t {
    ns = 0,
    cls = 1,
    method = 2,
};

}  // namespace Quorva
