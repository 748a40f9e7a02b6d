#pragma once
// Given to Component::OnCloned after Instantiate: maps every object of the copied
// hierarchy (game objects and components) to its copy, so a component can point
// handles that referred inside the template at the matching objects of the copy.
// Handles to objects outside the template are left alone.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class CloneMap {
  public:
    // The copy of `original`, or null when it was not part of the copied hierarchy.
    Object* Find(const Object* original) const {
        if (!_sorted) {
            std::sort(_copies.begin(), _copies.end());
            _sorted = true;
        }
        auto it = std::lower_bound(_copies.begin(), _copies.end(), Entry{original, nullptr},
                                   [](const Entry& a, const Entry& b) { return a.first < b.first; });
        return it != _copies.end() && it->first == original ? it->second : nullptr;
    }
    // The copy of `original` when it was copied, else `original` itself.
    template <typename T>
    T* Remap(T* original) const {
        if (!original) return nullptr;
        Object* copy = Find(static_cast<const Object*>(original));
        return copy ? dynamic_cast<T*>(copy) : original;
    }
    template <typename T>
    void Remap(Ref<T>& ref) const {
        if (T* target = ref.get()) ref = Remap(target);
    }

    // Each original is added once, while the copy is built; finds come after.
    void Add(const Object* original, Object* copy) {
        _copies.emplace_back(original, copy);
        _sorted = false;
    }

  private:
    // A sorted array on the block pool: Instantiate makes one per copy, and bullets are copied
    // all through a run.
    using Entry = std::pair<const Object*, Object*>;
    mutable std::vector<Entry, PoolAllocator<Entry>> _copies;
    mutable bool _sorted = true;
};

}  // namespace engine
