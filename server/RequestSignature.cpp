/*
 * Recomputes a request's signature and compares it with the one sent. DataString flattens the
 * record into sorted pairs, Compute hashes them between two copies of the key's digest, and Verify
 * repeats that for three neighbouring seconds. The text must match the sender's byte for byte, as
 * one changed separator or order gives a different hash.
 */
#include "server/RequestSignature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace backend {

namespace {
char Lower(char c) {
    // tolower is undefined for negative values, which a plain char above 0x7F can be.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Compares letters without case, then length, then case, so "a" < "A" < "ab" < "B".
bool NameLess(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (Lower(a[i]) != Lower(b[i])) return Lower(a[i]) < Lower(b[i]);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Same letters: lower case sorts first, as a culture-aware comparison does.
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] > b[i];
    }
    return false;
}
}  // namespace

std::string RequestSignature::Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

std::string RequestSignature::DataString(const nlohmann::json& record) {
    if (!record.is_object()) return {};
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [name, value] : record.items()) {
        std::string text;
        // Strings go in without quotes or escapes. {"b":1,"A":"x","c":null} becomes A=x&b=1&c=
        // after sorting.
        if (value.is_string()) {
            text = value.get<std::string>();
        } else if (!value.is_null()) {
            text = value.dump();
        }
        pairs.emplace_back(name, std::move(text));
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return NameLess(a.first, b.first); });
    std::string out;
    for (const auto& [name, text] : pairs) {
        // Empty only before the first pair, because each pair adds at least "=".
        if (!out.empty()) out += '&';
        out += name;
        out += '=';
        out += text;
    }
    return out;
}

std::string RequestSignature::Compute(std::string_view appKey, std::string_view dataString,
                                      uint64_t unixSeconds) {
    const std::string k = Md5Hex(appKey);
    std::string input;
    // A 64-bit number has at most 20 decimal digits.
    input.reserve(2 * k.size() + dataString.size() + 20);
    input += k;
    input += dataString;
    input += std::to_string(unixSeconds);
    input += k;
    return Md5Hex(input);
}

bool RequestSignature::Verify(std::string_view sign, std::string_view appKey, std::string_view dataString,
                              uint64_t envelopeTimestamp) {
    std::string given(sign);
    // Compute gives lower-case hex, so a sign sent in upper case matches too.
    std::transform(given.begin(), given.end(), given.begin(), Lower);
    bool ok = false;
    // For timestamp 0 the subtraction wraps to the largest value, which is just one more
    // candidate. The loop does not stop at a match, so its length does not show which second
    // fitted.
    for (uint64_t t : {envelopeTimestamp, envelopeTimestamp - 1, envelopeTimestamp + 1}) {
        const std::string expected = Compute(appKey, dataString, t);
        // Constant-time comparison: the answer must not tell how much of a guess was right.
        if (given.size() == expected.size() &&
            CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0) {
            ok = true;
        }
    }
    return ok;
}

}  // namespace backend
