#include "engine/core/Object.h"

namespace engine {
namespace {
// Slots released by freed objects, reused so the table stays as large as the peak
// number of live objects. Slot 0 is never handed out, so a default handle never matches.
std::vector<std::uint32_t>& FreeSlots() {
    static auto* free = new std::vector<std::uint32_t>();  // kept to process exit
    return *free;
}
std::uint64_t& NextInstanceId() {
    static std::uint64_t next = 1;
    return next;
}
}  // namespace

std::vector<std::uint32_t>& Object::Slots() {
    // Never freed: objects held by other statics may end after this table would.
    static auto* generations = new std::vector<std::uint32_t>(1, 0xFFFFFFFFu);
    return *generations;
}

Object::Object() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    if (free.empty()) {
        _slot = static_cast<std::uint32_t>(slots.size());
        slots.push_back(1);
    } else {
        _slot = free.back();
        free.pop_back();
    }
    _generation = slots[_slot];
    _instanceId = NextInstanceId()++;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
    // Every handle to this object now reads as none. Generation 0 is skipped so a
    // default handle (slot 0, generation 0) can never come alive.
    auto& slots = Slots();
    std::uint32_t next = slots[_slot] + 1;
    if (next == 0) next = 1;
    slots[_slot] = next;
    FreeSlots().push_back(_slot);
}

}  // namespace engine
