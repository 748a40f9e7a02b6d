// libFuzzer target: the backend's handling of a request body from outside, up to the fields
// it would store. The first byte picks the route and whether the harness signs the envelope
// correctly (a fuzzer cannot guess an MD5), so the steps behind the sign check are reached.
#include "server/ReportFields.h"
#include "server/RequestCheck.h"
#include "server/RequestSignature.h"

#include "MessageRequest.pb.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const std::string api = (mode & 1) != 0 ? "index/reportEvent" : "index/getConfig";
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string sign = "00000000000000000000000000000000";
    int64_t now = 1700000000;
    if ((mode & 2) != 0) {
        framework::MessageRequest envelope;
        if (envelope.ParseFromString(body)) {
            const nlohmann::json record = backend::RequestCheck::ParseBounded(envelope.messagedata());
            sign = backend::RequestSignature::Compute(kKey, backend::RequestSignature::DataString(record),
                                                      envelope.timestamp());
            now = static_cast<int64_t>(envelope.timestamp() & 0x7fffffffffffffffULL);
        }
    }
    const backend::CheckedRequest checked =
        backend::RequestCheck::Check(api, body, (mode & 4) != 0 ? nullptr : &sign, kKey, now);
    if (checked.Accepted()) {
        const backend::StoredReport report = backend::ReportFields::FromRecord(checked.record);
        if (report.event.size() > backend::RequestCheck::kMaxEventNameBytes) __builtin_trap();
    }
    (void)backend::RequestCheck::IsIdempotencyKey(body);
    return 0;
}
