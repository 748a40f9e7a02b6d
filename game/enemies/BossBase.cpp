/*
 * Runs the shared part of a boss fight: a timed entrance that ends in `rage`, the release of
 * attack copies, and the ending reported on destruction. Release places the copy, links a split
 * attack to the boss, counts it in BossTally and holds the attack pose for a moment.
 */
#include "game/enemies/BossBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "game/core/GameManager.h"
#include "game/enemies/BossSplitSkill.h"
#include "game/enemies/BossStrike.h"
#include "game/enemies/BossStrikeGroup.h"
#include "game/enemies/EnemyController.h"
#include "game/player/HeroAnimator.h"
#include "game/skills/SkillManager.h"

namespace {
// The group is tested first, so an object carrying both a group and a strike counts once, as the
// group. Count stands for none of these, and Release then tallies nothing.
BossTally::Attack KindOf(const engine::GameObject& attack) {
    if (const auto* group = attack.GetComponent<BossStrikeGroup>()) return group->Kind();
    if (attack.GetComponent<BossSplitSkill>()) return BossTally::Attack::Split;
    if (const auto* strike = attack.GetComponent<BossStrike>()) return strike->AttackKind();
    return BossTally::Attack::Count;
}
}  // namespace

void BossBase::Start() {
    // An entrance of zero or less rages at once; otherwise `rage` is cleared here, even if it was
    // copied as set, and returns when the timer fires.
    rage = EntranceSeconds <= 0.0f;
    if (!rage) Invoke("EndEntrance", EntranceSeconds, [this] { rage = true; });
}

void BossBase::OnDestroy() {
    if (die) OnDie();
}

void BossBase::OnDie() {
    if (GameManager* game = GameManager::Instance()) game->GameOver(EndingMode::Victory);
}

engine::GameObject* BossBase::Release(const engine::GameObject* templ) {
    if (!templ) return nullptr;
    SkillManager* skills = SkillManager::Instance();
    engine::GameObject* attack = engine::Instantiate(*templ, Transform()->Position(), glm::quat(1, 0, 0, 0),
                                                     skills ? skills->Transform() : nullptr);
    if (!attack) return nullptr;
    // The split skill reads its parent only after its warning time, and without one it spawns
    // nothing.
    if (auto* split = attack->GetComponent<BossSplitSkill>()) split->SetSplitParent(Transform());
    const BossTally::Attack kind = KindOf(*attack);
    if (kind != BossTally::Attack::Count) BossTally::Released(kind);
    engine::Log::DebugHere("{0}--->{1}", GameObject()->Name(), templ->Name());
    // The release shows as the attack pose; contact keeps it up on its own.
    if (HeroAnimator* animator = GetComponent<HeroAnimator>()) {
        animator->SetBool("Attack", true);
        Invoke("EndCastPose", kCastPoseSeconds, [this, animator] {
            // Contact is checked when the pose ends, not at release, so a boss touching the hero
            // by then keeps the pose.
            const EnemyController* controller = GetComponent<EnemyController>();
            if (!controller || !controller->isOnAttackRange) animator->SetBool("Attack", false);
        });
    }
    return attack;
}
