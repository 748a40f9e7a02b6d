#pragma once
// Answers the skill choice screens as a player would, for runs nobody plays (the window's
// autopilot, the headless run scenario): the offer's first card that holds a skill (the coin
// card when none does), the chest's free reward once its button shows, and the bonus offer's
// cancel once it is enabled. The answer goes through the screens' own press, release and
// click handlers, so the offer still closes when its release tween ends.
class SkillPanel;

class SkillChoiceAutopilot {
  public:
    // Presses, releases and clicks one card of the offer (SkillPanel::kCoinCard: the coins).
    static void PressCard(SkillPanel& offer, int card);
    // A skill choice screen waits for an answer.
    static bool ChoiceOpen();
    // Answers the waiting screens that can be answered now; true when something was chosen.
    static bool Answer();
    // Only the chest's free reward and the bonus offer's cancel (another player picks the cards).
    static bool AnswerFreeChoices();
};
