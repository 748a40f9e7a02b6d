/*
 * Answers a factory call with the none object (id 0) and ignores everything else.
 */
#include "engine/host/NoHost.h"

namespace engine {

HostObject NoHost::CallStaticObject(std::string_view, std::string_view, const HostArgs&) {
    return {};
}

void NoHost::Call(HostObject, std::string_view, const HostArgs&) {}

void NoHost::Advance(double, HostBridge&) {}

}  // namespace engine
