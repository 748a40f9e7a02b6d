/*
 * Holds an on/off state, shows it by activating the graphic, and keeps its ToggleGroup informed.
 * Clicks and both setters meet in Set, which stores the state, updates the graphic, lets the group
 * switch the others off and notifies last.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/CloneMap.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

Toggle::~Toggle() {
    if (ToggleGroup* group = _group.get()) group->Unregister(this);
}

void Toggle::SetIsOn(bool isOn) {
    Set(isOn, true);
}

void Toggle::SetIsOnWithoutNotify(bool isOn) {
    Set(isOn, false);
}

void Toggle::Set(bool isOn, bool notify) {
    if (_isOn == isOn) {
        // Even without a change, this brings a graphic that was switched elsewhere back in line.
        ShowGraphic();
        return;
    }
    _isOn = isOn;
    ShowGraphic();
    // The state is already stored here, and the other toggles' listeners run before this one's.
    if (isOn)
        if (ToggleGroup* group = _group.get()) group->ToggleSwitchedOn(this, notify);
    if (notify) OnValueChanged.Invoke(isOn);
}

void Toggle::ShowGraphic() {
    engine::GameObject* graphic = _graphic.get();
    if (graphic && graphic->ActiveSelf() != _isOn) graphic->SetActive(_isOn);
}

void Toggle::SetGraphic(engine::GameObject* graphic) {
    _graphic = graphic;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.get()) old->Unregister(this);
    _group = group;
    if (group) {
        group->Register(this);
        // Joining while on switches the group's other toggles off silently.
        if (_isOn) group->ToggleSwitchedOn(this, false);
    }
}

void Toggle::OnPointerClick(const PointerEvent& /*event*/) {
    if (!IsInteractable()) return;
    ToggleGroup* group = _group.get();
    if (_isOn && group && !group->AllowSwitchOff()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnCloned(const CloneMap& map) {
    map.Remap(_graphic);
    ToggleGroup* original = _group.get();
    if (!original) return;
    ToggleGroup* copied = map.Remap(original);
    _group = copied;
    // The copy joins its group: the copied group, or the original one when the
    // group lies outside the copied hierarchy.
    copied->Register(this);
}

}  // namespace engine
