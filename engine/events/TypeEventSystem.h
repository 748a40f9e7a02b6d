#pragma once
// The type-keyed event bus: handlers register for an event type (a plain struct),
// senders send a value of it. Handlers run at once, in registration order.
//     auto handle = engine::TypeEventSystem::Global().Register<DamageTextEvent>(
//         [this](const DamageTextEvent& e) { Show(e.damage); });
//     handle.UnRegisterWhenGameObjectDestroyed(GameObject());
//     engine::TypeEventSystem::Global().Send(DamageTextEvent{...});
// Registering or unregistering from inside a handler is safe.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/events/Signal.h"
#include "engine/events/TypeId.h"
#include "engine/events/UnRegisterHandle.h"

namespace engine {

class TypeEventSystem {
  public:
    TypeEventSystem() = default;
    TypeEventSystem(const TypeEventSystem&) = delete;
    TypeEventSystem& operator=(const TypeEventSystem&) = delete;

    // The game's shared bus (cleared when a new Runtime is made).
    static TypeEventSystem& Global();

    template <typename E>
    UnRegisterHandle Register(std::function<void(const E&)> handler) {
        return Channel<E>(true)->signal.Register(std::move(handler));
    }

    template <typename E>
    void Send(const E& event) {
        if (auto* channel = Channel<E>(false)) channel->signal.Invoke(event);
    }
    template <typename E>
    void Send() {
        Send(E{});
    }

    template <typename E>
    std::size_t HandlerCount() {
        auto* channel = Channel<E>(false);
        return channel ? channel->signal.Count() : 0;
    }

    // Drops every registration.
    void Clear() { _channels.clear(); }

  private:
    struct ChannelBase {
        virtual ~ChannelBase() = default;
    };
    template <typename E>
    struct TypedChannel final : ChannelBase {
        Signal<const E&> signal;
    };

    template <typename E>
    TypedChannel<E>* Channel(bool create) {
        const std::uint32_t id = TypeId<E>();
        if (id >= _channels.size()) {
            if (!create) return nullptr;
            _channels.resize(id + 1);
        }
        auto& slot = _channels[id];
        if (!slot) {
            if (!create) return nullptr;
            slot = std::make_unique<TypedChannel<E>>();
        }
        return static_cast<TypedChannel<E>*>(slot.get());
    }

    std::vector<std::unique_ptr<ChannelBase>> _channels;
};

}  // namespace engine
