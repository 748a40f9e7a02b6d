#pragma once
// The phone hosts the program can run with, chosen by name at start (--host): "none" (the
// engine's absent host) or "sim" (SimulatedPhoneHost, the game SDK's stand-in).
#include <memory>
#include <string_view>

#include "engine/host/PhoneHost.h"

namespace Quorva {

class HostKinds {
  public:
    // Anything but "none" or "sim": none, logged as an error.
    static std::unique_ptr<engine::PhoneHost> Create(std::string_view kind);
};

}  // namespace Quorva
