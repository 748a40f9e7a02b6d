#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <bit>

namespace engine {

void ContactTracker::SortKeys(std::vector<uint64_t>& keys, uint32_t shapeCount) {
    // Radix sort on the bits the keys can use: each half is below the shape count. Digits of 8
    // bits, all counted in one read of the keys: a thousand trigger contacts a step (a skill's
    // sphere in the crowd) cost a few passes over them, not a scan of a large count table per
    // pass.
    if (keys.size() < 64) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    const uint32_t bits = uint32_t(std::bit_width(shapeCount));
    auto compact = [bits](uint64_t k) { return ((k >> 32) << bits) | (k & 0xffffffffu); };
    constexpr uint32_t kDigit = 8, kBuckets = 1u << kDigit;
    const uint32_t passes = (2 * bits + kDigit - 1) / kDigit;
    _keyScratch.resize(keys.size());
    _radixCount.assign(size_t(passes) * kBuckets, 0u);
    uint32_t* count = _radixCount.data();
    for (const uint64_t k : keys) {
        const uint64_t c = compact(k);
        for (uint32_t p = 0; p < passes; ++p) ++count[p * kBuckets + ((c >> (p * kDigit)) & (kBuckets - 1))];
    }
    for (uint32_t p = 0; p < passes; ++p) {
        uint32_t* digitCount = count + p * kBuckets;
        const uint32_t shift = p * kDigit;
        if (digitCount[(compact(keys[0]) >> shift) & (kBuckets - 1)] == keys.size())
            continue;  // one digit for all
        uint32_t sum = 0;
        for (uint32_t d = 0; d < kBuckets; ++d) {
            const uint32_t n = digitCount[d];
            digitCount[d] = sum;
            sum += n;
        }
        for (const uint64_t k : keys) _keyScratch[digitCount[(compact(k) >> shift) & (kBuckets - 1)]++] = k;
        keys.swap(_keyScratch);
    }
}

void ContactTracker::Compare(uint32_t shapeCount) {
    // Shapes created since a drop have indices past the marks.
    _shapeBound = std::max(_shapeBound, shapeCount);
    if (!_dropped.empty() && _droppedMark.size() < _shapeBound) _droppedMark.resize(_shapeBound, 0);
    SortKeys(_touchTrigger, shapeCount);
    // Triggers: the sorted lists of now and before merged; contacts of dropped shapes ended
    // when they were dropped.
    _triggerEnters.clear();
    _exits.clear();
    const std::vector<uint64_t>& now = _touchTrigger;
    const std::vector<uint64_t>& before = _triggerContacts;
    size_t i = 0, j = 0;
    while (i < now.size() || j < before.size()) {
        if (j < before.size() && Dropped(before[j])) {
            ++j;
        } else if (j == before.size() || (i < now.size() && now[i] < before[j])) {
            _triggerEnters.push_back(now[i++]);
        } else if (i == now.size() || before[j] < now[i]) {
            _exits.push_back(before[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    // Solid pairs: a pair began if the set of the last step's touching pairs lacks it. Only the
    // few that began are sorted.
    _solidEnters.clear();
    const uint64_t* table = _solidSet.data();
    const uint32_t tableMask = uint32_t(_solidSet.size()) - 1;
    for (const uint64_t key : _touchSolid) {
        uint32_t slot = SetSlot(key, tableMask);
        while (table[slot] != key && table[slot] != 0) slot = (slot + 1) & tableMask;
        if (table[slot] != key || Dropped(key)) _solidEnters.push_back(key);
    }
    std::sort(_solidEnters.begin(), _solidEnters.end());

    _triggerContacts.swap(_touchTrigger);
    // This step's solid contacts replace the last step's in the set (kept at most a quarter full
    // so that nearly every look-up ends at its first slot).
    for (const uint32_t slot : _solidSlots) _solidSet[slot] = 0;
    if (_solidSet.size() < 4 * _touchSolid.size()) _solidSet.assign(std::bit_ceil(4 * _touchSolid.size()), 0);
    _solidSlots.resize(_touchSolid.size());
    const uint32_t mask = uint32_t(_solidSet.size()) - 1;
    for (size_t k = 0; k < _touchSolid.size(); ++k) {
        const uint64_t key = _touchSolid[k];
        uint32_t slot = SetSlot(key, mask);
        while (_solidSet[slot] != 0) slot = (slot + 1) & mask;
        _solidSet[slot] = key;
        _solidSlots[k] = slot;
    }
    for (const uint32_t shape : _dropped) _droppedMark[shape] = 0;
    _dropped.clear();
}

void ContactTracker::Drop(uint32_t shape, std::vector<uint64_t>& exits) {
    size_t kept = 0;
    for (const uint64_t key : _triggerContacts) {
        if (First(key) != shape && Second(key) != shape)
            _triggerContacts[kept++] = key;
        else
            exits.push_back(key);
    }
    _triggerContacts.resize(kept);
    // The marks cover every index in the kept contacts, which ContactCount() looks up.
    const size_t bound = std::max<size_t>(shape + 1, _shapeBound);
    if (_droppedMark.size() < bound) _droppedMark.resize(bound, 0);
    if (!_droppedMark[shape]) {
        _droppedMark[shape] = 1;
        _dropped.push_back(shape);
    }
}

size_t ContactTracker::ContactCount() const {
    if (_dropped.empty()) return _triggerContacts.size() + _solidSlots.size();
    size_t n = _triggerContacts.size();
    for (const uint32_t slot : _solidSlots) n += !Dropped(_solidSet[slot]);
    return n;
}

}  // namespace engine
