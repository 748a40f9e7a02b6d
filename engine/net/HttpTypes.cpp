/*
 * Finds a header by scanning the list from the front and returns a copy of its value.
 */
#include "engine/net/HttpTypes.h"

#include <algorithm>
#include <cctype>

namespace engine {

std::string HttpResponse::Header(std::string_view name) const {
    auto sameName = [name](const std::string& candidate) {
        // Given both ends, equal also rejects names of different length.
        return std::equal(
            candidate.begin(), candidate.end(), name.begin(), name.end(),
            [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    };
    for (const auto& [key, value] : headers) {
        if (sameName(key)) return value;
    }
    return {};
}

}  // namespace engine
