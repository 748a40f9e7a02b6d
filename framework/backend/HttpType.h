#pragma once
// The method of a backend request.
#include <cstdint>

namespace Quorva {

enum class HttpType : std::int32_t { POST = 0, GET = 1 };

}  // namespace Quorva
