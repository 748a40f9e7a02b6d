#pragma once
// A list of handlers called in registration order. Handlers may register and
// unregister (themselves included) while it is being invoked: new ones are called
// from the next Invoke on, removed ones are skipped at once. Invoking allocates
// nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "engine/events/UnRegisterHandle.h"

namespace engine {

template <typename... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    Signal() : _state(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    UnRegisterHandle Register(Handler handler) {
        if (!handler) return {};
        const std::uint64_t id = _state->nextId++;
        _state->entries.push_back({id, std::move(handler)});
        std::weak_ptr<State> weak = _state;
        return UnRegisterHandle([weak, id] {
            if (auto state = weak.lock()) state->Remove(id);
        });
    }

    void Invoke(Args... args) {
        std::shared_ptr<State> state = _state;  // a handler may destroy this signal
        ++state->depth;
        const std::size_t count = state->entries.size();
        for (std::size_t i = 0; i < count && i < state->entries.size(); ++i) {
            auto& entry = state->entries[i];
            if (entry.id != 0) entry.handler(args...);
        }
        if (--state->depth == 0 && state->holes) state->Compact();
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& e : _state->entries) n += e.id != 0;
        return n;
    }

  private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
    };
    struct State {
        std::deque<Entry> entries;  // deque: a running handler is never moved
        std::uint64_t nextId = 1;
        int depth = 0;
        bool holes = false;

        void Remove(std::uint64_t id) {
            for (auto& e : entries)
                if (e.id == id) {
                    e.id = 0;
                    holes = true;
                    break;
                }
            if (depth == 0 && holes) Compact();
        }
        void Compact() {
            std::deque<Entry> kept;
            for (auto& e : entries)
                if (e.id != 0) kept.push_back(std::move(e));
            entries.swap(kept);
            holes = false;
        }
    };
    std::shared_ptr<State> _state;
};

}  // namespace engine
