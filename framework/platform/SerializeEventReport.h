#pragma once
// The JSON record inside an analytics report: a status text and who and when. Members keep
// this order in the JSON the backend receives.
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

    // `status` and the game manager's user data (empty texts while there is no game manager).
    static SerializeEventReport Make(const std::string& status);
};
GLOBBIT_JSON_RECORD(SerializeEventReport, status, play_id, quorva_id, user_create_time, historytime, version)

}  // namespace Quorva
