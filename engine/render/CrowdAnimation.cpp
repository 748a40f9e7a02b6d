/*
 * Ties a scene object to one instance inside a crowd renderer. EnsureInstance makes that instance
 * on demand, and the playback commands call it first, then forward to _owner with _instance. These
 * two fields are set and cleared together, so a null _owner means there is nothing to drive:
 * commands do nothing and the getters return fixed defaults.
 */
#include "engine/render/CrowdAnimation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace engine {

// Leaves _instance, _owner and _attached at their defaults; copying them would make two components
// drive and destroy the same instance.
CrowdAnimation::CrowdAnimation(const CrowdAnimation& other)
    : Component(other), renderer(other.renderer), mesh(other.mesh), prototype(other.prototype) {}

void CrowdAnimation::EnsureInstance() {
    // A live instance stays with the renderer that made it, even if `renderer` is changed
    // afterwards.
    if (_instance && _owner && _owner->Alive(_instance)) return;
    CrowdRenderer* r = Renderer();
    // Nothing is recorded here, so the next call tries again.
    if (!r || !r->Loaded()) return;
    if (prototype && prototype != r->Prototype())
        Log::WarningHere("prototype differs from the renderer's bake");
    if (!prototype) prototype = r->Prototype();
    _instance = r->Create(mesh);
    _owner = _instance ? r : nullptr;
    if (_owner) _owner->Follow(_instance, Transform());
    if (!_instance) Log::WarningHere("{0}--->{1}", mesh, "no such crowd mesh");
}

void CrowdAnimation::Awake() {
    EnsureInstance();
}

void CrowdAnimation::OnEnable() {
    EnsureInstance();
    if (_owner) _owner->SetActive(_instance, true);
}

void CrowdAnimation::OnDisable() {
    if (_owner) _owner->SetActive(_instance, false);
}

void CrowdAnimation::OnDestroy() {
    if (_owner) _owner->Destroy(_instance);
    _instance = {};
    _owner = nullptr;
}

void CrowdAnimation::Play(int clip) {
    EnsureInstance();
    if (_owner) _owner->Play(_instance, clip);
}

void CrowdAnimation::CrossFade(int clip, float seconds) {
    EnsureInstance();
    if (_owner) _owner->CrossFade(_instance, clip, seconds);
}

void CrowdAnimation::SetSpeed(float speed) {
    EnsureInstance();
    if (_owner) _owner->SetSpeed(_instance, speed);
}

float CrowdAnimation::Speed() const {
    return _owner ? _owner->Speed(_instance) : 0.f;
}
int CrowdAnimation::CurrentClip() const {
    return _owner ? _owner->CurrentClip(_instance) : -1;
}

bool CrowdAnimation::Attach(CrowdAnimation& attachment, const std::string& bone) {
    EnsureInstance();
    attachment.EnsureInstance();
    // An attachment without an instance has a null _owner, so this comparison rejects it too.
    if (!_owner || attachment._owner != _owner) return false;
    attachment._attached = _owner->Attach(attachment._instance, _instance, bone);
    return attachment._attached;
}

void CrowdAnimation::Detach(CrowdAnimation& attachment) {
    if (attachment._owner) attachment._owner->Detach(attachment._instance);
    attachment._attached = false;
}

bool CrowdAnimation::visible() const {
    return !_owner || _owner->Visible(_instance);
}

}  // namespace engine
