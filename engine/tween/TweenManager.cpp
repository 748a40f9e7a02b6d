/*
 * Runs tweens from a pool of reusable slots. A factory takes a slot through Make and stores the
 * end value; Update counts down the delay, has Startup read the start value, and lets ApplyAtTime
 * turn elapsed time into eased progress that Apply writes to the target. Endings go through
 * Finish, which runs the callbacks and gives the slot to Release, at once or, while an update or
 * callback is running, later. The first tween also registers the manager with the current runtime,
 * and a hidden object undoes that when the runtime ends.
 */
#include "engine/tween/TweenManager.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/random/Random.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

glm::quat FromEulerDegrees(glm::vec3 degrees) {
    // The Transform's order: z first, then x, then y.
    const glm::vec3 r = glm::radians(degrees);
    // The rightmost factor turns a vector first, so the product reads backwards: y * x * z applies
    // z, then x, then y.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Lives on a hidden object of the runtime the manager joined: when that runtime
// ends, the manager leaves it and drops the tweens that belonged to it.
class TweenRuntimeLink final : public Component {
  public:
    TweenRuntimeLink(Runtime* runtime, TweenManager* manager) : _runtime(runtime), _manager(manager) {}
    void OnDestroy() override {
        _runtime->RemoveSystem(_manager);
        // Quietly: the objects their callbacks would touch are being torn down.
        _manager->DropAll();
    }

  private:
    Runtime* _runtime;
    TweenManager* _manager;
};

// Frame times summed in floats fall short of the exact end (ten 0.1 s frames make
// 0.99999994 s): a tween this close to its end finishes in that frame.
constexpr float kEndTolerance = 1e-5f;

// Bit n of the mask takes axis n from `value`: mask 0b010 replaces y and keeps the current x and
// z. Apply passes the live vector as `current`, so other code can move the unmasked axes while the
// tween runs.
glm::vec3 Masked(glm::vec3 current, glm::vec3 value, std::uint8_t mask) {
    for (int axis = 0; axis < 3; ++axis)
        if (mask & (1u << axis)) current[axis] = value[axis];
    return current;
}

}  // namespace

TweenManager& TweenManager::Instance() {
    // Never destroyed: the process's default runtime may still list it at exit.
    static TweenManager* instance = new TweenManager();
    return *instance;
}

void TweenManager::EnsureRegistered() {
    // The marker doubles as the registration flag. It has to read as null once its object is
    // destroyed, so that the next tween joins the runtime current by then.
    if (_runtimeMarker) return;
    Runtime& runtime = Runtime::Current();
    runtime.AddSystem(this);
    GameObject* marker = GameObject::Create("[Tweens]");
    marker->AddComponent<TweenRuntimeLink>(&runtime, this);
    _runtimeMarker = marker;
}

// Slots are reused, so an index alone does not identify a tween; the serial tells its successive
// users apart. Completing and Dead slots give null as well, which means a tween's handle is
// already stale inside its own OnComplete.
TweenManager::Slot* TweenManager::Get(std::uint32_t index, std::uint32_t serial) {
    if (serial == 0 || index >= _slots.size()) return nullptr;
    Slot& slot = _slots[index];
    return slot.serial == serial && slot.phase == Phase::Running ? &slot : nullptr;
}

// Resets the slot's common state, since a reused one still holds values of its last tween. The
// shake settings are not reset here; DOShakePosition sets them itself. A negative or NaN duration
// becomes 0.
Tween TweenManager::Make(Kind kind, Component* component, float duration) {
    EnsureRegistered();
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& slot = _slots[index];
    // Serial 0 belongs to empty handles, so a counter that wraps to 0 moves on to 1.
    if (++_nextSerial == 0) ++_nextSerial;
    slot.serial = _nextSerial;
    slot.phase = Phase::Running;
    slot.kind = kind;
    // Shake waypoints are equally spaced, so Linear plays them at an even pace. A timer has no
    // value to ease.
    slot.ease = kind == Kind::Shake || kind == Kind::Timer ? Ease::Linear : kDefaultEase;
    slot.loopType = LoopType::Restart;
    slot.unscaled = slot.relative = slot.started = slot.paused = slot.snapping = false;
    // Marks a tween made during an update with that update's number, so the running loop passes
    // over it and it does not consume a frame time from before it existed. A callback run by
    // Finish outside an update stores the previous number, which the next Update no longer
    // matches.
    slot.bornInUpdate = _updating > 0 ? _updateCount : 0;
    slot.axisMask = 0b111;
    slot.loops = 1;
    slot.completedLoops = 0;
    slot.duration = duration > 0 ? duration : 0;
    slot.delay = slot.elapsed = 0;
    slot.start = slot.end = slot.applied = glm::vec4(0);
    slot.component = component;
    slot.hasComponent = component != nullptr;
    slot.target = component;
    slot.link = nullptr;
    slot.hasLink = false;
    slot.hasStringId = slot.hasIntId = false;
    slot.stringId.clear();
    slot.intId = 0;
    slot.waypoints.clear();  // keeps its capacity for the next shake
    ++_active;
    return Tween(index, slot.serial);
}

// The flags separate a target that is gone from one that was never set. A To tween without a link
// has neither flag and stays alive; a move whose transform was destroyed has hasComponent with a
// null component.
bool TweenManager::TargetAlive(const Slot& slot) const {
    return (!slot.hasComponent || slot.component) && (!slot.hasLink || slot.link);
}

// Runs once per tween, when its delay is over or when it is completed early. A second run would
// take a half-way value as the start, hence the `started` flag.
void TweenManager::Startup(Slot& slot) {
    slot.started = true;
    auto vectorStart = [&](glm::vec3 current) {
        slot.start = glm::vec4(current, 0);
        glm::vec3 end = glm::vec3(slot.end);
        if (slot.relative) end = current + end;
        // Axes outside the mask end where they start: DOLocalMoveX to 5 from (1, 2, 3) ends at (5,
        // 2, 3), not (5, 0, 0).
        slot.end = glm::vec4(Masked(current, end, slot.axisMask), 0);
    };
    // Null for the graphic, group, float and timer kinds; only the cases that work on a transform
    // use it.
    auto* transform = dynamic_cast<Transform*>(slot.component.get());
    switch (slot.kind) {
        case Kind::LocalPosition:
            vectorStart(transform->LocalPosition());
            break;
        case Kind::Position:
            vectorStart(transform->Position());
            break;
        case Kind::LocalScale:
            vectorStart(transform->LocalScale());
            break;
        case Kind::BlendLocalMove:
            // No start position is kept: this kind tracks how much of its offset it has added so
            // far.
            slot.applied = glm::vec4(0);
            break;
        case Kind::Rotation:
        case Kind::LocalRotation: {
            slot.startRotation =
                slot.kind == Kind::Rotation ? transform->Rotation() : transform->LocalRotation();
            glm::quat turn = FromEulerDegrees(glm::vec3(slot.end));
            slot.endRotation = slot.relative ? slot.startRotation * turn : turn;
            // The shortest way round.
            if (glm::dot(slot.startRotation, slot.endRotation) < 0) slot.endRotation = -slot.endRotation;
            break;
        }
        case Kind::Shake: {
            slot.start = glm::vec4(transform->LocalPosition(), 0);
            // Vibrato is waypoints per second: 10 over 0.5 s gives 5. At least two are needed, one
            // swing out and one return.
            int count = static_cast<int>(static_cast<float>(slot.shakeVibrato) * slot.duration);
            if (count < 2) count = 2;
            float angle = Random::Range(0.0f, 360.0f);
            slot.waypoints.resize(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                if (i == count - 1) {
                    // The last waypoint is zero, so the shake ends where it began.
                    slot.waypoints[static_cast<std::size_t>(i)] = glm::vec3(0);
                    break;
                }
                // Each swing goes roughly opposite to the one before: after 30 degrees comes -150,
                // give or take the randomness. The angle needs no wrapping, as sine and cosine
                // accept any value.
                if (i > 0)
                    angle = angle - 180.0f + Random::Range(-slot.shakeRandomness, slot.shakeRandomness);
                // With 5 waypoints the factors are 1, 0.8, 0.6 and 0.4, and the fifth waypoint is
                // the zero above.
                float fade =
                    slot.shakeFadeOut ? static_cast<float>(count - i) / static_cast<float>(count) : 1.0f;
                float radians = glm::radians(angle);
                glm::vec3 offset{std::cos(radians) * slot.shakeStrength.x,
                                 std::sin(radians) * slot.shakeStrength.y,
                                 Random::Range(-1.0f, 1.0f) * slot.shakeStrength.z};
                slot.waypoints[static_cast<std::size_t>(i)] = offset * fade;
            }
            break;
        }
        case Kind::Color:
            slot.start = static_cast<Graphic*>(slot.component.get())->Color();
            if (slot.relative) slot.end += slot.start;
            break;
        case Kind::GraphicAlpha:
            slot.start.x = static_cast<Graphic*>(slot.component.get())->Alpha();
            if (slot.relative) slot.end.x += slot.start.x;
            break;
        case Kind::GroupAlpha:
            slot.start.x = static_cast<CanvasGroup*>(slot.component.get())->Alpha();
            if (slot.relative) slot.end.x += slot.start.x;
            break;
        case Kind::Float:
            // Without a getter the tween starts from 0.
            slot.start.x = slot.getter ? slot.getter() : 0.0f;
            if (slot.relative) slot.end.x += slot.start.x;
            break;
        case Kind::Timer:
            break;
    }
}

// Writes the value for one eased progress. Back and elastic curves leave [0, 1], and the linear
// mixes then extrapolate past the end value. Target pointers are used unchecked, so callers test
// TargetAlive first.
void TweenManager::Apply(Slot& slot, float progress, float linear) {
    auto* transform = dynamic_cast<Transform*>(slot.component.get());
    auto vectorValue = [&] { return glm::mix(glm::vec3(slot.start), glm::vec3(slot.end), progress); };
    switch (slot.kind) {
        case Kind::LocalPosition:
            transform->SetLocalPosition(Masked(transform->LocalPosition(), vectorValue(), slot.axisMask));
            break;
        case Kind::Position:
            transform->SetPosition(Masked(transform->Position(), vectorValue(), slot.axisMask));
            break;
        case Kind::LocalScale:
            transform->SetLocalScale(Masked(transform->LocalScale(), vectorValue(), slot.axisMask));
            break;
        case Kind::BlendLocalMove: {
            // Adds only the change since the last call, so several such tweens and other movement
            // add up. An offset of 10 at progress 0.3 and then 0.5 adds 3 and then 2; a restarting
            // loop takes the sum back by a negative difference.
            glm::vec3 value = glm::vec3(slot.end) * progress;
            transform->SetLocalPosition(transform->LocalPosition() + (value - glm::vec3(slot.applied)));
            slot.applied = glm::vec4(value, 0);
            break;
        }
        case Kind::Rotation:
        case Kind::LocalRotation: {
            glm::quat rotation = glm::normalize(glm::slerp(slot.startRotation, slot.endRotation, progress));
            if (slot.kind == Kind::Rotation)
                transform->SetRotation(rotation);
            else
                transform->SetLocalRotation(rotation);
            break;
        }
        case Kind::Shake: {
            // The path runs on the eased time; its waypoints are equally spaced in it.
            const std::size_t count = slot.waypoints.size();
            // With 5 waypoints, progress 0.5 gives 2.5: segment 2, half-way from waypoint 1 to
            // waypoint 2. Segment 0 starts from no offset. At progress 1 the segment equals the
            // count and the offset stays zero, which also avoids reading past the end.
            float along = glm::clamp(progress, 0.0f, 1.0f) * static_cast<float>(count);
            std::size_t segment = static_cast<std::size_t>(along);
            glm::vec3 offset(0);
            if (segment < count) {
                glm::vec3 from = segment == 0 ? glm::vec3(0) : slot.waypoints[segment - 1];
                offset = glm::mix(from, slot.waypoints[segment], along - static_cast<float>(segment));
            }
            // Built from the stored start, not the live position, so a shake overrides other local
            // moves of the same transform.
            glm::vec3 position = glm::vec3(slot.start) + offset;
            if (slot.snapping) position = glm::round(position);
            transform->SetLocalPosition(position);
            break;
        }
        case Kind::Color:
            static_cast<Graphic*>(slot.component.get())->SetColor(glm::mix(slot.start, slot.end, progress));
            break;
        case Kind::GraphicAlpha:
            static_cast<Graphic*>(slot.component.get())
                ->SetAlpha(glm::mix(slot.start.x, slot.end.x, progress));
            break;
        case Kind::GroupAlpha:
            static_cast<CanvasGroup*>(slot.component.get())
                ->SetAlpha(glm::mix(slot.start.x, slot.end.x, progress));
            break;
        case Kind::Float:
            if (slot.setter) slot.setter(glm::mix(slot.start.x, slot.end.x, progress));
            break;
        case Kind::Timer:
            break;
    }
    (void)linear;
}

// Works out the time within the current loop, applies it and returns true once the last loop is
// over. The phase is left to the callers.
bool TweenManager::ApplyAtTime(Slot& slot) {
    bool finished = false;
    float t;
    if (slot.duration <= 0) {
        // Nothing to play: straight to the end (an endless zero-length loop would never finish).
        slot.completedLoops = slot.loops > 0 ? slot.loops : 1;
        t = slot.loopType == LoopType::Yoyo && slot.loops > 0 && slot.loops % 2 == 0 ? 0.0f : 1.0f;
        finished = true;
    } else if (slot.loops > 0 &&
               slot.elapsed + kEndTolerance >= slot.duration * static_cast<float>(slot.loops)) {
        slot.completedLoops = slot.loops;
        // An even number of yoyo loops ends at the start: 2 loops finish at 0, 3 finish at 1.
        t = slot.loopType == LoopType::Yoyo && slot.loops % 2 == 0 ? 0.0f : 1.0f;
        finished = true;
    } else {
        // With a duration of 2 s, 6.5 s elapsed is loop 3 at t = 0.25. Under Yoyo the odd loops
        // run backwards, so t becomes 0.75.
        float loop = std::floor(slot.elapsed / slot.duration);
        t = (slot.elapsed - loop * slot.duration) / slot.duration;
        slot.completedLoops = static_cast<int>(loop);
        if (slot.loopType == LoopType::Yoyo && static_cast<long long>(loop) % 2 == 1) t = 1.0f - t;
    }
    Apply(slot, Evaluate(slot.ease, t), t);
    return finished;
}

// Moves the running tweens in slot order, then finishes those that reached their end, and releases
// slots last.
void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // A depth counter: while it is above 0, Finish queues slots in _releaseLater, so a callback's
    // new tween cannot take over a slot this loop is still working on.
    ++_updating;
    ++_updateCount;
    // 0 means "not made during an update" in bornInUpdate, so the counter skips it when it wraps.
    if (_updateCount == 0) ++_updateCount;
    // Taken once: slots that callbacks append wait for the next update. Reused slots below this
    // count are caught by bornInUpdate.
    const std::size_t count = _slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        Slot& slot = _slots[i];
        if (slot.phase != Phase::Running || slot.paused) continue;
        if (slot.bornInUpdate == _updateCount) continue;  // made by a callback of this update
        if (!TargetAlive(slot)) {
            Finish(static_cast<std::uint32_t>(i), false, false);
            continue;
        }
        float step = slot.unscaled ? unscaledDeltaTime : deltaTime;
        if (slot.delay > 0) {
            slot.delay -= step;
            if (slot.delay > 0) continue;
            // The part of the frame beyond the delay counts as play time: 0.05 s of delay and a
            // 0.08 s step start the tween at 0.03 s.
            step = -slot.delay;
            slot.delay = 0;
        }
        if (!slot.started) Startup(slot);
        slot.elapsed += step;
        bool finished = ApplyAtTime(slot);
        if (finished) {
            // No longer Running, so a Kill from another tween's callback passes over it and its
            // completion still happens below.
            slot.phase = Phase::Completing;
            _completing.push_back(static_cast<std::uint32_t>(i));
        }
        // Also runs in the finishing frame, ahead of OnComplete.
        if (slot.onUpdate) slot.onUpdate();
    }
    // Completions after every tween moved: see the header.
    for (std::size_t i = 0; i < _completing.size(); ++i) Finish(_completing[i], true, true);
    _completing.clear();
    // Only the outermost level releases. Slots queued by callbacks outside an update wait here for
    // the end of the next one.
    if (--_updating == 0) {
        for (std::uint32_t index : _releaseLater) Release(index);
        _releaseLater.clear();
    }
}

// With `complete` the tween jumps to its end and OnComplete runs; without `callbacks` it ends
// silently. The phase test makes a second call do nothing, so a tween can be killed from its own
// callbacks without ending twice.
void TweenManager::Finish(std::uint32_t index, bool complete, bool callbacks) {
    Slot& slot = _slots[index];
    if (slot.phase != Phase::Running && slot.phase != Phase::Completing) return;
    const bool alive = TargetAlive(slot);
    // A Completing tween has already been given its final value by Update.
    if (complete && slot.phase == Phase::Running && alive) {
        if (!slot.started) Startup(slot);
        // An endless tween has no last loop, so it is treated as a single loop and lands on that
        // loop's end.
        if (slot.loops > 0)
            slot.elapsed = slot.duration * static_cast<float>(slot.loops);
        else
            slot.elapsed = slot.duration, slot.loops = 1;
        ApplyAtTime(slot);
    }
    // Set before the callbacks, so inside them the handle is stale and ActiveCount no longer
    // includes this tween.
    slot.phase = Phase::Dead;
    --_active;
    if (callbacks && alive) {
        ++_updating;  // keeps the slot (and its callbacks) in place while they run
        if (complete && slot.onComplete) slot.onComplete();
        if (slot.onKill) slot.onKill();
        --_updating;
    }
    if (_updating > 0)
        _releaseLater.push_back(index);
    else
        Release(index);
}

// Clears the callbacks and pointers now, so that objects captured by them are let go instead of
// lingering until the slot is reused. The serial can stay: the Free phase already makes old
// handles stale, and Make issues a new one.
void TweenManager::Release(std::uint32_t index) {
    Slot& slot = _slots[index];
    slot.phase = Phase::Free;
    slot.getter = nullptr;
    slot.setter = nullptr;
    slot.onComplete = nullptr;
    slot.onUpdate = nullptr;
    slot.onKill = nullptr;
    slot.component = nullptr;
    slot.target = nullptr;
    slot.link = nullptr;
    _free.push_back(index);
}

// The size is read again on each pass because callbacks may add slots. A matching tween started by
// a callback in a later slot is therefore ended too. The count covers tweens ended by this loop,
// not those that callbacks kill themselves.
template <typename Match>
int TweenManager::KillMatching(Match match, bool complete) {
    int killed = 0;
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        if (_slots[i].phase != Phase::Running || !match(_slots[i])) continue;
        Finish(static_cast<std::uint32_t>(i), complete, true);
        ++killed;
    }
    return killed;
}

int TweenManager::Kill(std::string_view id, bool complete) {
    return Instance().KillMatching([id](const Slot& s) { return s.hasStringId && s.stringId == id; },
                                   complete);
}

namespace {
// Matches the component itself, the GameObject that owns it, or the linked object, so killing by
// GameObject ends tweens on all its own components, but not on its children's. A null target
// matches nothing; otherwise it would equal the empty target of To tweens and timers.
template <typename SlotT>
bool TargetMatches(const SlotT& slot, const Object* target) {
    if (!target) return false;
    if (const Object* t = slot.target.get(); t == target) return true;
    if (const Component* c = slot.component.get(); c && static_cast<const Object*>(c->GameObject()) == target)
        return true;
    if (const GameObject* l = slot.link.get(); l && static_cast<const Object*>(l) == target) return true;
    return false;
}
}  // namespace

int TweenManager::KillTarget(const Object* target, bool complete) {
    return Instance().KillMatching([target](const Slot& s) { return TargetMatches(s, target); }, complete);
}

int TweenManager::KillAll(bool complete) {
    return Instance().KillMatching([](const Slot&) { return true; }, complete);
}

// A tween whose target was destroyed stays Running until the next Update notices, so its target is
// checked here as well.
bool TweenManager::IsTweening(std::string_view id) {
    for (const Slot& s : Instance()._slots)
        if (s.phase == Phase::Running && s.hasStringId && s.stringId == id && Instance().TargetAlive(s))
            return true;
    return false;
}

bool TweenManager::IsTweening(int id) {
    for (const Slot& s : Instance()._slots)
        if (s.phase == Phase::Running && s.hasIntId && s.intId == id && Instance().TargetAlive(s))
            return true;
    return false;
}

// Includes tweens whose target is gone until Update ends them, unlike IsTweening.
int TweenManager::ActiveCount() {
    return Instance()._active;
}

// Ends tweens without callbacks or a jump to the end value. Completing ones are included; if this
// happens during Update's completion pass, Finish later skips them as Dead.
void TweenManager::DropAll() {
    for (std::size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].phase == Phase::Running || _slots[i].phase == Phase::Completing)
            Finish(static_cast<std::uint32_t>(i), false, false);
}

// --- factories -------------------------------------------------------------------

namespace {
constexpr std::uint8_t kAxisX = 0b001, kAxisY = 0b010, kAxisZ = 0b100;
}

// A null target gives an empty handle, on which chained setters do nothing.
#define GLOBBIT_TWEEN_NEEDS(target) \
    if (!(target)) return Tween();

Tween TweenManager::DOScale(Transform* target, float endScale, float duration) {
    return DOScale(target, glm::vec3(endScale), duration);
}

Tween TweenManager::DOScale(Transform* target, glm::vec3 endScale, float duration) {
    GLOBBIT_TWEEN_NEEDS(target);
    Tween tween = Instance().Make(Kind::LocalScale, target, duration);
    Instance()._slots[tween._index].end = glm::vec4(endScale, 0);
    return tween;
}

Tween TweenManager::DOLocalMove(Transform* target, glm::vec3 endPosition, float duration) {
    GLOBBIT_TWEEN_NEEDS(target);
    Tween tween = Instance().Make(Kind::LocalPosition, target, duration);
    Instance()._slots[tween._index].end = glm::vec4(endPosition, 0);
    return tween;
}

Tween TweenManager::DOLocalMoveX(Transform* target, float endX, float duration) {
    Tween tween = DOLocalMove(target, glm::vec3(endX, 0, 0), duration);
    // The check matters: an empty handle has index 0, and writing through it would change the mask
    // of whichever tween holds slot 0.
    if (tween) Instance()._slots[tween._index].axisMask = kAxisX;
    return tween;
}

Tween TweenManager::DOLocalMoveY(Transform* target, float endY, float duration) {
    Tween tween = DOLocalMove(target, glm::vec3(0, endY, 0), duration);
    if (tween) Instance()._slots[tween._index].axisMask = kAxisY;
    return tween;
}

Tween TweenManager::DOMove(Transform* target, glm::vec3 endPosition, float duration) {
    GLOBBIT_TWEEN_NEEDS(target);
    Tween tween = Instance().Make(Kind::Position, target, duration);
    Instance()._slots[tween._index].end = glm::vec4(endPosition, 0);
    return tween;
}

Tween TweenManager::DOBlendableLocalMoveBy(Transform* target, glm::vec3 offset, float duration) {
    GLOBBIT_TWEEN_NEEDS(target);
    Tween tween = Instance().Make(Kind::BlendLocalMove, target, duration);
    // For this kind the end holds the offset to add, not a position.
    Instance()._slots[tween._index].end = glm::vec4(offset, 0);
    return tween;
}

Tween TweenManager::DOShakePosition(Transform* target, float duration, glm::vec3 strength, int vibrato,
                                    float randomness, bool snapping, bool fadeOut) {
    GLOBBIT_TWEEN_NEEDS(target);
    Tween tween = Instance().Make(Kind::Shake, target, duration);
    Slot& slot = Instance()._slots[tween._index];
    slot.shakeStrength = strength;
    slot.shakeVibrato = vibrato > 0 ? vibrato : 1;
    slot.shakeRandomness = randomness;
    slot.snapping = snapping;
    slot.shakeFadeOut = fadeOut;
    return tween;
}

Tween TweenManager::DOColor(Graphic* target, glm::vec4 endColor, float duration) {
    GLOBBIT_TWEEN_NEEDS(target);
    Tween tween = Instance().Make(Kind::Color, target, duration);
    Instance()._slots[tween._index].end = endColor;
    return tween;
}

Tween TweenManager::DOFade(Graphic* target, float endAlpha, float duration) {
    GLOBBIT_TWEEN_NEEDS(target);
    Tween tween = Instance().Make(Kind::GraphicAlpha, target, duration);
    // The single-value kinds use only the x component of start and end.
    Instance()._slots[tween._index].end.x = endAlpha;
    return tween;
}

// Has no component, so it lives until it ends or is killed, unless SetLink ties it to an object.
// The getter is first called when the delay is over, not here.
Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                       float duration) {
    Tween tween = Instance().Make(Kind::Float, nullptr, duration);
    Slot& slot = Instance()._slots[tween._index];
    slot.getter = std::move(getter);
    slot.setter = std::move(setter);
    slot.end.x = endValue;
    return tween;
}

// Keeps the address of `value`, so the float must outlive the tween; kill the tween or link it to
// the float's owner. The new value is stored before onChange runs.
Tween TweenManager::To(float& value, float endValue, float duration, std::function<void(float)> onChange) {
    float* target = &value;
    return To([target] { return *target; },
              [target, onChange = std::move(onChange)](float v) {
                  *target = v;
                  if (onChange) onChange(v);
              },
              endValue, duration);
}

// A zero-length tween that completes in the update where its delay runs out. Kill cancels the
// call, while Kill(true) makes it at once. With no delay it fires in the next update, not
// immediately.
Tween TweenManager::DelayedCall(float delay, std::function<void()> callback) {
    Tween tween = Instance().Make(Kind::Timer, nullptr, 0);
    tween.SetDelay(delay).OnComplete(std::move(callback));
    return tween;
}

#undef GLOBBIT_TWEEN_NEEDS

}  // namespace engine
