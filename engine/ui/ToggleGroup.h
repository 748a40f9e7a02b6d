#pragma once
// Keeps at most one of its toggles on: switching one on switches the others off
// (with or without notification, as the switch itself was made).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Toggle;

class ToggleGroup final : public Component {
  public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup&) = default;

    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { _allowSwitchOff = allow; }

    Toggle* ActiveToggle() const;

    void OnCloned(const CloneMap& map) override;

  private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    void ToggleSwitchedOn(Toggle* toggle, bool notify);

    std::vector<Ref<Toggle>> _toggles;
    bool _allowSwitchOff = false;
};

}  // namespace engine
