/*
 * Runs the stored removal action at most once, whichever copy of the handle or destroyed object
 * asks first, because they all point at one shared function that is emptied before its action is
 * called.
 */
#include "engine/events/UnRegisterHandle.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace engine {

void UnRegisterHandle::UnRegister() {
    if (!_unregister || !*_unregister) return;
    auto action = std::move(*_unregister);
    *_unregister = nullptr;  // every copy of the handle sees it gone
    action();
}

UnRegisterHandle& UnRegisterHandle::UnRegisterWhenGameObjectDestroyed(GameObject* object) {
    if (!object) {
        Log::WarningHere(engine::LogName::Method, "no object given");
        return *this;
    }
    if (!Registered()) return *this;
    auto shared = _unregister;
    // The lambda holds the shared function and not this handle, so the handle itself may be gone
    // by then.
    object->AddDestroyAction([shared] {
        if (shared && *shared) {
            auto action = std::move(*shared);
            *shared = nullptr;
            action();
        }
    });
    return *this;
}

UnRegisterHandle& UnRegisterHandle::UnRegisterWhenGameObjectDestroyed(Component* component) {
    return UnRegisterWhenGameObjectDestroyed(component ? component->GameObject() : nullptr);
}

}  // namespace engine
