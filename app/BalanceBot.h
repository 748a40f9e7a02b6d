#pragma once
// The balance runs' player: plays a chapter as a reasonable person would, from what is on the
// field, with no randomness of its own (the same seed plays the same run).
//
// Steering (kiting): every enemy near the hero pushes it away, the nearer the harder, and the
// boss much harder; the hero heads for the best gem or pick-up (near, with few enemies around
// it; a heart first when hurt), and once the boss is there it circles it at a distance its skills
// reach. With nothing to fetch and nobody near it drifts in a wide circle so the stream comes.
//
// Skill choices, by one stated preference: first finish what it has (raise an active skill it
// owns, the largest gain in damage per second first, then a passive it owns), then the new active
// skill with the best damage per second at its first level, then a new passive in a fixed order
// (power, haste, copies, area, health, armour, regeneration, speed, magnet); the coin card when the
// offer holds nothing. The chest's free reward and the bonus offer's free way out are taken; the
// rewarded videos (revive, chest, bonus) are left alone unless the runner says otherwise.
#include <cstdint>

#include <glm/vec2.hpp>

class SkillPanel;

class BalanceBot {
  public:
    // Joystick direction for the coming frame; `seconds` since the run started.
    glm::vec2 Steer(float seconds);
    // Answers the choice screens waiting now (the offer, the chest, the bonus offer).
    void AnswerChoices();

    // The offer's card this player picks (SkillPanel::kCoinCard: the coins).
    static int ChooseCard(const SkillPanel& offer);
    // Damage per second of an active skill type at a level, from its table row (an estimate
    // that ranks skills; hits x targets a hit can reach / cool-down).
    static float DamagePerSecond(std::int32_t skillType, std::int32_t level);

  private:
    glm::vec2 _lastDirection{1.0f, 0.0f};
};
