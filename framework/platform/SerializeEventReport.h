#pragma once
// The JSON record inside an analytics report: a status text and who and when. Members keep
// this order in the JSON the backend receives.
#include <chrono>
#include <string>

#include "engine/json/JsonFields.h"

namespace Quorva {

struct SerializeEventReport {
    std::string status;
    std::string play_id;
    std::string quorva_id;
    std::string user_create_time;
    std::string historytime;
    std::string version;

    // The user properties a report carries (GameManager keeps them under these keys).
    static constexpr const char* kPlayIdKey = "play_id";
    static constexpr const char* kQuorvaIdKey = "quorva_id";
    static constexpr const char* kUserCreateTimeKey = "user_create_time";

    // `status` and the game's user data (empty texts while there is no game manager).
    static SerializeEventReport Make(const std::string& status);
    // Local time as the reports write it: "2024-03-07 09:05:01".
    static std::string FormatDateTime(std::chrono::system_clock::time_point dateTime);
};
GLOBBIT_JSON_RECORD(SerializeEventReport, status, play_id, quorva_id, user_create_time, historytime, version)

}  // namespace Quorva
