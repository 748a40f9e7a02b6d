/*
 * Holds the numbers admitted in the current window in a fixed array and weighs each newcomer
 * against the smallest.
 */
#include "ui/DamageNumberCap.h"

bool DamageNumberCap::Admit(float now, std::int32_t targetID, float damage, std::int32_t& pushedOut) {
    pushedOut = 0;
    // The window starts at the first request, not on whole seconds, and restarts if the clock runs
    // backwards.
    if (_windowStart < 0.0f || now - _windowStart >= kWindowSeconds || now < _windowStart) {
        _windowStart = now;
        _count = 0;
    }
    if (_count < kPerSecond) {
        _entries[_count++] = {targetID, damage};
        return true;
    }
    std::size_t smallest = 0;
    for (std::size_t i = 1; i < _count; ++i)
        if (_entries[i].damage < _entries[smallest].damage) smallest = i;
    // After 10, 20, 30 and 40, another 10 is refused, while 15 replaces the 10.
    if (damage <= _entries[smallest].damage) return false;
    pushedOut = _entries[smallest].targetID;
    _entries[smallest] = {targetID, damage};
    return true;
}

void DamageNumberCap::Reset() {
    _count = 0;
    _windowStart = -1.0f;
}
