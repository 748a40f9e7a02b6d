/*
 * Resolves a handle to its slot in the TweenManager on every call and reads or changes that slot.
 * The handle holds only an index and a serial, so copies of it steer the same tween. Setters
 * return the handle even when it is stale, which keeps a chain of calls valid.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// Every setter looks its slot up by index and serial: a stale handle finds nothing.
#define GLOBBIT_TWEEN_SLOT_OR(result)                           \
    auto* slot = TweenManager::Instance().Get(_index, _serial); \
    if (!slot) return result

bool Tween::IsActive() const {
    return TweenManager::Instance().Get(_index, _serial) != nullptr;
}

// A tween without a delay counts as playing even before its first update.
bool Tween::IsPlaying() const {
    const auto* slot = TweenManager::Instance().Get(_index, _serial);
    return slot && !slot->paused && slot->delay <= 0;
}

Tween& Tween::SetEase(Ease ease) {
    GLOBBIT_TWEEN_SLOT_OR(*this);
    slot->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    GLOBBIT_TWEEN_SLOT_OR(*this);
    // Once the start values are taken, a new delay is ignored. Zero, negative and NaN delays
    // become 0.
    if (!slot->started) slot->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    GLOBBIT_TWEEN_SLOT_OR(*this);
    // Any negative count becomes -1 (endless) and 0 becomes a single loop; 3 stays 3.
    slot->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    slot->loopType = type;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    GLOBBIT_TWEEN_SLOT_OR(*this);
    slot->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetId(std::string_view id) {
    GLOBBIT_TWEEN_SLOT_OR(*this);
    slot->stringId.assign(id.data(), id.size());
    slot->hasStringId = true;
    return *this;
}

Tween& Tween::SetId(int id) {
    GLOBBIT_TWEEN_SLOT_OR(*this);
    slot->intId = id;
    slot->hasIntId = true;
    return *this;
}

Tween& Tween::SetLink(GameObject* object) {
    GLOBBIT_TWEEN_SLOT_OR(*this);
    slot->link = object;
    // Remembers that a link was set, so that a null link later means a destroyed object. Passing
    // null removes the link.
    slot->hasLink = object != nullptr;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    GLOBBIT_TWEEN_SLOT_OR(*this);
    slot->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    GLOBBIT_TWEEN_SLOT_OR(*this);
    slot->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    GLOBBIT_TWEEN_SLOT_OR(*this);
    slot->onKill = std::move(callback);
    return *this;
}

// Finish takes a bare index, so the serial must be checked first: the slot may already belong to
// another tween.
void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    TweenManager::Instance().Finish(_index, complete, true);
}

int Tween::CompletedLoops() const {
    GLOBBIT_TWEEN_SLOT_OR(0);
    return slot->completedLoops;
}

#undef GLOBBIT_TWEEN_SLOT_OR

}  // namespace engine
