#pragma once
// A list of callbacks a widget invokes (a button's click, a toggle's change).
// Listeners run in the order added. Adding or removing listeners from inside a
// listener is safe: removals take effect at once, additions from the next Invoke.
// A copy of a widget (Instantiate) starts with no listeners: listeners are bound
// at run time to the objects that added them, which the copy does not know.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    UIEvent() = default;
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }

    // Returns an id for RemoveListener.
    std::uint32_t AddListener(Listener listener) {
        _listeners.push_back({++_nextId, std::move(listener)});
        return _nextId;
    }
    void RemoveListener(std::uint32_t id) {
        for (auto& entry : _listeners)
            if (entry.id == id) entry.call = nullptr;
        _holes = true;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& entry : _listeners) entry.call = nullptr;
        _holes = true;
        Compact();
    }

    void Invoke(Args... args) {
        ++_depth;
        const std::size_t count = _listeners.size();
        for (std::size_t i = 0; i < count && i < _listeners.size(); ++i) {
            // Copied out: a listener may add listeners (reallocating the list) or remove itself.
            if (!_listeners[i].call) continue;
            Listener call = _listeners[i].call;
            call(args...);
        }
        --_depth;
        Compact();
    }

  private:
    struct Entry {
        std::uint32_t id;
        Listener call;
    };
    void Compact() {
        if (_depth > 0 || !_holes) return;
        std::erase_if(_listeners, [](const Entry& e) { return !e.call; });
        _holes = false;
    }

    std::vector<Entry> _listeners;
    std::uint32_t _nextId = 0;
    int _depth = 0;
    bool _holes = false;
};

}  // namespace engine
