#pragma once
// The step's last stage: which contacts began and which ended since the last step. A contact is
// a key (a << 32 | b) of two shape indices, a < b. The world hands over this step's touching
// trigger pairs and the touching solid pairs someone listens to; Compare() then lists, in a
// deterministic order, the trigger enters (key order), the solid begins (key order) and the
// trigger exits (key order). Solid contacts that end are not reported. A shape removed or
// disabled between steps drops its contacts: its trigger exits at once, its solid contacts
// silently, and a pair touching again at the next step begins again.
// Nothing is allocated once the lists have grown to the scene's size.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ContactTracker {
  public:
    static uint64_t Key(uint32_t a, uint32_t b) { return uint64_t(a) << 32 | b; }
    static uint32_t First(uint64_t key) { return uint32_t(key >> 32); }
    static uint32_t Second(uint64_t key) { return uint32_t(key); }

    // This step's touching pairs, to be filled before Compare(): triggers in any order,
    // solids with `solidCount` keys written from the front of a list sized by the caller.
    std::vector<uint64_t>& TouchingTriggers() { return _touchTrigger; }
    std::vector<uint64_t>& TouchingSolids() { return _touchSolid; }
    // Compares with the last step; `shapeCount` bounds the shape indices in the keys.
    void Compare(uint32_t shapeCount);
    const std::vector<uint64_t>& TriggerEnters() const { return _triggerEnters; }
    const std::vector<uint64_t>& SolidBegins() const { return _solidEnters; }
    const std::vector<uint64_t>& TriggerExits() const { return _exits; }

    // Ends the contacts of `shape` now; its trigger contacts' keys are appended to `exits`.
    void Drop(uint32_t shape, std::vector<uint64_t>& exits);
    // Touching pairs of the last step, less those of dropped shapes.
    size_t ContactCount() const;

  private:
    void SortKeys(std::vector<uint64_t>& keys, uint32_t shapeCount);
    bool Dropped(uint64_t key) const {
        return !_dropped.empty() && (_droppedMark[First(key)] || _droppedMark[Second(key)]);
    }
    static uint32_t SetSlot(uint64_t key, uint32_t mask) {
        return uint32_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }

    // Touching trigger pairs of the last step as sorted keys; this step's touching pairs.
    std::vector<uint64_t> _triggerContacts, _touchTrigger, _touchSolid;
    std::vector<uint64_t> _triggerEnters, _solidEnters, _exits, _keyScratch;
    // The last step's touching solid pairs: an open-addressed set of keys (0 marks a free slot,
    // no key is 0 as a < b), and the slot of each.
    std::vector<uint64_t> _solidSet = std::vector<uint64_t>(64, 0);
    std::vector<uint32_t> _solidSlots;
    // Shapes whose contacts were dropped since the last step.
    std::vector<uint32_t> _dropped, _radixCount;
    std::vector<uint8_t> _droppedMark;
    uint32_t _shapeBound = 0;  // above every shape index in the kept contacts
};

}  // namespace engine
