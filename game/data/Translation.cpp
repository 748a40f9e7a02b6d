/*
 * Looks the text up at Start, then compares it with the element each frame and writes it back when
 * they differ.
 */
#include "game/data/Translation.h"

#include "engine/ui/Text.h"
#include "game/data/GetData.h"

void Translation::Start() {
    cmp = GetComponent<engine::Text>();
    GetString();
}

void Translation::GetString() {
    str = GetData::GetText(id);
}

void Translation::Update() {
    if (cmp == nullptr) return;
    if (!str.empty() && str != cmp->GetText()) {
        cmp->SetText(str);
        isChanged = true;
    } else if (!isChanged) {
        // Until the first write the key is looked up again each frame, so a changed id still takes
        // effect.
        GetString();
    }
}
