#pragma once
// An observable value: handlers run when SetValue changes it (an equal value is
// ignored); SetValueWithoutEvent changes it silently.
//     engine::BindableProperty<int> Coins{100};
//     Coins.RegisterWithInitValue([](int c) { label.SetText(c); })
//          .UnRegisterWhenGameObjectDestroyed(GameObject());
#include <functional>
#include <utility>

#include "engine/events/Signal.h"
#include "engine/events/UnRegisterHandle.h"

namespace engine {

template <typename T>
class BindableProperty {
  public:
    BindableProperty() = default;
    explicit BindableProperty(T initial) : _value(std::move(initial)) {}
    BindableProperty(const BindableProperty&) = delete;
    BindableProperty& operator=(const BindableProperty&) = delete;

    const T& Value() const { return _value; }
    void SetValue(T value) {
        if (value == _value) return;
        _value = std::move(value);
        _changed.Invoke(_value);
    }
    void SetValueWithoutEvent(T value) { _value = std::move(value); }

    UnRegisterHandle Register(std::function<void(const T&)> handler) {
        return _changed.Register(std::move(handler));
    }
    // Calls the handler with the current value first.
    UnRegisterHandle RegisterWithInitValue(std::function<void(const T&)> handler) {
        if (handler) handler(_value);
        return Register(std::move(handler));
    }

  private:
    T _value{};
    Signal<const T&> _changed;
};

}  // namespace engine
