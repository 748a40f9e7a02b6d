/*
 * Gives a class shorthand access to an architecture: each helper asks GetArchitecture for the
 * target and forwards the call to it.
 */
#pragma once
// Mix-in for components (or anything) that belong to an architecture:
//     class HallPanel : public engine::Component, public engine::ControllerOf<Globbit> { ... };
// gives GetModel<T>(), SendCommand<C>(...), RegisterEvent<E>(...), SendEvent<E>(...).
#include <functional>
#include <utility>

#include "engine/arch/IArchitecture.h"

namespace engine {

class IController {
  public:
    virtual ~IController() = default;
    virtual IArchitecture* GetArchitecture() const = 0;

  protected:
    template <typename T>
    T* GetModel() const {
        return GetArchitecture()->GetModel<T>();
    }
    template <typename TCommand, typename... Args>
    void SendCommand(Args&&... args) const {
        GetArchitecture()->SendCommand<TCommand>(std::forward<Args>(args)...);
    }
    // E cannot be deduced from a lambda, so callers name it: RegisterEvent<E>(handler).
    template <typename E>
    UnRegisterHandle RegisterEvent(std::function<void(const E&)> handler) const {
        return GetArchitecture()->RegisterEvent<E>(std::move(handler));
    }
    template <typename E>
    void SendEvent(const E& event) const {
        GetArchitecture()->SendEvent(event);
    }
    template <typename E>
    void SendEvent() const {
        GetArchitecture()->SendEvent(E{});
    }
};

template <typename TArch>
class ControllerOf : public IController {
  public:
    // Asked for afresh on each call, so no pointer outlives a ResetInterface. Interface() builds
    // the architecture on first use, so the first helper call may run Init and the models' OnInit.
    IArchitecture* GetArchitecture() const override { return &TArch::Interface(); }
};

}  // namespace engine
