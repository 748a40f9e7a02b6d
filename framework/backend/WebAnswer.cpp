/*
 * Peels the body layer by layer: Base64, envelope, result code, then the text. The kind starts as
 * NotAccepted, so a layer that cannot be read returns early with just a reason and the message
 * stays due for another attempt.
 */
#include "framework/backend/WebAnswer.h"

#include <optional>

#include "MessageResponse.pb.h"
#include "framework/Utils.h"

namespace Quorva {

bool WebAnswer::IsFinalRefusal(std::uint32_t resultCode) {
    return resultCode >= 400 && resultCode < 500 && resultCode != 401 && resultCode != 408 &&
           resultCode != 429;
}

WebAnswer WebAnswer::Read(std::string_view body, bool isByte, bool unbase64) {
    WebAnswer answer;
    std::string text;
    if (isByte) {
        const std::optional<std::string> bytes = Utils::Base64Decode(body);
        if (!bytes) {
            answer.reason = "answer is not Base64";
            return answer;
        }
        framework::MessageResponse envelope;
        if (!envelope.ParseFromString(*bytes)) {
            answer.reason = "answer is not a response envelope";
            return answer;
        }
        answer.resultCode = envelope.resultcode();
        // A code of 404 gives Refused and ends the matter, while 429 or 500 gives NotAccepted. The
        // answer text stays empty in both cases, with resultInfo as the reason.
        if (envelope.resultcode() != 200) {
            answer.reason = envelope.resultinfo();
            answer.kind = IsFinalRefusal(envelope.resultcode()) ? Kind::Refused : Kind::NotAccepted;
            return answer;
        }
        text = Utils::ToValidUtf8(envelope.messagedata());
    } else {
        text = std::string(body);
    }
    answer.text = unbase64 ? Utils::UnBase64String(text) : std::move(text);
    answer.kind = Kind::Accepted;
    return answer;
}

}  // namespace Quorva
