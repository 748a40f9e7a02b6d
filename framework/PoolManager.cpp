/*
 * Pools objects per sign in a vector read from a moving head. Add appends at the back and
 * GetObjectBySign advances the head, so slots before it are spent and the cleaning methods work
 * only from the head on. Compact reclaims the spent slots.
 */
#include "framework/PoolManager.h"

#include <algorithm>

#include "engine/core/Instantiate.h"
#include "framework/TimeManager.h"

namespace Quorva {

void PoolManager::PoolList::Compact() {
    if (head == items.size()) {
        items.clear();
        // Waiting until half the vector is spent keeps the shifting cheap: with 100 items nothing
        // moves until head reaches 50, and then 50 items shift once.
        head = 0;
    } else if (head >= 32 && head * 2 >= items.size()) {
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(head));
        head = 0;
    }
}

PoolManager::PoolList& PoolManager::ListOf(std::string_view sign) {
    auto it = _objs.find(sign);
    if (it == _objs.end()) it = _objs.emplace(std::string(sign), PoolList{}).first;
    return it->second;
}

std::uint64_t PoolManager::GetTime() const {
    TimeManager* clock = TimeManager::Instance();
    return clock ? clock->GetSysTimeStamp() : 0;
}

void PoolManager::Add(std::string_view sign, engine::GameObject* obj) {
    PoolList& list = ListOf(sign);
    if (obj) obj->SetActive(false);
    list.items.push_back({engine::Ref<engine::GameObject>(obj), GetTime()});
}

engine::GameObject* PoolManager::GetObjectBySign(std::string_view sign) {
    PoolList& list = ListOf(sign);
    if (list.head == list.items.size()) return nullptr;
    engine::GameObject* obj = list.items[list.head].obj.get();
    list.items[list.head].obj = nullptr;
    ++list.head;
    list.Compact();
    if (obj) obj->SetActive(true);
    return obj;
}

void PoolManager::CleanTimeoutItem(std::uint64_t timeout) {
    const std::uint64_t now = GetTime();
    for (auto& [sign, list] : _objs) {
        auto live = list.items.begin() + static_cast<std::ptrdiff_t>(list.head);
        // With now 100 and timeout 10, a stamp of 91 is kept and one of 90 goes. The stable
        // partition keeps the survivors oldest first.
        auto kept = std::stable_partition(live, list.items.end(), [&](const PoolItem& item) {
            return now - item.time < timeout;  // unsigned: a future stamp is very old
        });
        for (auto it = kept; it != list.items.end(); ++it) engine::Destroy(it->obj.get());
        list.items.erase(kept, list.items.end());
        list.Compact();
    }
}

void PoolManager::CleanPoolBySign(std::string_view sign) {
    PoolList& list = ListOf(sign);
    for (const PoolItem& item : list.Live()) engine::Destroy(item.obj.get());
    list.items.clear();
    list.head = 0;
}

void PoolManager::PurgePool() {
    // The sign is already a key, so ListOf inserts nothing and the iteration stays valid.
    for (auto& [sign, list] : _objs) CleanPoolBySign(sign);
    _objs.clear();
}

std::span<const PoolItem> PoolManager::Items(std::string_view sign) {
    return ListOf(sign).Live();
}

}  // namespace Quorva
