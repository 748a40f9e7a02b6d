#pragma once
// The body of a request that has no data record of its own: just the app's version.
#include <string>

#include "engine/json/JsonFields.h"

namespace Quorva {

struct VersionData {
    std::string Version;
};
GLOBBIT_JSON_RECORD(VersionData, Version)

}  // namespace Quorva
