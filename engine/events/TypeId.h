#pragma once
// A small dense number per type, for tables indexed by type without hashing.
#include <cstdint>

namespace engine {

namespace detail {
inline std::uint32_t NextTypeId() {
    static std::uint32_t next = 0;
    return next++;
}
}  // namespace detail

template <typename T>
std::uint32_t TypeId() {
    static const std::uint32_t id = detail::NextTypeId();
    return id;
}

}  // namespace engine
