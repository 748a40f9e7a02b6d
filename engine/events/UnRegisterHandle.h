#pragma once
// Returned by every Register of the event bus, of observable values and of the
// architecture's events. UnRegister() drops the registration (idempotent; copies of
// a handle share it); UnRegisterWhenGameObjectDestroyed ties it to an object's life.
// Letting the handle go does NOT unregister.
#include <functional>
#include <memory>

namespace engine {

class GameObject;
class Component;

class UnRegisterHandle {
  public:
    UnRegisterHandle() = default;
    explicit UnRegisterHandle(std::function<void()> unregister)
        : _unregister(std::make_shared<std::function<void()>>(std::move(unregister))) {}

    void UnRegister();
    // True until UnRegister ran (by hand or by the object's destruction).
    bool Registered() const { return _unregister && *_unregister; }

    // The registration is dropped when `object` is destroyed (end of frame).
    UnRegisterHandle& UnRegisterWhenGameObjectDestroyed(GameObject* object);
    UnRegisterHandle& UnRegisterWhenGameObjectDestroyed(Component* component);

  private:
    std::shared_ptr<std::function<void()>> _unregister;
};

}  // namespace engine
