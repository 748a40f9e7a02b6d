/*
 * Sells coins and a ticket for a rewarded video. OnShopButtonDown starts the video, its success
 * answer credits the game manager, and FlyEffect then sends copies of two hidden icons towards the
 * coin and ticket counters. The effect is only for show: the reward is booked before it starts.
 * The icons are made in OnInit and live until Release, while _videoPlaying blocks further presses
 * until an answer arrives.
 */
#include "ui/ShopPanel.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/random/Random.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/ScreenRegistry.h"
#include "game/data/GetData.h"
#include "ui/CoinPanel.h"
#include "ui/ScreenActions.h"
#include "ui/TicketPanel.h"

namespace {

constexpr float kIconSize = 56.0f;

}  // namespace

void ShopPanel::OnInit(engine::UIPanelData*) {
    DataAs<ShopPanelData>();
    ScreenActions::ShowText(*this, "ShopTitle", "pt2017");
    if (auto* text = Find<engine::Text>("ShopText")) text->SetText(OfferText());
    ScreenActions::ShowText(*this, "ShopButtonText", "pt2011");
    if (auto* close = Find<engine::Button>("CloseButton"))
        close->OnClick.AddListener([this] { OnCloseButtonDown(); });
    if (auto* shop = Find<engine::Button>("ShopButton"))
        shop->OnClick.AddListener([this] { OnShopButtonDown(); });
    // The two flying icons, kept hidden as the originals of the burst's copies.
    auto makeIcon = [this](const char* sprite) {
        engine::GameObject* icon = CreateNode(sprite, nullptr, {kIconSize, kIconSize});
        auto* image = icon->AddComponent<engine::Image>();
        image->SetSprite(sprite);
        // The copies fly across the screen and must not catch presses meant for the buttons
        // beneath.
        image->SetRaycastTarget(false);
        icon->SetActive(false);
        return icon;
    };
    _coin = makeIcon("Shop_Coin");
    _ticket = makeIcon("Shop_Ticket");
}

std::string ShopPanel::OfferText() {
    std::string text = GetData::GetText("pt2018");
    const std::string placeholder = kCoinsPlaceholder;
    // The search resumes at the digits just inserted, so the placeholder must not be part of that
    // number or the loop would not end.
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
        text.replace(at, placeholder.size(), std::to_string(kCoins));
    return text;
}

void ShopPanel::OnOpen(engine::UIPanelData*) {
    if (!TicketPanel::IsShowing) ScreenRegistry::Open("TicketPanel", engine::UILevel::PopUI);
}

void ShopPanel::OnShopButtonDown() {
    if (_videoPlaying) return;  // one video at a time
    // Set before the call because a video that cannot be played fails inside it; set afterwards,
    // the flag would stay true and lock the button.
    _videoPlaying = true;
    ScreenActions::PlayRewardedVideo(
        this, kVideoEvent,
        [this] {
            _videoPlaying = false;
            if (GameManager* game = GameManager::Instance()) {
                game->CoinUp(kCoins);
                game->TicketUp(+1);
            }
            FlyEffect();
        },
        [this] { _videoPlaying = false; });
}

void ShopPanel::ComputeTargets() {
    // Zero stands for "not computed yet". Once both targets are nonzero they are kept, and later
    // bursts reuse them.
    if (_coinPos != glm::vec3(0.0f) && _ticketPos != glm::vec3(0.0f)) return;
    ++_targetComputations;
    // Layout space is the UI's world space: each target becomes a point local to the rectangle
    // the icons move in (the coin in the screen's parent, the ticket in the screen itself).
    engine::Transform* self = Transform();
    engine::Transform* parent = self->Parent() ? self->Parent() : self;
    _coinPos = parent->InverseTransformPoint(CoinPanel::CoinPos);
    _coinPos.z = 0.0f;
    _ticketPos = self->InverseTransformPoint(TicketPanel::TicketPos);
    _ticketPos.z = 0.0f;
}

void ShopPanel::FlyEffect() {
    ComputeTargets();
    for (int i = 0; i < kFlyingCoins; ++i)
        if (engine::GameObject* coin = _coin.get()) Fly(engine::Instantiate(*coin, Transform()), _coinPos);
    if (engine::GameObject* ticket = _ticket.get())
        Fly(engine::Instantiate(*ticket, Transform()), _ticketPos);
}

void ShopPanel::Fly(engine::GameObject* icon, glm::vec3 target) {
    if (!icon) return;
    // The originals are hidden, so their copies have to be switched on.
    icon->SetActive(true);
    engine::Transform* t = icon->Transform();
    t->SetLocalPosition(glm::vec3(0.0f));
    const float angle = engine::Random::Value() * 6.283f;
    // With Value between 0 and 1 the distance runs from 207 down to 121, in a direction taken from
    // nearly the full circle.
    const float distance = 207.0f - 2.0f * (engine::Random::Value() * 43.0f);
    const glm::vec3 burst(std::sin(angle) * distance, std::cos(angle) * distance, -0.01f);
    // The three moves add up: out, across to the counter, and back in by the burst.
    engine::TweenManager::DOBlendableLocalMoveBy(t, burst, 0.7f)
        .SetEase(engine::Ease::OutCubic)
        .SetUpdate(true);
    engine::TweenManager::DOBlendableLocalMoveBy(t, target, 1.5f)
        .SetEase(engine::Ease::InOutCubic)
        .SetUpdate(true);
    // Starts as the outward move ends at 0.7 and finishes at 0.7 + 0.8 = 1.5, together with the
    // crossing. The sum is then burst + target - burst, which puts the icon exactly on the target;
    // changing one duration alone breaks the shared finish.
    engine::TweenManager::DOBlendableLocalMoveBy(t, -burst, 0.8f)
        .SetEase(engine::Ease::OutCubic)
        .SetDelay(0.7f)
        .SetUpdate(true);
    engine::TweenManager::DOScale(t, 0.7f, 0.3f).SetDelay(1.2f).SetUpdate(true);
    // The shrinking also ends at 1.5, so the icon rests on the counter for half a second before it
    // goes.
    engine::Destroy(icon, 2.0f);
}

void ShopPanel::OnCloseButtonDown() {
    ScreenActions::Click();
    Release();
    CloseSelf();
}

void ShopPanel::OnClose() {
    // The ticket counter stays open while the player still holds tickets.
    if (SaveData::Ticket() <= 0) ScreenRegistry::Close("TicketPanel");
    Release();
}

// Called from the close button and from OnClose. Clearing the references makes a second call do
// nothing and keeps FlyEffect from copying destroyed icons.
void ShopPanel::Release() {
    if (engine::GameObject* coin = _coin.get()) engine::Destroy(coin);
    if (engine::GameObject* ticket = _ticket.get()) engine::Destroy(ticket);
    _coin = nullptr;
    _ticket = nullptr;
}
