#pragma once
// The once-per-install user record ("UserInfo"): the game's version and when the install was
// made. The game manager writes it; the platform manager sends it as a report's extension.
#include <string>

#include "engine/json/JsonFields.h"

namespace Quorva {

struct UserInfo {
    std::string version;
    std::string user_create_time;
};
GLOBBIT_JSON_RECORD(UserInfo, version, user_create_time)

}  // namespace Quorva
