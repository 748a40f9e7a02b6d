#pragma once
// A pool of deactivated scene objects in first-in first-out lists keyed by a "sign"
// ("enemy" + enemy type name, "item" + item type name, "hurt"). Every pooled object
// carries the second it was pooled, so that objects left too long can be destroyed
// (the game manager calls CleanTimeoutItem(10) every 10 s). No capacity limit.
//
// Taking and returning objects allocates nothing once a sign's list has grown to its
// working size: a list is a vector read from a moving head, compacted now and then.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/MonoSingleton.h"
#include "framework/PoolItem.h"

namespace Quorva {

class PoolManager : public MonoSingleton<PoolManager> {
  public:
    static std::optional<AutoSingletonAttribute> SingletonAttribute() {
        return AutoSingletonAttribute{true, ""};
    }

    // Now in whole Unix seconds (the framework TimeManager).
    std::uint64_t GetTime() const;

    // Deactivates `obj` and appends it, stamped with GetTime(), to the sign's list.
    void Add(std::string_view sign, engine::GameObject* obj);
    // The oldest object of the sign, removed from the list and active again; null when the
    // list is empty, or when that object has been destroyed meanwhile (the caller then
    // makes a new one).
    engine::GameObject* GetObjectBySign(std::string_view sign);
    // Destroys and removes every item, of every sign, pooled `timeout` seconds ago or
    // earlier (a stamp later than now counts as very old).
    void CleanTimeoutItem(std::uint64_t timeout);
    // Destroys every object of the sign and empties its list (the sign stays).
    void CleanPoolBySign(std::string_view sign);
    // CleanPoolBySign for every sign, then forgets the signs.
    void PurgePool();

    // Items waiting under a sign, oldest first (creates the sign's list when new).
    std::span<const PoolItem> Items(std::string_view sign);
    std::size_t Count(std::string_view sign) { return Items(sign).size(); }
    bool HasSign(std::string_view sign) const { return _objs.find(sign) != _objs.end(); }

  private:
    struct PoolList {
        std::vector<PoolItem> items;
        std::size_t head = 0;  // items before it have been taken

        std::span<const PoolItem> Live() const { return {items.data() + head, items.size() - head}; }
        void Compact();
    };
    struct SignHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view sign) const { return std::hash<std::string_view>{}(sign); }
    };

    PoolList& ListOf(std::string_view sign);

    std::unordered_map<std::string, PoolList, SignHash, std::equal_to<>> _objs;
};

}  // namespace Quorva
