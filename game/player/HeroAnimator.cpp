/*
 * Keeps named animation parameters in a small list searched by name. Setters create a missing
 * entry through the two-argument Find, while readers use the const Find and treat a missing name
 * as unset.
 */
#include "game/player/HeroAnimator.h"

HeroAnimator::Parameter& HeroAnimator::Find(std::string_view name, bool trigger) {
    for (Parameter& parameter : _parameters)
        if (parameter.name == name) return parameter;
    // The kind is fixed at creation; a later call with another kind gets the entry as it is. The
    // reference holds only until the next insertion, which may move the list's storage.
    Parameter& added = _parameters.emplace_back();
    added.name = std::string(name);
    added.trigger = trigger;
    return added;
}

const HeroAnimator::Parameter* HeroAnimator::Find(std::string_view name) const {
    for (const Parameter& parameter : _parameters)
        if (parameter.name == name) return &parameter;
    return nullptr;
}

void HeroAnimator::SetBool(std::string_view name, bool value) {
    Find(name, false).value = value;
}

bool HeroAnimator::GetBool(std::string_view name) const {
    const Parameter* parameter = Find(name);
    return parameter && !parameter->trigger && parameter->value;
}

void HeroAnimator::SetTrigger(std::string_view name) {
    Parameter& parameter = Find(name, true);
    parameter.value = true;
    // Counts every firing, while the pending flag does not add up: two calls before one
    // ConsumeTrigger give a count of 2 but one transition.
    ++parameter.fired;
}

void HeroAnimator::ResetTrigger(std::string_view name) {
    // An unknown name is not created, and the firing count stays.
    if (Parameter* parameter = const_cast<Parameter*>(Find(name))) parameter->value = false;
}

bool HeroAnimator::ConsumeTrigger(std::string_view name) {
    Parameter* parameter = const_cast<Parameter*>(Find(name));
    if (!parameter || !parameter->trigger || !parameter->value) return false;
    parameter->value = false;
    return true;
}

bool HeroAnimator::IsTriggerSet(std::string_view name) const {
    const Parameter* parameter = Find(name);
    return parameter && parameter->trigger && parameter->value;
}

std::int32_t HeroAnimator::TriggerCount(std::string_view name) const {
    const Parameter* parameter = Find(name);
    return parameter ? parameter->fired : 0;
}
