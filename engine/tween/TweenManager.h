#pragma once
// The tween library: the factories for every kind of tween and the engine system
// that advances them once per frame after the routines (PostRoutines), on scaled or
// unscaled time per tween. Tweens hold weak handles to what they change: when the
// target is destroyed the tween ends quietly. The manager joins the current Runtime
// by itself on the first tween made (and again after a new Runtime replaced it).
//
// Tween slots are pooled and reused, so in the steady state a frame allocates
// nothing; making a tween allocates only when a callback does not fit in place or
// the pool must grow.
//
// Callbacks may make and kill tweens freely. Tweens made inside a tween callback
// start in the next frame. Completions of one frame are delivered after all tweens
// of that frame have been advanced, so IsTweening(id) inside OnComplete sees the
// tweens that finished in the same frame as finished.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;
class Graphic;
class CanvasGroup;
class Component;
class GameObject;

class TweenManager final : public EngineSystem {
  public:
    static TweenManager& Instance();

    // Transforms. Axis variants change only that coordinate.
    static Tween DOScale(Transform* target, float endScale, float duration);
    static Tween DOScale(Transform* target, glm::vec3 endScale, float duration);
    static Tween DOLocalMove(Transform* target, glm::vec3 endPosition, float duration);
    static Tween DOLocalMoveX(Transform* target, float endX, float duration);
    static Tween DOLocalMoveY(Transform* target, float endY, float duration);
    static Tween DOMove(Transform* target, glm::vec3 endPosition, float duration);
    // Moves by `offset` (local), adding to whatever else moves the object at the same
    // time: several at once add up.
    static Tween DOBlendableLocalMoveBy(Transform* target, glm::vec3 offset, float duration);
    // Shakes the local position around where it is when the shake starts and returns
    // there: `vibrato` moves per second, each turning up to `randomness` degrees from
    // reversing the last; with `fadeOut` the moves shrink to nothing. Random draws come
    // from engine::Random.
    static Tween DOShakePosition(Transform* target, float duration, glm::vec3 strength, int vibrato = 10,
                                 float randomness = 90, bool snapping = false, bool fadeOut = true);

    // UI colours: the widget's colour, or only its alpha.
    static Tween DOColor(Graphic* target, glm::vec4 endColor, float duration);
    static Tween DOFade(Graphic* target, float endAlpha, float duration);

    // Numbers: from getter() to `endValue`, written through `setter` (link the tween to
    // the object the setter writes into with SetLink).
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration);
    // From the current value of `value`, which must outlive the tween (or be linked);
    // `onChange` runs with each new value.
    static Tween To(float& value, float endValue, float duration, std::function<void(float)> onChange = {});
    // A timer: nothing changes; callbacks run (a delayed call on tween time).
    static Tween DelayedCall(float delay, std::function<void()> callback);

    // Number of tweens killed.
    static int Kill(std::string_view id, bool complete = false);
    // Tweens whose target is `target`, or whose target component lives on `target`
    // (a GameObject), or which are linked to it.
    static int KillTarget(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    // A tween with this id is active (in its delay, playing or paused).
    static bool IsTweening(std::string_view id);
    static bool IsTweening(int id);
    static int ActiveCount();
    // Ends every tween without any callback (the runtime they belonged to ended).
    void DropAll();

    // Advances every tween (the runtime calls PostRoutines; tests may call it directly).
    void Update(float deltaTime, float unscaledDeltaTime);
    void PostRoutines(float deltaTime, float unscaledDeltaTime) override {
        Update(deltaTime, unscaledDeltaTime);
    }

    // Pool size, for tests and benchmarks of the steady state.
    std::size_t Capacity() const { return _slots.size(); }

  private:
    friend class Tween;
    enum class Kind : std::uint8_t {
        LocalPosition,
        Position,
        LocalScale,
        BlendLocalMove,
        Rotation,
        LocalRotation,
        Shake,
        Color,
        GraphicAlpha,
        GroupAlpha,
        Float,
        Timer,
    };
    enum class Phase : std::uint8_t { Free, Running, Completing, Dead };

    struct Slot {
        std::uint32_t serial = 0;
        Phase phase = Phase::Free;
        Kind kind = Kind::Timer;
        Ease ease = kDefaultEase;
        LoopType loopType = LoopType::Restart;
        bool unscaled = false;
        bool relative = false;
        bool started = false;
        bool paused = false;
        bool snapping = false;
        std::uint8_t axisMask = 0b111;   // which of x, y, z a vector tween writes
        std::uint32_t bornInUpdate = 0;  // the update pass whose callback made it
        int loops = 1;
        int completedLoops = 0;
        float duration = 0;
        float delay = 0;
        float elapsed = 0;
        glm::vec4 start{0}, end{0}, applied{0};
        glm::quat startRotation{1, 0, 0, 0}, endRotation{1, 0, 0, 0};
        Ref<Component> component;  // what is tweened
        Ref<Object> target;        // what KillTarget matches (the component by default)
        Ref<GameObject> link;
        bool hasLink = false;
        bool hasComponent = false;
        bool hasStringId = false;
        bool hasIntId = false;
        std::string stringId;
        int intId = 0;
        std::function<float()> getter;
        std::function<void(float)> setter;
        std::function<void()> onComplete, onUpdate, onKill;
        // Shake path: offsets from the start, reached at equal time steps.
        std::vector<glm::vec3> waypoints;
        glm::vec3 shakeStrength{0};
        int shakeVibrato = 10;
        float shakeRandomness = 90;
        bool shakeFadeOut = true;
    };

    TweenManager() = default;

    Slot* Get(std::uint32_t index, std::uint32_t serial);
    Tween Make(Kind kind, Component* component, float duration);
    void EnsureRegistered();
    bool TargetAlive(const Slot& slot) const;
    void Startup(Slot& slot);
    void Apply(Slot& slot, float progress, float linear);
    // Writes the value for the slot's elapsed time; true once the last loop is done.
    bool ApplyAtTime(Slot& slot);
    // Ends a tween: Completing delivers OnComplete then OnKill; Kill delivers OnKill.
    void Finish(std::uint32_t index, bool complete, bool callbacks);
    void Release(std::uint32_t index);
    template <typename Match>
    int KillMatching(Match match, bool complete);

    std::deque<Slot> _slots;  // a deque: slots never move while a callback runs
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _completing;
    std::vector<std::uint32_t> _releaseLater;
    std::uint32_t _nextSerial = 0;
    int _updating = 0;
    std::uint32_t _updateCount = 0;
    int _active = 0;
    Ref<GameObject> _runtimeMarker;
};

}  // namespace engine
