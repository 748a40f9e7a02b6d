/*
 * Runs a skill offer from drawing its entries to closing it. OnInit takes the entries and marks in
 * offset which are in effect; OnOpen fills the cards from both and pauses the game. A tap runs
 * OnButtonDown, OnButtonUp and then a click handler, which sets isClose; when the release tween
 * ends, WaitToClose closes the screen only if that flag is set. OnClose stops the card tweens and
 * may lead on to the bonus offer.
 */
#include "ui/SkillPanel.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/ScreenRegistry.h"
#include "game/data/GetData.h"
#include "game/player/PlayerManager.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillManager.h"
#include "game/skills/SkillTable.h"
#include "ui/AnotherSkillPanel.h"
#include "ui/TextWrap.h"

void SkillPanel::OnInit(engine::UIPanelData*) {
    DataAs<SkillPanelData>();
    SkillCard_L = Find<engine::Button>("SkillCard_L");
    SkillCard_M = Find<engine::Button>("SkillCard_M");
    SkillCard_R = Find<engine::Button>("SkillCard_R");
    SkillName_L = Find<engine::Text>("SkillName_L");
    SkillName_M = Find<engine::Text>("SkillName_M");
    SkillName_R = Find<engine::Text>("SkillName_R");
    SkillImage_L = Find<engine::Image>("SkillImage_L");
    SkillImage_M = Find<engine::Image>("SkillImage_M");
    SkillImage_R = Find<engine::Image>("SkillImage_R");
    SkillEffect_L = Find<engine::Text>("SkillEffect_L");
    SkillEffect_M = Find<engine::Text>("SkillEffect_M");
    SkillEffect_R = Find<engine::Text>("SkillEffect_R");
    CoinCard = Find<engine::Button>("CoinCard");

    isClose = false;
    offset = 0;
    SkillCard.clear();
    if (SkillManager* skills = SkillManager::Instance()) {
        for (Skill* entry : skills->GetRandomSkill()) SkillCard.emplace_back(entry);
    } else {
        engine::Log::WarningHere("no skill manager: the offer is empty");
    }
    // Pads a short list with empty slots and cuts a long one, so that the unchecked indexing by 0
    // to 2 elsewhere stays in range.
    SkillCard.resize(kCards);
    // A skill in effect is a copy in the scene (the templates never are); its name is no test,
    // as a copy made this frame (taken from an offer just before) has not started yet.
    for (int i = 0; i < kCards; ++i) {
        // Entries 0 and 2 in effect give offset 1 | 4 = 5. A null entry sets its bit too, but
        // SkillCardShow returns before reading it.
        const Skill* entry = SkillCard[static_cast<std::size_t>(i)].get();
        if (!entry || !entry->GameObject()->IsTemplate()) offset |= 1 << i;
    }
    if (CoinCard) CoinCard->OnClick.AddListener([this] { OnCoinButtonClick(); });
    BindHandlerInt("OnButtonDown", [this](int i) { OnButtonDown(i); });
    BindHandlerInt("OnButtonUp", [this](int i) { OnButtonUp(i); });
}

void SkillPanel::OnOpen(engine::UIPanelData*) {
    // The cards come before the reset, since SkillCardShow reads the bits that OnInit left in
    // offset.
    for (int i = 0; i < kCards; ++i) SkillCardShow(i);
    offset = 0;
    if (PlayerManager* player = PlayerManager::Instance()) player->CanContinue = false;
    if (GameManager* game = GameManager::Instance()) game->OnPauseButtonDown();
}

// The coin card's number follows directly on the three skill cards, so OnClose can walk 0 to 3;
// other numbers give null.
engine::Button* SkillPanel::CardButton(int i) const {
    switch (i) {
        case 0:
            return SkillCard_L;
        case 1:
            return SkillCard_M;
        case 2:
            return SkillCard_R;
        case kCoinCard:
            return CoinCard;
        default:
            return nullptr;
    }
}

std::string SkillPanel::SpriteOf(const Skill& skill) {
    return skill.SkillSprite.empty() ? "SI" + std::to_string(skill.SkillType()) : skill.SkillSprite;
}

void SkillPanel::SkillCardShow(int i) {
    if (i < 0 || i >= kCards) return;
    engine::Button* card = CardButton(i);
    Skill* entry = SkillCard[static_cast<std::size_t>(i)].get();
    if (!entry) {
        engine::Log::DebugHere("SkillCard[{0}] == null", i);
        if (card) card->GameObject()->SetActive(false);
        if (i == 0 && CoinCard) CoinCard->GameObject()->SetActive(true);
        return;
    }
    engine::Text* const names[kCards] = {SkillName_L, SkillName_M, SkillName_R};
    engine::Image* const images[kCards] = {SkillImage_L, SkillImage_M, SkillImage_R};
    engine::Text* const effects[kCards] = {SkillEffect_L, SkillEffect_M, SkillEffect_R};
    const std::int32_t row = entry->Index();
    // A skill in effect describes its next level; a level past the type's last row (only an
    // offer forced by the debug setting can hold a maxed skill) keeps its own row.
    std::int32_t described = row + ((offset >> i) & 1);
    // With row 12 and its bit set, described is 13, or 12 again if Level() + 1 reaches the row
    // limit. The name is taken from row in either case.
    if (entry->Level() + 1 >= GetData::kSkillRowsPerType) described = row;
    if (engine::Text* name = names[i]) name->SetText(GetData::GetText(SkillTable::Row(row).SkillName));
    if (engine::Image* image = images[i]) image->SetSprite(SpriteOf(*entry));
    if (engine::Text* effect = effects[i])
        TextWrap::Set(*effect, GetData::GetText(SkillTable::Row(described).SkillDescription));
    if (card) {
        // Clearing first keeps a card filled twice from running its click handler twice.
        card->OnClick.RemoveAllListeners();
        card->OnClick.AddListener([this, i] { OnButtonClick(i); });
    }
}

void SkillPanel::OnButtonClick(int i) {
    // One choice per offer: a click on another card during the release tween changes nothing.
    if (isClose || i < 0 || i >= kCards) return;
    Skill* entry = SkillCard[static_cast<std::size_t>(i)].get();
    if (!entry) return;
    isClose = true;
    if (SkillManager* skills = SkillManager::Instance()) skills->MakeSkillEffective(entry->SkillType());
}

// Leaves this screen open: it closes the two banners and sets isClose, and the release tween then
// brings WaitToClose.
void SkillPanel::OnCoinButtonClick() {
    if (isClose) return;
    isClose = true;
    if (GameManager* game = GameManager::Instance()) game->CoinUp(kCoinCardCoins);
    ScreenRegistry::Close("LevelUpPanel");
    // At the start of a run the banner over the offer is the first-skill one.
    ScreenRegistry::Close("FirstSkillPanel");
}

void SkillPanel::OnButtonDown(int i) {
    if (isClose) return;
    engine::Button* card = CardButton(i);
    if (!card) return;
    engine::Transform* t = card->Transform();
    // Ends a tween still running on the card, so that a quick press and release do not leave two
    // tweens pulling at one scale.
    engine::TweenManager::KillTarget(t);
    engine::TweenManager::DOScale(t, kPressScale, kPressSeconds).SetUpdate(true);
}

void SkillPanel::OnButtonUp(int i) {
    if (isClose) return;
    engine::Button* card = CardButton(i);
    if (!card) return;
    engine::Transform* t = card->Transform();
    engine::TweenManager::KillTarget(t);
    engine::TweenManager::DOScale(t, 1.0f, kReleaseSeconds).SetUpdate(true).OnComplete([this] {
        WaitToClose();
    });
}

// Runs when a release tween completes, whether or not a card was chosen. A release without a click
// finds isClose false and leaves the offer up; a click has to land within the 0.12 seconds of the
// tween to be seen. IsOpen covers a screen closed by another route in the meantime.
void SkillPanel::WaitToClose() {
    if (!isClose || !IsOpen()) return;
    offset = 0;
    if (PlayerManager* player = PlayerManager::Instance()) player->IsLeveling = false;
    CloseSelf();
}

void SkillPanel::OnClose() {
    offset = 0;
    // The release callback holds this panel's pointer, so no card tween may outlive the screen;
    // the loop includes the coin card.
    for (int i = 0; i <= kCoinCard; ++i)
        if (engine::Button* card = CardButton(i)) engine::TweenManager::KillTarget(card->Transform());
    if (PlayerManager* player = PlayerManager::Instance()) player->CanContinue = true;
    MaybeOfferAnotherSkill();
}

void SkillPanel::MaybeOfferAnotherSkill() {
    SkillManager* skills = SkillManager::Instance();
    GameManager* game = GameManager::Instance();
    // Only a choice made in a run leads on to the bonus offer (a screen closed with the run
    // gives no bonus in the hall).
    if (!isClose || !skills || !game || game->IsLazyTime) return;
    if (skills->IsSkillFull() || skills->SkillsInEffect.empty()) return;
    // Exactly 0.01 of progress still stops here; a step from 0.25 to 0.30 passes. The draw below
    // then lets 1 to 19 through.
    if (game->ChapterProgress() - AnotherSkillPanel::LastAnotherSkillTime <= kAnotherSkillProgress) return;
    if (engine::Random::Range(1, 100) >= kAnotherSkillChance) return;
    ScreenRegistry::Open("AnotherSkillPanel", engine::UILevel::Common);
}
