#pragma once
// The hub of named events. Listeners register under an event name (exact, case-
// sensitive) with an owning component; Post calls, in registration order, every
// listener of the name whose owner is still alive. The host bridge delivers all the
// SDK's answers through it, named after the SDKEvent values.
//
// Each event's list is shared: a dispatch walks the list it started on by index,
// re-reading its length each step, so a listener that adds to or removes from the
// same event changes the rest of that dispatch, while a map replaced meanwhile
// (Listeners, RemoveRedundancies) does not disturb it.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/ListenerInfo.h"
#include "framework/MonoSingleton.h"

namespace Quorva {

class EventManager : public MonoSingleton<EventManager> {
  public:
    using ListenerList = std::vector<ListenerInfo>;
    using ListenerMap = std::unordered_map<std::string, std::shared_ptr<ListenerList>>;

    static std::optional<AutoSingletonAttribute> SingletonAttribute() {
        return AutoSingletonAttribute{true, ""};
    }

    // The map of the current instance (an empty one when there is none).
    static ListenerMap& Listeners();
    static void SetListeners(ListenerMap map);

    // Appends {owner, callback}; duplicates are each called.
    void AddListener(const std::string& eventName, engine::Component* owner, EventAction callback);
    void On(const std::string& eventName, engine::Component* owner, EventAction callback) {
        AddListener(eventName, owner, std::move(callback));
    }
    // Removes every entry of the event whose owner equals `owner` (a dead owner equals
    // none and every other dead owner).
    void RemoveCallback(const std::string& eventName, engine::Component* owner);
    void Off(const std::string& eventName, engine::Component* owner) { RemoveCallback(eventName, owner); }
    // Removes `owner`'s entries from every event (emptied lists stay).
    void RemoveListener(engine::Component* owner);
    void OffAll(engine::Component* owner) { RemoveListener(owner); }

    // Dispatch without a log line.
    void Post(const std::string& eventName, engine::Component* sender, const std::any& param = {});
    // Logs "Emit--->name--->param" (session ids masked), then Post.
    void Emit(const std::string& eventName, engine::Component* sender, const std::any& param = {});

    // Drops entries of dead owners, and the events left without entries. The engine runs
    // one scene per Runtime and has no scene-unload notification, so whoever ends a stage
    // of the game (or a test) calls this where a scene would have been unloaded.
    void RemoveRedundancies();

    // The parameter as log text: strings as they are, numbers and booleans written out,
    // nothing for an empty parameter, the type's name otherwise.
    static std::string ParamText(const std::any& param);

    ListenerMap listeners;

  private:
    std::shared_ptr<ListenerList> FindList(std::string_view eventName) const;
};

}  // namespace Quorva
