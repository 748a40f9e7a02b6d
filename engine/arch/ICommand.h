/*
 * Base for actions whose work sits in OnExecute and whose protected helpers reach models, events
 * and further commands through the architecture that ExecuteCommand stores just before it calls
 * OnExecute.
 */
#pragma once
// An action on the models, run at once by SendCommand.
#include <utility>

#include "engine/arch/IArchitecture.h"

namespace engine {

class ICommand {
  public:
    virtual ~ICommand() = default;

  protected:
    virtual void OnExecute() = 0;

    template <typename T>
    T* GetModel() const {
        return _architecture->GetModel<T>();
    }
    template <typename E>
    void SendEvent(const E& event) const {
        _architecture->SendEvent(event);
    }
    template <typename E>
    void SendEvent() const {
        _architecture->SendEvent(E{});
    }
    template <typename TCommand, typename... Args>
    void SendCommand(Args&&... args) const {
        _architecture->SendCommand<TCommand>(std::forward<Args>(args)...);
    }

  private:
    friend class IArchitecture;
    // Still null in a derived constructor, so the helpers work only from OnExecute onwards.
    IArchitecture* _architecture = nullptr;
};

}  // namespace engine
