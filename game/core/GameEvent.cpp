#include "game/core/GameEvent.h"

#include <algorithm>

void GameEvent::Add(std::function<void()> call, const void* owner) {
    if (!call) return;
    Entry entry;
    entry.target = owner;
    entry.call = std::move(call);
    _entries.push_back(std::move(entry));
}

std::size_t GameEvent::RemoveOwner(const void* owner) {
    if (!owner) return 0;
    const std::size_t before = _entries.size();
    std::erase_if(_entries, [owner](const Entry& entry) { return entry.target == owner; });
    return before - _entries.size();
}

void GameEvent::Invoke() {
    std::erase_if(_entries, [](const Entry& entry) { return entry.Dead(); });
    if (_entries.empty()) return;
    // The snapshot keeps a callback that unsubscribes itself (or another) from breaking the walk.
    const std::vector<Entry> snapshot = _entries;
    for (const Entry& entry : snapshot) {
        if (entry.Dead()) continue;  // destroyed by an earlier callback of this walk
        entry.call();
    }
}
