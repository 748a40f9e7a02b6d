#pragma once
// No phone host (desktop without simulation): every call does nothing, so the
// game falls back on its canned answers.
#include "engine/host/PhoneHost.h"

namespace engine {

class NoHost : public PhoneHost {
  public:
    std::string_view Name() const override { return "none"; }
    bool IsPresent() const override { return false; }
    HostObject CallStaticObject(std::string_view className, std::string_view method,
                                const HostArgs& args) override;
    void Call(HostObject target, std::string_view method, const HostArgs& args) override;
    void Advance(double unscaledSeconds, HostBridge& bridge) override;
};

}  // namespace engine
