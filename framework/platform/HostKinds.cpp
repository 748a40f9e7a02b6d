/*
 * Turns a host name into a new phone host that the caller owns.
 */
#include "framework/platform/HostKinds.h"

#include "engine/host/NoHost.h"
#include "engine/log/Log.h"
#include "framework/platform/SimulatedPhoneHost.h"

namespace Quorva {

std::unique_ptr<engine::PhoneHost> HostKinds::Create(std::string_view kind) {
    if (kind == "sim") return std::make_unique<SimulatedPhoneHost>();
    // An empty name is logged as well, so pass "none" explicitly.
    if (kind != "none") engine::Log::ErrorHere("{0}--->{1}", "unknown host kind", kind);
    return std::make_unique<engine::NoHost>();
}

}  // namespace Quorva
