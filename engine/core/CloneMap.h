#pragma once
// Given to Component::OnCloned after Instantiate: maps every object of the copied
// hierarchy (game objects and components) to its copy, so a component can point
// handles that referred inside the template at the matching objects of the copy.
// Handles to objects outside the template are left alone.
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class CloneMap {
  public:
    // The copy of `original`, or null when it was not part of the copied hierarchy.
    Object* Find(const Object* original) const {
        auto it = _copies.find(original);
        return it == _copies.end() ? nullptr : it->second;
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
    std::size_t Size() const { return _copies.size(); }

    void Add(const Object* original, Object* copy) { _copies[original] = copy; }

  private:
    std::unordered_map<const Object*, Object*> _copies;
};

}  // namespace engine
