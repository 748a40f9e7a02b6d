/*
 * Keeps the coin counter equal to the saved balance and plays the effect of a refused spend.
 * OnInit records the resting places and subscribes to both signals: CallToCoinUp leads to
 * ShowCoin, CoinDownEvent to OnCoinDown. Each refusal effect ends in ResetCoinTween, which brings
 * back colour and position.
 */
#include "ui/CoinPanel.h"

#include <string>

#include "engine/events/TypeEventSystem.h"
#include "engine/tween/TweenManager.h"
#include "game/core/ClarityMode.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"

void CoinPanel::OnInit(engine::UIPanelData*) {
    CoinImage = Find<engine::Image>("CoinImage");
    CoinText = Find<engine::Text>("CoinText");
    GMButton = Find<engine::Button>("GMButton");
    if (CoinImage) CoinPos = CoinImage->Transform()->Position();
    // Must be read before any shake starts, because ResetCoinTween moves the screen back to
    // exactly this place.
    _screenHome = Transform()->Position();
    if (CoinText) _textHome = CoinText->Transform()->LocalPosition();
    if (GameManager* game = GameManager::Instance()) game->CallToCoinUp.Add(this, &CoinPanel::ShowCoin);
    engine::TypeEventSystem::Global()
        .Register<CoinDownEvent>([this](const CoinDownEvent&) { OnCoinDown(); })
        .UnRegisterWhenGameObjectDestroyed(GameObject());
}

void CoinPanel::OnOpen(engine::UIPanelData*) {
    ShowCoin();
}

void CoinPanel::OnClose() {
    // Ends only this subscription; the one for CoinDownEvent lasts until the game object is
    // destroyed.
    if (GameManager* game = GameManager::Instance()) game->CallToCoinUp.Remove(this, &CoinPanel::ShowCoin);
}

void CoinPanel::ShowCoin() {
    if (CoinText) CoinText->SetText(std::to_string(SaveData::Coin()));
}

void CoinPanel::OnCoinDown() {
    using engine::TweenManager;
    // Clarity mode: the counter only turns red, it does not shake.
    if (ClarityMode::On()) {
        if (CoinText)
            TweenManager::DOColor(CoinText, kShortColour, kColourSeconds).OnComplete([this] {
                ResetCoinTween();
            });
        return;
    }
    // Only this shake carries the completion callback, so the settling still happens when there is
    // no CoinText.
    TweenManager::DOShakePosition(Transform(), kShakeSeconds, {1.0f, 1.0f, 0.0f}, 3, 90.0f, false, true)
        .SetId(kShakeId)
        .OnComplete([this] { ResetCoinTween(); });
    if (!CoinText) return;
    TweenManager::DOShakePosition(CoinText->Transform(), kShakeSeconds, {3.0f, 3.0f, 0.0f}, 10, 90.0f, false,
                                  true)
        .SetId(kShakeId);
    TweenManager::DOColor(CoinText, kShortColour, kColourSeconds);
}

void CoinPanel::ResetCoinTween() {
    using engine::TweenManager;
    // A refusal that came during the shake started shakes of its own; the last one settles.
    if (!TweenManager::IsTweening(kShakeId) && CoinText)
        TweenManager::DOColor(CoinText, kCoinColour, kColourSeconds);
    // Runs even while another shake is playing; only the return to white waits for the last one.
    TweenManager::DOMove(Transform(), _screenHome, kSettleSeconds);
    if (CoinText) TweenManager::DOLocalMove(CoinText->Transform(), _textHome, kSettleSeconds);
}
