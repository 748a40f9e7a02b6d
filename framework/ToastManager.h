#pragma once
// Short messages that float up the screen and vanish, one at a time, in the order they
// were given. The first message of a burst may take the longer move (1.8 s); queued
// ones take 1.0 s. The move runs on unscaled time, so toasts play while the game is paused.
#include <deque>
#include <string>

#include "engine/core/Ref.h"
#include "framework/MonoSingleton.h"

namespace engine {
class Text;
}

namespace Quorva {

class ToastManager : public MonoSingleton<ToastManager> {
  public:
    static constexpr float kLongMoveSeconds = 1.8f;
    static constexpr float kShortMoveSeconds = 1.0f;
    static constexpr float kRise = 100.0f;

    static std::optional<AutoSingletonAttribute> SingletonAttribute() {
        return AutoSingletonAttribute{true, ""};
    }

    void Awake() override;
    void OnDestroy() override;

    void Show(std::string Str, bool LongerAnimation = false);

    // A toast is on screen.
    bool IsMoving() const { return m_isMove; }
    std::size_t Waiting() const { return m_strs.size(); }

    engine::Ref<engine::GameObject> m_toast;
    engine::Ref<engine::GameObject> m_image;
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::GameObject> m_parent;
    bool m_isMove = false;
    std::deque<std::string> m_strs;

  private:
    void Play(bool longer);
    void OnMoveDone();
    void ShowNext(bool longer);
};

}  // namespace Quorva
