#pragma once
// One backend request as the caller describes it; also what is kept on the phone for a report
// that could not be delivered. `data` holds a record type registered with engine::JsonRecords
// (its registered name is stored beside it), or nothing.
#include <any>
#include <string>

#include "framework/backend/HttpType.h"

namespace Quorva {

struct RequestStruct {
    std::string url;  // base URL ending in "/"
    std::string api;  // appended to url: "index/reportEvent"
    std::any data;    // the data record, or empty
    HttpType hType = HttpType::POST;
    bool unbase64 = false;  // the answer text is Base64 once more
    bool isByte = false;    // the answer is a response envelope
};

}  // namespace Quorva
