#pragma once
// What models, commands and controllers see of their architecture.
#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/events/TypeEventSystem.h"
#include "engine/events/TypeId.h"
#include "engine/events/UnRegisterHandle.h"

namespace engine {

class IModel;
class ICommand;

class IArchitecture {
  public:
    virtual ~IArchitecture();

    // Null (and an error logged) when no model of type T was registered.
    template <typename T>
    T* GetModel() {
        return static_cast<T*>(FindModel(TypeId<T>(), typeid(T).name()));
    }

    // Builds the command and executes it before returning.
    template <typename TCommand, typename... Args>
    void SendCommand(Args&&... args) {
        TCommand command(std::forward<Args>(args)...);
        ExecuteCommand(command);
    }
    void ExecuteCommand(ICommand& command);

    template <typename E>
    UnRegisterHandle RegisterEvent(std::function<void(const E&)> handler) {
        return _events.Register<E>(std::move(handler));
    }
    template <typename E>
    void SendEvent(const E& event) {
        _events.Send(event);
    }
    template <typename E>
    void SendEvent() {
        _events.Send(E{});
    }

    TypeEventSystem& Events() { return _events; }

  protected:
    IArchitecture() = default;
    // Models registered while building are initialised in registration order once
    // building ends; later ones at once.
    void AddModel(std::uint32_t typeId, std::unique_ptr<IModel> model);
    void InitModels();

  private:
    IModel* FindModel(std::uint32_t typeId, const char* typeName);

    struct ModelEntry {
        std::uint32_t typeId;
        std::unique_ptr<IModel> model;
    };
    std::vector<ModelEntry> _models;
    TypeEventSystem _events;
    bool _initialized = false;
};

}  // namespace engine
