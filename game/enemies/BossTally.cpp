/*
 * Names the boss's attacks and harms and keeps static totals shared by the whole program. Hurt
 * passes the damage to the player manager under a HurtSource key and adds the resulting loss to
 * the harm's total; a registered reset clears both arrays for a fresh run.
 */
#include "game/enemies/BossTally.h"

#include "engine/core/RunResets.h"
#include "game/player/PlayerManager.h"

namespace {
// A fresh run counts the boss's attacks and harm from zero.
const engine::RunResets::Registrar kFreshRun("BossTally", [] { BossTally::Reset(); });
}  // namespace

std::string_view BossTally::AttackName(Attack attack) {
    switch (attack) {
        case Attack::Fireball:
            return "fireball";
        case Attack::Knife:
            return "knife";
        case Attack::Lightning:
            return "lightning";
        case Attack::FireballGroup:
            return "fireball group";
        case Attack::LightningGroup:
            return "lightning group";
        case Attack::Split:
            return "split";
        default:
            return "?";
    }
}

std::string_view BossTally::HarmName(BossHarm harm) {
    switch (harm) {
        case BossHarm::Fireball:
            return "fireball";
        case BossHarm::Knife:
            return "knife";
        case BossHarm::Lightning:
            return "lightning";
        case BossHarm::Contact:
            return "contact";
        default:
            return "?";
    }
}

std::string_view BossTally::HurtSource(BossHarm harm) {
    switch (harm) {
        case BossHarm::Fireball:
            return "Boss fireball";
        case BossHarm::Knife:
            return "Boss knife";
        case BossHarm::Lightning:
            return "Boss lightning";
        case BossHarm::Contact:
            return "Boss contact";
        default:
            return "Boss";
    }
}

void BossTally::Hurt(BossHarm harm, float amount) {
    PlayerManager* manager = PlayerManager::Instance();
    if (!manager) return;
    // The loss is measured from HitPoint before and after, not taken from the request: if a hit of
    // 5 lowers it from 10 to 7, 3 are counted.
    const float before = manager->HitPoint;
    manager->HP(-amount, HurtSource(harm));
    const float lost = before - manager->HitPoint;
    // A hit that leaves HitPoint equal or higher adds nothing, so a total cannot shrink.
    if (lost > 0.0f) damage[static_cast<std::size_t>(harm)] += lost;
}

void BossTally::Reset() {
    released.fill(0);
    damage.fill(0.0f);
}
