/*
 * Converts between bytes and padded Base64 text through OpenSSL's block functions, with stricter
 * checks of its own before decoding.
 */
#include "server/Base64.h"

#include <openssl/evp.h>

namespace backend {

namespace {
bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    // Four characters for each started group of three bytes: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    // The zero that EVP_EncodeBlock appends lands on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(written));
    return text;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    // An '=' before the counted padding fails here: in "====" the last two count as padding and
    // the first is refused.
    for (size_t i = 0; i < text.size() - padding; ++i) {
        if (!IsAlphabet(text[i])) return std::nullopt;
    }
    // EVP_DecodeBlock accepts stray whitespace and counts padding as zero bytes, so the
    // checks above keep it strict and the padding is taken off afterwards.
    std::string bytes(3 * text.size() / 4, '\0');
    const int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    // "QQ==" decodes to 3 bytes, of which 2 are padding, so 1 remains.
    bytes.resize(static_cast<size_t>(written) - padding);
    return bytes;
}

}  // namespace backend
