/*
 * Holds no copy of the switch: Set writes the preference before sending the event, so a listener
 * that calls On reads the new value.
 */
#include "game/core/ClarityMode.h"

#include "engine/events/TypeEventSystem.h"
#include "engine/store/PreferenceStore.h"
#include "game/core/GameEvents.h"

bool ClarityMode::On() {
    return engine::PreferenceStore::Default().GetInt(kPreferenceKey, 0) != 0;
}

void ClarityMode::Set(bool on) {
    engine::PreferenceStore::Default().SetInt(kPreferenceKey, on ? 1 : 0);
    engine::TypeEventSystem::Global().Send(ClarityModeEvent{on});
}
