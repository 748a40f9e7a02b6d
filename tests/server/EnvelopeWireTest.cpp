// The envelope's wire bytes are a contract with the backend: tags and field numbers fixed.
#include <gtest/gtest.h>

#include "MessageRequest.pb.h"
#include "MessageResponse.pb.h"

#include <string>

namespace {

// The range constructor takes its length from the list, so a zero byte would be kept, and unsigned
// elements let values above 0x7F such as 0xAC be written without a narrowing error.
std::string Bytes(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(EnvelopeWire, RequestWithOnlyTypeIsTwoBytes) {
    framework::MessageRequest request;
    request.set_type(1);
    // Zero is the default of this field, and a default value is not written to the wire. The
    // result is therefore only field 1 as a varint: tag 1<<3|0 = 0x08, then the value 1.
    request.set_timestamp(0);
    EXPECT_EQ(request.SerializeAsString(), Bytes({0x08, 0x01}));
}

TEST(EnvelopeWire, PathIsTag6AThenLengthThenText) {
    framework::MessageRequest request;
    request.set_path("index/getConfig");
    // Field 13 is length-delimited, so its tag is 13<<3|2 = 0x6A. The 15 counts the characters of
    // the path: 6 for "index/" and 9 for "getConfig".
    EXPECT_EQ(request.SerializeAsString(), Bytes({0x6A, 15}) + "index/getConfig");
}

TEST(EnvelopeWire, EveryFieldCarriesItsTagByte) {
    struct Case {
        const char* field;
        unsigned char tag;
        std::string bytes;
    };
    // One message per field, with only that field set, puts the field's tag in byte 0. Each value
    // must differ from the default, or the message would serialize to nothing.
    framework::MessageRequest type, data, time, version, path, token;
    type.set_type(1);
    data.set_messagedata("{}");
    time.set_timestamp(1700000000);
    version.set_version("v");
    path.set_path("p");
    token.set_token("t");
    framework::MessageResponse rtype, rdata, rcode, rinfo;
    rtype.set_type(1);
    rdata.set_messagedata("x");
    rcode.set_resultcode(200);
    rinfo.set_resultinfo("ok");
    // The two messages number their fields differently: 0x18 (field 3, varint) is the timestamp in
    // a request but the type in a response.
    const Case cases[] = {
        {"request.type", 0x08, type.SerializeAsString()},
        {"request.messageData", 0x12, data.SerializeAsString()},
        {"request.timestamp", 0x18, time.SerializeAsString()},
        {"request.version", 0x22, version.SerializeAsString()},
        {"request.path", 0x6A, path.SerializeAsString()},
        {"request.token", 0x72, token.SerializeAsString()},
        {"response.type", 0x18, rtype.SerializeAsString()},
        {"response.messageData", 0x22, rdata.SerializeAsString()},
        {"response.resultCode", 0x30, rcode.SerializeAsString()},
        {"response.resultInfo", 0x3A, rinfo.SerializeAsString()},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.field;
        EXPECT_EQ(static_cast<unsigned char>(c.bytes[0]), c.tag) << c.field;
    }
}

TEST(EnvelopeWire, FullReportRequestInFieldOrder) {
    framework::MessageRequest request;
    request.set_type(1);
    request.set_messagedata(R"({"Version":"1.0.6"})");
    request.set_timestamp(300);  // varint AC 02
    request.set_path("index/reportEvent");
    // Fields come out by number, whatever order the setters ran in. The JSON text is 19 bytes and
    // the path 17. 300 is split into 7-bit groups, low group first: 0x2C with the continuation bit
    // gives AC, then 02.
    const std::string expected = Bytes({0x08, 0x01, 0x12, 19}) + R"({"Version":"1.0.6"})" +
                                 Bytes({0x18, 0xAC, 0x02}) + Bytes({0x6A, 17}) + "index/reportEvent";
    EXPECT_EQ(request.SerializeAsString(), expected);
}

TEST(EnvelopeWire, SuccessWithEmptyDataDecodesToEmptyText) {
    // resultCode 200 alone: tag 0x30, varint C8 01.
    framework::MessageResponse response;
    ASSERT_TRUE(response.ParseFromString(Bytes({0x30, 0xC8, 0x01})));
    EXPECT_EQ(response.resultcode(), 200u);
    // A field absent from the input still parses and reads back as its default, here the empty
    // string.
    EXPECT_EQ(response.messagedata(), "");
    EXPECT_EQ(response.resultinfo(), "");
}

}  // namespace
