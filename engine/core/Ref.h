#pragma once
// Weak handle to a GameObject or any Component type. It reads as none (!ref,
// ref.get() == nullptr, ref == nullptr) once its target has been destroyed, i.e. after
// the end of the frame in which Destroy was called. Copying is a plain copy; checking
// costs one table load. Use raw pointers for calls, Ref for anything held across frames.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : _ptr(other.RawUnchecked()), _slot(other.SlotIndex()), _generation(other.SlotGeneration()) {}

    Ref& operator=(T* target) {
        Assign(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    T* get() const { return (_ptr && Object::SlotGeneration(_slot) == _generation) ? _ptr : nullptr; }
    bool Alive() const { return get() != nullptr; }
    explicit operator bool() const { return Alive(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void Reset() {
        _ptr = nullptr;
        _slot = 0;
        _generation = 0;
    }

    // A destroyed target compares equal to none and to any other dead handle.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    // For CloneMap and other engine plumbing.
    T* RawUnchecked() const { return _ptr; }
    std::uint32_t SlotIndex() const { return _slot; }
    std::uint32_t SlotGeneration() const { return _generation; }

  private:
    void Assign(T* target) {
        if (!target) {
            Reset();
            return;
        }
        const Object* object = static_cast<const Object*>(target);
        _ptr = target;
        _slot = object->Slot();
        _generation = object->Generation();
    }

    T* _ptr = nullptr;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

}  // namespace engine
