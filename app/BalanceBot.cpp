/*
 * Turns the live scene into a unit stick direction, and a skill offer into a card press. Steering
 * adds up the pushes of near enemies and one pull, towards the boss's orbit, an item or a slowly
 * turning wander heading. Choosing compares keys built from the skill table and the skills already
 * owned. The one thing kept between calls is the last direction, used when the scene is not there
 * or the forces cancel; all else is read from the game's singletons each time.
 */
#include "app/BalanceBot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIKit.h"
#include "game/core/GameManager.h"
#include "game/data/GetData.h"
#include "game/enemies/EnemyController.h"
#include "game/player/PlayerManager.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillManager.h"
#include "game/skills/SkillsType.h"
#include "game/world/ItemsController.h"
#include "game/world/ItemsCreator.h"
#include "ui/SkillChoiceAutopilot.h"
#include "ui/SkillPanel.h"

namespace {

// Enemies farther than this do not push.
constexpr float kThreatRange = 9.0f;
// Below this distance an enemy's push grows no further (no division by almost nothing).
constexpr float kNearest = 0.6f;
constexpr float kBossWeight = 6.0f;
// How strongly the crowd pushes against the pull of the target (the pull has length 1).
constexpr float kRepelWeight = 2.5f;
// A target counts the enemies this close to it as the price of fetching it.
constexpr float kCrowdAroundTarget = 3.0f;
constexpr float kTargetRange = 20.0f;
// The orbit around the boss: near enough for the skills, out of reach of its body.
constexpr float kBossOrbit = 8.0f;
// Health share below which a heart is worth a detour.
constexpr float kHurt = 0.6f;
constexpr float kWanderSeconds = 24.0f;

// Drops the height: the result's y is the world's z, so distances and directions here are measured
// along the ground.
glm::vec2 Ground(const glm::vec3& p) {
    return {p.x, p.z};
}

// Passive skills the player takes, best first.
constexpr std::array<SkillsType, 9> kPassiveOrder = {
    SkillsType::Power,        SkillsType::Haste,    SkillsType::TwinCopy,
    SkillsType::WideArea,     SkillsType::Vitality, SkillsType::Armor,
    SkillsType::Regeneration, SkillsType::Swift,    SkillsType::Magnet};

// Power gives 0 and Magnet 8. A type outside the list gives 9, so it ranks last but can still be
// picked.
int PassiveRank(std::int32_t type) {
    for (std::size_t i = 0; i < kPassiveOrder.size(); ++i)
        if (ToInt(kPassiveOrder[i]) == type) return static_cast<int>(i);
    return static_cast<int>(kPassiveOrder.size());
}

// Empty slots are skipped, and with no SkillManager nothing counts as owned, so each card is then
// rated as new.
bool Owns(std::int32_t type) {
    const SkillManager* skills = SkillManager::Instance();
    if (!skills) return false;
    for (const auto* list : {&skills->ActiveSkill, &skills->PassiveSkill})
        for (const auto& owned : *list)
            if (const Skill* s = owned.get(); s && s->SkillType() == type) return true;
    return false;
}

}  // namespace

// With value 10, amount 2, combo 3, radius 2 and cool-down 0.5, targets are 3 * (1 + 1) = 6 and
// the result is 10 * 2 * 6 / 0.5 = 240. Levels count from 0 and are clamped to the table, so
// asking past the top level repeats the top row. Passive types and rows outside the table give 0.
float BalanceBot::DamagePerSecond(std::int32_t skillType, std::int32_t level) {
    if (!IsActiveSkillsType(skillType)) return 0.0f;
    const auto& rows = GetData::Data().SkillsData;
    const int row = GetData::SkillRowIndex(skillType, std::clamp(level, 0, GetData::kSkillRowsPerType - 1));
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return 0.0f;
    const SkillData& d = rows[static_cast<std::size_t>(row)];
    // Targets one hit reaches: those it pierces, or a crowd in its area.
    const float targets = std::max(1.0f, static_cast<float>(d.ComboCount)) *
                          (d.AOERadius > 0.0f ? 1.0f + 0.5f * d.AOERadius : 1.0f);
    // A cool-down of zero or less counts as 1 s; the floor of 0.25 s keeps a tiny one from
    // swamping the ranking.
    const float cool = std::max(0.25f, d.CoolTime > 0.0f ? d.CoolTime : 1.0f);
    return d.SkillValue * std::max(1.0f, static_cast<float>(d.SkillAmount)) * targets / cool;
}

int BalanceBot::ChooseCard(const SkillPanel& offer) {
    // Lower keys win: (group, -gain or rank). Groups: 0 owned active, 1 owned passive, 2 new
    // active, 3 new passive.
    int best = SkillPanel::kCoinCard;
    // The largest possible group, so a card of any group beats the coins; they stay the answer
    // only when no slot holds a card.
    std::pair<int, float> bestKey{std::numeric_limits<int>::max(), 0.0f};
    for (int i = 0; i < SkillPanel::kCards && static_cast<std::size_t>(i) < offer.SkillCard.size(); ++i) {
        const Skill* card = offer.SkillCard[static_cast<std::size_t>(i)].get();
        if (!card) continue;
        const std::int32_t type = card->SkillType();
        const bool owned = Owns(type);
        const bool active = IsActiveSkillsType(type);
        std::pair<int, float> key;
        if (active) {
            const float now = owned ? DamagePerSecond(type, card->Level()) : 0.0f;
            const float next = owned ? DamagePerSecond(type, card->Level() + 1) : DamagePerSecond(type, 0);
            // The gain is negated because lower keys win: an owned active gaining 5 gets (0, -5)
            // and beats one gaining 3, and also a new one worth 200 at (2, -200). An owned active
            // at the top row gains 0 but still goes before passives.
            key = {owned ? 0 : 2, -(next - now)};
        } else {
            key = {owned ? 1 : 3, static_cast<float>(PassiveRank(type))};
        }
        // Strictly less, so on equal keys the earlier card stays.
        if (key < bestKey) {
            bestKey = key;
            best = i;
        }
    }
    return best;
}

void BalanceBot::AnswerChoices() {
    if (SkillPanel* offer = engine::UIKit::GetPanel<SkillPanel>();
        offer && offer->IsShowing() && !offer->isClose)
        SkillChoiceAutopilot::PressCard(*offer, ChooseCard(*offer));
    SkillChoiceAutopilot::AnswerFreeChoices();
}

glm::vec2 BalanceBot::Steer(float seconds) {
    GameManager* game = GameManager::Instance();
    PlayerManager* player = PlayerManager::Instance();
    const engine::Transform* heroTransform = player ? player->player.get() : nullptr;
    if (!game || !heroTransform) return _lastDirection;
    const glm::vec2 hero = Ground(heroTransform->Position());

    glm::vec2 repel(0.0f);
    glm::vec2 boss(0.0f);
    bool bossThere = false;
    // Holds only enemies within kThreatRange of the hero, so an item more than 9 + 3 = 12 units
    // away is never charged for a crowd.
    std::vector<glm::vec2> near;
    for (const auto& ref : game->AllEnenmyList) {
        const engine::GameObject* enemy = ref.get();
        if (!enemy || !enemy->ActiveSelf()) continue;
        const auto* controller = enemy->GetComponent<EnemyController>();
        if (controller && controller->isDestroy) continue;
        const glm::vec2 at = Ground(enemy->Transform()->Position());
        const bool isBoss = controller && controller->_EnemyType == EnemyType::Boss;
        // Noted before the range test below, so the hero circles the boss from any distance, even
        // where it does not push.
        if (isBoss) {
            boss = at;
            bossThere = true;
        }
        const glm::vec2 away = hero - at;
        const float distance = glm::length(away);
        if (distance > kThreatRange) continue;
        near.push_back(at);
        const float d = std::max(distance, kNearest);
        // A unit vector times weight / d²: an ordinary enemy at 3 units pushes 0.11, at 0.6 or
        // nearer 2.78. One exactly on the hero gives no direction and is left out.
        if (distance > 1e-4f) repel += away / distance * ((isBoss ? kBossWeight : 1.0f) / (d * d));
    }

    auto crowdAround = [&](glm::vec2 p) {
        int count = 0;
        for (const glm::vec2& e : near)
            if (glm::length(e - p) < kCrowdAroundTarget) ++count;
        return count;
    };

    glm::vec2 pull(0.0f);
    if (bossThere) {
        const glm::vec2 toBoss = boss - hero;
        const float distance = glm::length(toBoss);
        if (distance > 0.01f) {
            const glm::vec2 radial = toBoss / distance;
            const glm::vec2 around(-radial.y, radial.x);
            // The radial part corrects the circling: at 10 units it is +1 and the hero closes in
            // at 45 degrees, at 8 it is 0 and it purely circles, at 6 or less it is -1 and it
            // backs off.
            pull = glm::normalize(around + radial * std::clamp((distance - kBossOrbit) * 0.5f, -1.0f, 1.0f));
        }
    } else {
        // The best thing to fetch: distance, plus a price for the crowd around it; a heart
        // when hurt and a chest are worth going further for.
        const bool hurt = player->MaxHP > 0.0f && player->HitPoint < kHurt * player->MaxHP;
        float bestScore = std::numeric_limits<float>::max();
        glm::vec2 best(0.0f);
        auto consider = [&](const engine::GameObject* item, bool pickUp) {
            if (!item || !item->ActiveSelf()) return;
            const auto* c = item->GetComponent<ItemsController>();
            if (!c || c->isOnCollectionRange) return;  // already flying in
            const glm::vec2 at = Ground(item->Transform()->Position());
            const float distance = glm::length(at - hero);
            if (distance > kTargetRange) return;
            // Each enemy near the item costs as much as 4 more units of way: a gem at 5 with two
            // enemies scores 13 and loses to a lone gem at 12.
            float score = distance + 4.0f * static_cast<float>(crowdAround(at));
            if (pickUp) {
                // Subtracting -5 adds 5, so a heart 12 away scores -3 when hurt and 17 when
                // healthy.
                if (c->ItemType == ItemsType::Heart) score -= hurt ? 15.0f : -5.0f;
                if (c->ItemType == ItemsType::Chest || c->ItemType == ItemsType::Magnet) score -= 6.0f;
                if (c->ItemType == ItemsType::Bomb) score -= 3.0f;
            }
            if (score < bestScore) {
                bestScore = score;
                best = at - hero;
            }
        };
        if (const ItemsCreator* items = ItemsCreator::Instance()) {
            for (const auto& gem : items->ExpList) consider(gem.get(), false);
            for (const auto& item : items->ItemsList) consider(item.get(), true);
        }
        // Scores can be negative, so the untouched maximum is what tells that nothing was found.
        // An item right under the hero has no direction to normalize and also leads to wandering.
        if (bestScore < std::numeric_limits<float>::max() && glm::length(best) > 0.01f) {
            pull = glm::normalize(best);
        } else {
            const float angle = 6.2831853f * seconds / kWanderSeconds;
            // Shorter than the unit pull of a target, so enemies turn a wandering hero aside more
            // easily.
            pull = glm::vec2(std::cos(angle), std::sin(angle)) * 0.6f;
        }
    }

    glm::vec2 direction = pull + repel * kRepelWeight;
    // Pull and push can cancel out, and normalizing a vector of almost no length would give a
    // useless heading.
    if (glm::length(direction) < 1e-3f) direction = _lastDirection;
    direction = glm::normalize(direction);
    _lastDirection = direction;
    return direction;
}
