#pragma once
// The plain class name of a type ("PoolManager" for Quorva::PoolManager), as the
// singletons name their scene objects and log lines. Read from the compiler's
// pretty function name once per type; no RTTI demangling at run time.
#include <string_view>

namespace Quorva {

namespace detail {
constexpr std::string_view StripScope(std::string_view qualified) {
    // The last "::" outside template arguments separates the scope from the name.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < qualified.size(); ++i) {
        const char c = qualified[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (depth == 0 && c == ':' && qualified[i + 1] == ':') start = i + 2;
    }
    return qualified.substr(start);
}

template <typename T>
constexpr std::string_view QualifiedTypeName() {
    // GCC: "... QualifiedTypeName() [with T = Quorva::PoolManager; ...]"
    // Clang: "... QualifiedTypeName() [T = Quorva::PoolManager]"
    std::string_view pretty = __PRETTY_FUNCTION__;
    const std::size_t at = pretty.find("T = ");
    if (at == std::string_view::npos) return pretty;
    pretty.remove_prefix(at + 4);
    int depth = 0;
    std::size_t end = 0;
    for (; end < pretty.size(); ++end) {
        const char c = pretty[end];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (depth == 0 && (c == ';' || c == ']')) break;
    }
    return pretty.substr(0, end);
}
}  // namespace detail

template <typename T>
constexpr std::string_view TypeNameOf() {
    return detail::StripScope(detail::QualifiedTypeName<T>());
}

}  // namespace Quorva
