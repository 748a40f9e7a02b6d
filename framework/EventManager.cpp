/*
 * Keeps a map from event name to a shared list of listeners and calls them when an event is sent.
 * Registration creates a name's list on first use, and removal edits lists in place, so both reach
 * a dispatch already walking that list. Emit writes the log line and then hands the unchanged
 * parameter to Post, which does the calling.
 */
#include "framework/EventManager.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "framework/Utils.h"

namespace Quorva {

namespace {

// Events whose parameter is the host's login answer, which carries the session id.
constexpr std::array<std::string_view, 3> kLoginEvents = {"LoginSuccess", "LoginFailure", "ReLoginSuccess"};

}  // namespace

// The fallback map is emptied on each call, so entries put in it while there is no instance are
// gone at the next call.
EventManager::ListenerMap& EventManager::Listeners() {
    if (EventManager* hub = Instance()) return hub->listeners;
    static ListenerMap none;
    none.clear();
    return none;
}

void EventManager::SetListeners(ListenerMap map) {
    if (EventManager* hub = Instance()) hub->listeners = std::move(map);
}

std::shared_ptr<EventManager::ListenerList> EventManager::FindList(std::string_view eventName) const {
    auto it = listeners.find(std::string(eventName));
    return it == listeners.end() ? nullptr : it->second;
}

void EventManager::AddListener(const std::string& eventName, engine::Component* owner, EventAction callback) {
    // Indexing inserts a null pointer for a new name, so the list must exist before the append.
    std::shared_ptr<ListenerList>& list = listeners[eventName];
    if (!list) list = std::make_shared<ListenerList>();
    list->push_back({engine::Ref<engine::Component>(owner), std::move(callback)});
}

void EventManager::RemoveCallback(const std::string& eventName, engine::Component* owner) {
    std::shared_ptr<ListenerList> list = FindList(eventName);
    if (!list) return;
    const engine::Ref<engine::Component> match(owner);
    std::erase_if(*list, [&](const ListenerInfo& entry) { return entry.owner == match; });
}

void EventManager::RemoveListener(engine::Component* owner) {
    const engine::Ref<engine::Component> match(owner);
    for (auto& [name, list] : listeners)
        std::erase_if(*list, [&](const ListenerInfo& entry) { return entry.owner == match; });
}

void EventManager::Post(const std::string& eventName, engine::Component* sender, const std::any& param) {
    // Held for the whole dispatch: a listener may replace the map.
    const std::shared_ptr<ListenerList> list = FindList(eventName);
    if (!list) return;
    // An index stays usable when a listener's append reallocates the vector, where an iterator
    // would dangle.
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (!(*list)[i].owner.Alive()) continue;
        // A copy: the listener may add to this list and move its entries.
        const EventAction action = (*list)[i].action;
        if (action) action(sender, param);
    }
}

void EventManager::Emit(const std::string& eventName, engine::Component* sender, const std::any& param) {
    std::string text = ParamText(param);
    // Masking changes only the log text: listeners still receive the real session id in param.
    if (std::find(kLoginEvents.begin(), kLoginEvents.end(), eventName) != kLoginEvents.end())
        text = Utils::MaskLoginText(text);
    engine::Log::DebugHere(engine::LogName::Method, "{0}--->{1}", eventName, text);
    Post(eventName, sender, param);
}

void EventManager::RemoveRedundancies() {
    ListenerMap pruned;
    for (const auto& [name, list] : listeners) {
        // Survivors go into new lists because erasing in place would shift the entries under a
        // running dispatch. A listener added after the swap is not reached by that dispatch.
        auto kept = std::make_shared<ListenerList>();
        for (const ListenerInfo& entry : *list)
            if (entry.owner.Alive()) kept->push_back(entry);
        if (!kept->empty()) pruned.emplace(name, std::move(kept));
    }
    listeners = std::move(pruned);
}

std::string EventManager::ParamText(const std::any& param) {
    if (!param.has_value()) return {};
    // The pointer form of any_cast gives null unless the stored type matches exactly. An int32 7
    // becomes "7", but an unsigned 32-bit 7 falls through to the type's name.
    if (const auto* s = std::any_cast<std::string>(&param)) return *s;
    if (const auto* s = std::any_cast<const char*>(&param)) return *s ? *s : "";
    if (const auto* s = std::any_cast<std::string_view>(&param)) return std::string(*s);
    if (const auto* v = std::any_cast<bool>(&param)) return *v ? "True" : "False";
    if (const auto* v = std::any_cast<std::int32_t>(&param)) return fmt::format("{}", *v);
    if (const auto* v = std::any_cast<std::int64_t>(&param)) return fmt::format("{}", *v);
    if (const auto* v = std::any_cast<std::uint64_t>(&param)) return fmt::format("{}", *v);
    if (const auto* v = std::any_cast<float>(&param)) return fmt::format("{}", *v);
    if (const auto* v = std::any_cast<double>(&param)) return fmt::format("{}", *v);
    return param.type().name();
}

}  // namespace Quorva
