#include "game/core/ClarityMode.h"

#include "engine/store/PreferenceStore.h"

bool ClarityMode::On() {
    return engine::PreferenceStore::Default().GetInt(kPreferenceKey, 0) != 0;
}

void ClarityMode::Set(bool on) {
    engine::PreferenceStore::Default().SetInt(kPreferenceKey, on ? 1 : 0);
}
