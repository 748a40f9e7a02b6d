#pragma once
// A piece of game state held by an architecture, initialised once.
#include "engine/arch/IArchitecture.h"

namespace engine {

class IModel {
  public:
    virtual ~IModel() = default;

  protected:
    virtual void OnInit() = 0;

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

  private:
    friend class IArchitecture;
    IArchitecture* _architecture = nullptr;
    bool _initialized = false;
};

}  // namespace engine
