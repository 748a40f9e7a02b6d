#pragma once
// The callbacks a caller hands to a platform operation, by the host event they answer. Each is
// called with the component that emitted the event and the host's text (a std::string).
#include <map>

#include "framework/ListenerInfo.h"
#include "framework/platform/SDKEvent.h"

namespace Quorva {

using SDKCallback = EventAction;
using SDKCallbackTable = std::map<SDKEvent, SDKCallback>;

}  // namespace Quorva
