// Base64 and the request signature, checked against independent reference values.
#include <gtest/gtest.h>

#include "server/Base64.h"
#include "server/RequestSignature.h"

#include <nlohmann/json.hpp>

namespace {

using backend::Base64;
using backend::RequestSignature;

// Shared by the Compute and Verify tests: changing it invalidates both hard-coded reference
// signatures below.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

TEST(Base64, Rfc4648Vectors) {
    // Lengths run from zero to six bytes, so each remainder modulo 3 occurs: one byte left over
    // ends in "==", two end in "=", none needs padding.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, text] : vectors) {
        EXPECT_EQ(Base64::Encode(plain), text);
        // Comparing with an optional separates empty input, which must decode to an empty string,
        // from a failed decode, which holds no value.
        EXPECT_EQ(Base64::Decode(text), std::optional<std::string>(plain)) << text;
    }
    // The explicit length 2 keeps the leading zero byte, which would otherwise end the literal.
    // "AP8=" carries the values 0, 15 and 60, whose bits regroup to 00 FF.
    EXPECT_EQ(Base64::Decode("AP8="), std::optional<std::string>(std::string("\x00\xff", 2)));
}

TEST(Base64, RejectsMalformedText) {
    // Covers a length that is no multiple of four, excess or misplaced padding, whitespace, two
    // encodings joined, and characters outside the alphabet.
    for (const char* bad : {"Zg=", "Z===", "Zm9v\n", " Zm9v", "Zm=v", "Zg==Zg==", "%%%%", "Zm9v Zm9v"}) {
        EXPECT_FALSE(Base64::Decode(bad).has_value()) << bad;
    }
}

TEST(RequestSignature, Md5MatchesRfc1321) {
    EXPECT_EQ(RequestSignature::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(RequestSignature::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(RequestSignature, DataStringSortsMembersByName) {
    // ordered_json keeps insertion order, here event, params, ext, so the expected text can only
    // come from sorting inside DataString.
    nlohmann::ordered_json report;
    report["event"] = "Start";
    report["params"] = "e30=";
    report["ext"] = "eyJzdGF0dXMiOiI1NzAyOTMifQ==";
    EXPECT_EQ(RequestSignature::DataString(report),
              "event=Start&ext=eyJzdGF0dXMiOiI1NzAyOTMifQ==&params=e30=");
    EXPECT_EQ(RequestSignature::DataString(nlohmann::json{{"Version", "1.0.6"}}), "Version=1.0.6");
    // Case does not decide the order; null is empty text.
    EXPECT_EQ(RequestSignature::DataString(nlohmann::json{{"b", "2"}, {"A", "1"}, {"c", nullptr}}),
              "A=1&b=2&c=");
}

TEST(RequestSignature, ComputeMatchesReference) {
    // Reference values from an independent MD5 of md5(key) + data + t + md5(key).
    EXPECT_EQ(RequestSignature::Compute(kKey, "Version=1.0.6", 1700000000),
              "32fc6ab1feaa038c54a85f3dce535882");
    EXPECT_EQ(RequestSignature::Compute(
                  kKey, "event=Start&ext=eyJzdGF0dXMiOiI1NzAyOTMifQ==&params=e30=", 1700000001),
              "46274293016ee693cedc2233903d3e80");
}

TEST(RequestSignature, VerifyAllowsOneSecondEitherSide) {
    // The signature carries no readable time, so Verify can only accept a neighbouring second by
    // recomputing for it.
    const std::string sign = RequestSignature::Compute(kKey, "Version=1.0.6", 1700000000);
    EXPECT_TRUE(RequestSignature::Verify(sign, kKey, "Version=1.0.6", 1700000000));
    EXPECT_TRUE(RequestSignature::Verify(sign, kKey, "Version=1.0.6", 1700000001));
    EXPECT_TRUE(RequestSignature::Verify(sign, kKey, "Version=1.0.6", 1699999999));
    EXPECT_FALSE(RequestSignature::Verify(sign, kKey, "Version=1.0.6", 1700000002));
    // From here the clock matches exactly, so a rejection comes from the data, key or signature
    // alone.
    EXPECT_FALSE(RequestSignature::Verify(sign, kKey, "Version=1.0.7", 1700000000));
    EXPECT_FALSE(RequestSignature::Verify(sign, "another key", "Version=1.0.6", 1700000000));
    EXPECT_FALSE(RequestSignature::Verify("", kKey, "Version=1.0.6", 1700000000));
    std::string upper = sign;
    // toupper is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(RequestSignature::Verify(upper, kKey, "Version=1.0.6", 1700000000));
}

}  // namespace
