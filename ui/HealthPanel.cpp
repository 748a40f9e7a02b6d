/*
 * Keeps the health bar and the heal number over the hero and feeds them. Update samples the hit
 * points at intervals, and LateUpdate moves both widgets to the hero's place on screen. A heal
 * event starts two tweens, one for the digits and one for the size; the end of the size tween
 * clears the number. The reset handler is added in OnInit and must be removed in OnClose.
 */
#include "ui/HealthPanel.h"

#include <cmath>
#include <string>

#include "engine/events/TypeEventSystem.h"
#include "engine/render/SceneCamera.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerEvents.h"
#include "game/player/PlayerManager.h"
#include "ui/DamageTextPanel.h"

namespace {
engine::RectTransform* RectOf(engine::Component* widget) {
    return widget ? widget->GetComponent<engine::RectTransform>() : nullptr;
}
}  // namespace

void HealthPanel::OnInit(engine::UIPanelData*) {
    HealthSlider = Find<engine::Slider>("HealthSlider");
    HealthText = Find<engine::Text>("HealthText");
    // The layout position is kept as an offset and added to the hero's point each frame. With a
    // home of (0, 60) and the hero at (100, 40), the bar sits at (100, 100).
    if (auto* rect = RectOf(HealthSlider)) _sliderHome = rect->AnchoredPosition();
    if (auto* rect = RectOf(HealthText)) _textHome = rect->AnchoredPosition();
    if (HealthSlider) HealthSlider->SetValueWithoutNotify(1.0f);
    TimeToUpdate = 0.1f;
    timer = 0.0f;
    if (GameManager* game = GameManager::Instance()) game->ResetGame.Add(this, &HealthPanel::OnResetGame);
    engine::TypeEventSystem::Global()
        .Register<HealthTextEvent>([this](const HealthTextEvent& e) { ShowHeal(e.H); })
        .UnRegisterWhenGameObjectDestroyed(GameObject());
}

void HealthPanel::OnClose() {
    if (GameManager* game = GameManager::Instance()) game->ResetGame.Remove(this, &HealthPanel::OnResetGame);
}

void HealthPanel::OnResetGame() {
    if (HealthSlider) HealthSlider->SetValueWithoutNotify(1.0f);
}

void HealthPanel::Update() {
    const GameManager* game = GameManager::Instance();
    if (!game || game->IsLazyTime) return;
    timer += engine::Time::DeltaTime();
    // Lazy time returns before the timer grows, so the wait resumes where it stopped.
    if (timer <= TimeToUpdate) return;
    timer = 0.0f;
    const PlayerManager* player = PlayerManager::Instance();
    // A maximum of zero would divide by zero, so the bar then keeps its last value.
    if (HealthSlider && player && player->MaxHP > 0.0f)
        HealthSlider->SetValueWithoutNotify(player->HitPoint / player->MaxHP);
}

void HealthPanel::LateUpdate() {
    // After the camera has followed the hero this frame.
    const PlayerManager* player = PlayerManager::Instance();
    const engine::Transform* hero = player ? player->player.get() : nullptr;
    engine::SceneCamera* sceneCamera = engine::SceneCamera::Main();
    if (!hero || !sceneCamera) return;
    const engine::Camera& camera = sceneCamera->Sync();
    glm::vec2 at;
    // If the position can't be converted, both widgets stay where they were.
    if (!DamageTextPanel::WorldToLayout(camera, hero->Position(), at)) return;
    if (auto* rect = RectOf(HealthSlider)) rect->SetAnchoredPosition(at + _sliderHome);
    if (auto* rect = RectOf(HealthText)) rect->SetAnchoredPosition(at + _textHome);
}

void HealthPanel::ShowHeal(int healed) {
    if (!HealthText) return;
    // A heal during the last one's number replaces it.
    _count.Kill();
    // The size tween's kill callback clears the text, so the old tweens must be killed before the
    // new number is written.
    _grow.Kill();
    // The count starts at 30 percent, cut to a whole number: a heal of 25 starts at 7 and runs up
    // to 25.
    _shownHeal = std::trunc(static_cast<float>(healed) * kCountStartFraction);
    HealthText->SetText(std::to_string(static_cast<long long>(std::floor(_shownHeal))));
    _count =
        engine::TweenManager::To(_shownHeal, static_cast<float>(healed), kCountSeconds, [this](float value) {
            if (HealthText) HealthText->SetText(std::to_string(static_cast<long long>(std::floor(value))));
        }).SetLink(GameObject());
    _grow = engine::TweenManager::DOScale(HealthText->Transform(), kGrowScale, kGrowSeconds).OnKill([this] {
        ResetText();
    });
}

void HealthPanel::ResetText() {
    if (!HealthText) return;
    HealthText->SetText(std::string());
    HealthText->Transform()->SetLocalScale(glm::vec3(1.0f));
}
