/*
 * Looks up the choice screens through UIKit and drives them through their own handlers, keeping no
 * state between calls. Answer settles the card offer first and then runs AnswerFreeChoices in
 * every case, so one call can answer several screens.
 */
#include "ui/SkillChoiceAutopilot.h"

#include "engine/ui/UIKit.h"
#include "ui/AnotherSkillPanel.h"
#include "ui/ChestSkillPanel.h"
#include "ui/SkillPanel.h"

// The click comes last because it sets isClose, after which OnButtonUp returns early; with no
// release tween, nothing would call WaitToClose to close the offer.
void SkillChoiceAutopilot::PressCard(SkillPanel& offer, int card) {
    offer.OnButtonDown(card);
    offer.OnButtonUp(card);
    if (card == SkillPanel::kCoinCard)
        offer.OnCoinButtonClick();
    else
        offer.OnButtonClick(card);
}

bool SkillChoiceAutopilot::ChoiceOpen() {
    const SkillPanel* offer = engine::UIKit::GetPanel<SkillPanel>();
    return (offer && offer->IsOpen() && !offer->isClose) || engine::UIKit::IsOpen<ChestSkillPanel>() ||
           engine::UIKit::IsOpen<AnotherSkillPanel>();
}

bool SkillChoiceAutopilot::Answer() {
    bool answered = false;
    if (SkillPanel* offer = engine::UIKit::GetPanel<SkillPanel>();
        offer && offer->IsShowing() && !offer->isClose) {
        int card = SkillPanel::kCoinCard;
        for (int i = 0; i < SkillPanel::kCards; ++i)
            if (offer->SkillCard[static_cast<std::size_t>(i)]) {
                card = i;
                break;
            }
        PressCard(*offer, card);
        answered = true;
    }
    // The call stands on the left so that || cannot skip it after a card was chosen.
    return AnswerFreeChoices() || answered;
}

bool SkillChoiceAutopilot::AnswerFreeChoices() {
    bool answered = false;
    if (ChestSkillPanel* chest = engine::UIKit::GetPanel<ChestSkillPanel>();
        chest && chest->IsShowing() && chest->isGetOneButtonShow && !chest->VideoPlaying()) {
        chest->OnGetSkillButtonDown(1);
        answered = true;
    }
    if (AnotherSkillPanel* bonus = engine::UIKit::GetPanel<AnotherSkillPanel>();
        bonus && bonus->IsShowing() && bonus->isCancelButtonEnabled && !bonus->VideoPlaying()) {
        bonus->OnCancelSkillButtonDown();
        answered = true;
    }
    return answered;
}
