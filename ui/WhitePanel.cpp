/*
 * Runs the flash as one coroutine over a colour tween: OnOpen sets lazy time and starts Shock,
 * Shock ends by closing the panel, and OnClose decides whether play resumes. The normal flash
 * takes about 0.6 s (0.2 in, 0.1 held, 0.3 out), the soft one about 0.2 s.
 */
#include "ui/WhitePanel.h"

#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"
#include "game/core/ClarityMode.h"
#include "game/core/GameManager.h"

void WhitePanel::OnInit(engine::UIPanelData*) {
    _image = Find<engine::Image>("White");
}

void WhitePanel::OnOpen(engine::UIPanelData*) {
    GameManager* game = GameManager::Instance();
    // A second bomb while the flash runs starts it over; the first opening's hand-back holds.
    StopAllCoroutines();
    _tweener.Kill();
    if (game) {
        // During a second opening lazy time is already on, so recording it again would store false
        // and leave play stopped after the close.
        if (!_flashing) _restorePlay = !game->IsLazyTime;
        game->IsLazyTime = true;
    }
    _flashing = true;
    _soft = ClarityMode::On();
    StartCoroutine(Shock());
}

engine::Routine WhitePanel::Shock() {
    if (_image) {
        const glm::vec4 peak = _soft ? glm::vec4(white.r, white.g, white.b, kSoftAlpha) : white;
        _tweener = engine::TweenManager::DOColor(_image, peak, _soft ? kSoftFadeInSeconds : kFadeInSeconds)
                       .SetEase(engine::Ease::InCubic);
        co_await engine::WaitWhile{[this] { return _tweener.IsActive(); }};
    }
    if (!_soft) co_await engine::WaitForSeconds{kHoldSeconds};
    if (_image) {
        _tweener = engine::TweenManager::DOColor(_image, clear, _soft ? kSoftFadeOutSeconds : kFadeOutSeconds)
                       .SetEase(engine::Ease::InCubic);
        co_await engine::WaitWhile{[this] { return _tweener.IsActive(); }};
    }
    co_await engine::NextFrame{};
    CloseSelf();
}

void WhitePanel::OnClose() {
    _tweener.Kill();
    GameManager* game = GameManager::Instance();
    // An ending mode set during the flash leaves lazy time on.
    if (game && _restorePlay && game->endingMode == EndingMode::Null) game->IsLazyTime = false;
    _restorePlay = false;
    _flashing = false;
}
