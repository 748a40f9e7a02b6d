#pragma once
// An on/off widget. A click flips it (inside a ToggleGroup that does not allow
// switching off, a click on the toggle that is on does nothing). SetIsOn notifies
// OnValueChanged when the value changes; SetIsOnWithoutNotify never does. The
// optional graphic (the check mark) is active exactly while the toggle is on.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ToggleGroup;

class Toggle final : public Selectable, public PointerClickHandler {
  public:
    Toggle() = default;
    Toggle(const Toggle&) = default;
    ~Toggle() override;

    UIEvent<bool> OnValueChanged;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool isOn);
    void SetIsOnWithoutNotify(bool isOn);

    engine::GameObject* Graphic() const { return _graphic.get(); }
    void SetGraphic(engine::GameObject* graphic);
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(const PointerEvent& event) override;
    void OnCloned(const CloneMap& map) override;

  private:
    friend class ToggleGroup;
    void Set(bool isOn, bool notify);
    void ShowGraphic();

    bool _isOn = true;
    Ref<engine::GameObject> _graphic;
    Ref<ToggleGroup> _group;
};

}  // namespace engine
