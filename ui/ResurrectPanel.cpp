#include "ui/ResurrectPanel.h"

#include "engine/events/TypeEventSystem.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/data/GetData.h"
#include "game/player/PlayerEvents.h"
#include "ui/ScreenActions.h"

void ResurrectPanel::OnInit(engine::UIPanelData*) {
    DataAs<ResurrectPanelData>();
    timer = kSeconds;
    if (auto* text = Find<engine::Text>("ResurrectText")) text->SetText(GetData::GetText("Revive"));
    if (auto* button = Find<engine::Button>("ResurrectButton"))
        button->OnClick.AddListener([this] { OnButtonDown(); });
    _ring = Find<engine::Image>("Image");
}

void ResurrectPanel::OnOpen(engine::UIPanelData*) {
    if (GameManager* game = GameManager::Instance()) game->IsLazyTime = true;
}

void ResurrectPanel::Update() {
    if (!IsShowing() || _answered || _videoPlaying) return;
    timer -= engine::Time::DeltaTime();
    if (engine::Image* ring = _ring.get()) ring->SetFillAmount(timer / kSeconds);
    if (timer < 0.0f) {
        timer = 0.0f;
        Answer(false);
    }
}

void ResurrectPanel::OnButtonDown() {
    if (_answered || _videoPlaying) return;
    ScreenActions::PlaySound("ReviveVar");
    _videoPlaying = true;
    ScreenActions::PlayRewardedVideo(
        this, kVideoEvent,
        [this] {
            if (GameManager* game = GameManager::Instance()) game->TimeToWaitInsertAd = kInsertAdHoldOff;
            Answer(true);
        },
        // A failed video (or none to play) hands the offer back to its countdown: the toast has
        // told the player, who may try again while time is left; the run ends when it runs out.
        [this] { _videoPlaying = false; });
}

void ResurrectPanel::Answer(bool revive) {
    if (_answered) return;
    _answered = true;
    _videoPlaying = false;
    engine::TypeEventSystem::Global().Send(ResurrectEvent{revive});
    CloseSelf();
}
