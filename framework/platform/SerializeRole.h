#pragma once
// The role record handed to the host's sdkCreateRole and sdkUpgradeRole, as JSON text.
#include <string>

#include "engine/json/JsonFields.h"

namespace Quorva {

struct SerializeRole {
    std::string roleID;
    std::string roleLevel;
    std::string roleName;
    std::string payLevel;
    std::string serverId;
    std::string serverName;
};
GLOBBIT_JSON_RECORD(SerializeRole, roleID, roleLevel, roleName, payLevel, serverId, serverName)

}  // namespace Quorva
