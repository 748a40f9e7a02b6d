#pragma once
// The body of an analytics report: the event name and two Base64 texts of JSON records. Its
// type name in the persisted message list is "Quorva.PlatformManager+MyReportEvent", the name
// the stored lists of earlier versions carry.
#include <string>

#include "engine/json/JsonFields.h"

namespace Quorva {

struct MyReportEvent {
    static constexpr const char* kTypeName = "Quorva.PlatformManager+MyReportEvent";

    std::string event;
    std::string params;
    std::string ext;
};
GLOBBIT_JSON_RECORD(MyReportEvent, event, params, ext)

}  // namespace Quorva
