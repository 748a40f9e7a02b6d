#pragma once
// A multicast list of callbacks without arguments: the run lifecycle lists of the game manager
// (StartGame, FinshGame, ResetGame, CallToCoinUp) and the player manager's lists.
//
//     GameManager::Instance()->StartGame.Add(this, &Spawner::OnStartGame);
//     GameManager::Instance()->StartGame.Remove(this, &Spawner::OnStartGame);
//
// Callbacks run in registration order. The same (target, method) may be added twice and then
// runs twice; Remove takes away its latest registration. Removal is by identity of the target
// object and the member function, so a subscriber needs no token.
//
// Invoke works on a snapshot: callbacks added or removed while the list runs take effect on the
// next Invoke (a callback removed during an Invoke still runs in that Invoke). A target that is a
// scene object or component is held by a weak handle: once it has been destroyed its callbacks
// are skipped and dropped, so a subscriber that forgot to unsubscribe cannot be called dangling.
//
// Lifecycle moments are rare (a few per run), so the snapshot's copy costs nothing that matters.
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class GameEvent {
  public:
    // A member function of a subscriber.
    template <typename T, typename M>
    requires std::is_base_of_v<M, T>
    void Add(T* target, void (M::*method)()) {
        if (!target || !method) return;
        M* self = target;
        Entry entry = MakeKey(self, method);
        entry.call = [self, method] { (self->*method)(); };
        _entries.push_back(std::move(entry));
    }
    // Removes the latest registration of (target, method); false when there was none.
    template <typename T, typename M>
    requires std::is_base_of_v<M, T>
    bool Remove(T* target, void (M::*method)()) {
        if (!target || !method) return false;
        const Entry key = MakeKey(static_cast<M*>(target), method);
        for (std::size_t i = _entries.size(); i-- > 0;) {
            if (_entries[i].SameAs(key)) {
                _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    template <typename T, typename M>
    requires std::is_base_of_v<M, T>
    bool Contains(T* target, void (M::*method)()) const {
        const Entry key = MakeKey(static_cast<M*>(target), method);
        for (const Entry& entry : _entries)
            if (entry.SameAs(key)) return true;
        return false;
    }

    // A free callback (tests, tools). `owner`, when given, is its identity for RemoveOwner and,
    // if it is a scene object or component, its lifetime.
    void Add(std::function<void()> call, const void* owner = nullptr);
    template <typename O>
    requires std::is_base_of_v<engine::Object, O>
    void Add(std::function<void()> call, O* owner) {
        Entry entry;
        entry.target = owner;
        entry.life = owner;
        entry.watchLife = owner != nullptr;
        entry.call = std::move(call);
        _entries.push_back(std::move(entry));
    }
    // Removes every registration of `owner` (member callbacks and free ones); returns how many.
    std::size_t RemoveOwner(const void* owner);

    void Invoke();
    void operator()() { Invoke(); }

    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    void Clear() { _entries.clear(); }

  private:
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Entry {
        const void* target = nullptr;
        const std::type_info* methodType = nullptr;  // null for free callbacks
        MethodBytes method{};
        engine::Ref<engine::Object> life;
        bool watchLife = false;
        std::function<void()> call;

        bool SameAs(const Entry& other) const {
            return target == other.target && methodType && other.methodType &&
                   *methodType == *other.methodType && method == other.method;
        }
        bool Dead() const { return watchLife && !life; }
    };

    template <typename M>
    static Entry MakeKey(M* self, void (M::*method)()) {
        using Pointer = void (M::*)();
        static_assert(sizeof(Pointer) <= sizeof(MethodBytes), "member function pointers fit the key");
        Entry entry;
        entry.target = self;
        entry.methodType = &typeid(Pointer);
        std::memcpy(entry.method.data(), &method, sizeof(Pointer));
        if constexpr (std::is_base_of_v<engine::Object, M>) {
            entry.life = self;
            entry.watchLife = true;
        }
        return entry;
    }

    std::vector<Entry> _entries;
};

// The player manager's callback lists have the same shape.
using PlayerEvent = GameEvent;
