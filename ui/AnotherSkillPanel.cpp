/*
 * Draws one skill from those in effect and offers to raise it, paid for with a ticket or a
 * rewarded video. OnInit makes the draw and wires the buttons, while OnOpen decides whether the
 * draw is usable and closes the panel again if not. After a successful open, Update counts down to
 * unlocking the cancel button. Both payment paths meet in Grant and then close the panel, and
 * OnClose stops the tweens OnOpen started.
 */
#include "ui/AnotherSkillPanel.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/RunResets.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/data/GetData.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillManager.h"
#include "game/skills/SkillTable.h"
#include "ui/ScreenActions.h"
#include "ui/SkillPanel.h"
#include "ui/TextWrap.h"

namespace {
// A fresh program has offered no bonus upgrade yet.
const engine::RunResets::Registrar kFreshRun("AnotherSkillPanel::LastAnotherSkillTime",
                                             [] { AnotherSkillPanel::LastAnotherSkillTime = 0.0f; });
constexpr float kCardStartScale = 0.3f;
constexpr float kCardSeconds = 0.5f;
// Same length as kCancelDelay, so the text reaches full opacity about when the button starts to
// respond; change the two together.
constexpr float kCancelFadeSeconds = 2.0f;
}  // namespace

void AnotherSkillPanel::OnInit(engine::UIPanelData*) {
    DataAs<AnotherSkillPanelData>();
    AnotherSkillCard = Find<engine::Image>("AnotherSkillCard");
    TitleText = Find<engine::Text>("TitleText");
    SkillImage = Find<engine::Image>("SkillImage");
    SkillLevelText = Find<engine::Text>("SkillLevelText");
    SkillNameText = Find<engine::Text>("SkillNameText");
    SkillEffectText = Find<engine::Text>("SkillEffectText");
    GetSkillButton = Find<engine::Button>("GetSkillButton");
    CancelButton = Find<engine::Button>("CancelButton");
    CancelText = Find<engine::Text>("CancelText");
    ScreenActions::ShowText(*this, "GetSkillText", "pt2012");

    SkillManager* skills = SkillManager::Instance();
    // If this fails, another stays empty and OnOpen closes the panel.
    if (skills && !skills->IsSkillFull() && !skills->SkillsInEffect.empty()) {
        const auto& inEffect = skills->SkillsInEffect;
        // Draws with replacement and stops at the first skill below its maximum. After kDraws
        // misses the last draw stays in another, possibly null or maxed, so OnOpen has to check it
        // again.
        for (int draw = 0; draw < kDraws; ++draw) {
            // The result is used directly as an index, so the upper bound must be exclusive.
            const auto at = engine::Random::Range(0, static_cast<std::int32_t>(inEffect.size()));
            engine::GameObject* object = inEffect[static_cast<std::size_t>(at)].get();
            another = object ? object->GetComponent<Skill>() : nullptr;
            if (another && !another->IsMaxLevel()) break;
        }
    }
    if (GetSkillButton) GetSkillButton->OnClick.AddListener([this] { OnGetSkillButtonDown(); });
    if (CancelButton) CancelButton->OnClick.AddListener([this] { OnCancelSkillButtonDown(); });
}

void AnotherSkillPanel::OnOpen(engine::UIPanelData*) {
    GameManager* game = GameManager::Instance();
    const float progress = game ? game->ChapterProgress() : 0.0f;
    // Stored before the checks below, so an opening that closes at once also counts as the last
    // offer.
    LastAnotherSkillTime = progress;
    Skill* skill = another.get();
    // Without a GameManager progress is 0, which is below kLeastProgress, so the panel closes in
    // that case too.
    if (!skill || skill->IsMaxLevel() || progress < kLeastProgress) {
        CloseSelf();
        return;
    }
    const std::int32_t level = skill->Level();
    if (TitleText) TitleText->SetText(GetData::GetText("Grant"));
    if (SkillImage) SkillImage->SetSprite(SkillPanel::SpriteOf(*skill));
    // Level() counts from zero: a skill at 0 shows LV1 and LV2, the current and the offered level.
    if (SkillLevelText) SkillLevelText->SetText(fmt::format("LV{0}          LV{1}", level + 1, level + 2));
    if (SkillNameText) SkillNameText->SetText(GetData::GetText(skill->SkillName));
    if (SkillEffectText)
        TextWrap::Set(*SkillEffectText,
                      GetData::GetText(SkillTable::Row(skill->Index() + 1).SkillDescription));
    if (CancelText) CancelText->SetText(GetData::GetText("No,Thanks"));
    if (AnotherSkillCard) {
        engine::Transform* card = AnotherSkillCard->Transform();
        card->SetLocalScale(glm::vec3(kCardStartScale));
        engine::TweenManager::DOScale(card, 1.0f, kCardSeconds)
            .SetEase(engine::Ease::OutExpo)
            .SetUpdate(true);
    }
    if (CancelText) {
        CancelText->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
        engine::TweenManager::DOColor(CancelText, {1.0f, 1.0f, 1.0f, 1.0f}, kCancelFadeSeconds)
            .SetEase(engine::Ease::InExpo)
            .SetUpdate(true);
    }
    if (CancelButton) CancelButton->SetInteractable(false);
    // Starts the countdown in Update; the early return above leaves the flag true, so nothing
    // counts down there.
    isCancelButtonEnabled = false;
}

void AnotherSkillPanel::Update() {
    if (isCancelButtonEnabled || !IsShowing()) return;
    // Unscaled time keeps the countdown running even when the game's time scale is zero.
    _timer -= engine::Time::UnscaledDeltaTime();
    if (_timer < 0.0f) {
        if (CancelButton) CancelButton->SetInteractable(true);
        isCancelButtonEnabled = true;
    }
}

bool AnotherSkillPanel::Offerable() const {
    const Skill* skill = another.get();
    return skill && !skill->IsMaxLevel();
}

void AnotherSkillPanel::Grant() {
    if (SkillManager* skills = SkillManager::Instance(); skills && another)
        skills->MakeSkillEffective(another->SkillType());
}

void AnotherSkillPanel::OnGetSkillButtonDown() {
    ScreenActions::Click();
    if (_videoPlaying) return;  // one video, one raise
    if (!Offerable()) {
        CloseSelf();
        return;
    }
    if (SaveData::Ticket() <= 0) {
        // Blocks further presses until a callback clears it. The second callback only clears the
        // flag, leaving the panel open for another try.
        _videoPlaying = true;
        ScreenActions::PlayRewardedVideo(
            this, kVideoEvent,
            [this] {
                _videoPlaying = false;
                // The skill may have changed while the video ran, so it is checked again; the ad
                // hold-off and the close follow either way.
                if (Offerable()) Grant();
                if (GameManager* game = GameManager::Instance()) game->TimeToWaitInsertAd = kInsertAdHoldOff;
                CloseSelf();
            },
            [this] { _videoPlaying = false; });
        return;
    }
    GameManager* game = GameManager::Instance();
    // The ticket is taken first, and if TicketUp fails nothing is granted and the panel stays
    // open.
    if (game && game->TicketUp(-1)) {
        Grant();
        CloseSelf();
    }
}

void AnotherSkillPanel::OnCancelSkillButtonDown() {
    CloseSelf();
}

void AnotherSkillPanel::OnClose() {
    // Each kill must name the target its tween was started on: the card's Transform here, the Text
    // itself below.
    if (AnotherSkillCard) engine::TweenManager::KillTarget(AnotherSkillCard->Transform());
    if (CancelText) engine::TweenManager::KillTarget(CancelText);
}
