#pragma once
// A handle to a running tween, made by the TweenManager factories and configured
// by chaining:
//     TweenManager::DOScale(card->Transform(), 0.9f, 0.2f).SetUpdate(true).OnComplete([this] { ... });
// A handle goes stale when its tween ends (completed, killed, or its target was
// destroyed): every call on a stale handle does nothing and IsActive() is false,
// so keeping handles across frames is safe.
//
// Timing: the delay runs first; the start values are taken when it ends (so a tween
// chained after another starts from where that one left off); each loop then lasts
// Duration seconds. Loops: 1 by default, -1 forever; Restart jumps back to the start,
// Yoyo runs back and forth. Scaled game time unless SetUpdate(true).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/tween/Ease.h"

namespace engine {

class Object;
class GameObject;

enum class LoopType { Restart, Yoyo };

class Tween {
  public:
    Tween() = default;

    bool IsActive() const;
    // Active, not paused and past its delay.
    bool IsPlaying() const;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: real (unscaled) time, so the tween runs while the time scale is 0.
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetId(std::string_view id);
    Tween& SetId(int id);
    // The tween ends quietly when `object` is destroyed (for numeric tweens whose
    // setter writes into that object).
    Tween& SetLink(GameObject* object);

    // Runs when the last loop ends (not on Kill, not when the target was destroyed).
    Tween& OnComplete(std::function<void()> callback);
    // Runs after every update that changed the value.
    Tween& OnUpdate(std::function<void()> callback);
    // Runs when the tween ends by completing or by Kill (not when its target died).
    Tween& OnKill(std::function<void()> callback);

    // Stops it; with `complete`, first jumps to the end value and runs OnComplete.
    void Kill(bool complete = false);

    int CompletedLoops() const;

    explicit operator bool() const { return IsActive(); }

  private:
    friend class TweenManager;
    Tween(std::uint32_t index, std::uint32_t serial) : _index(index), _serial(serial) {}

    std::uint32_t _index = 0;
    std::uint32_t _serial = 0;  // 0: never valid
};

}  // namespace engine
