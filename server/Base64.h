#pragma once
// Standard Base64 (RFC 4648, "+/" alphabet, padded), the text form of every backend answer.
#include <optional>
#include <string>
#include <string_view>

namespace backend {

class Base64 {
  public:
    static std::string Encode(std::string_view bytes);
    // Strict: the length must be a multiple of four, only alphabet characters, padding only
    // at the end. Returns nothing for any other text.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace backend
