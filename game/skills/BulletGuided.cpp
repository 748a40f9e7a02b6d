/*
 * Trigger contacts gather enemies in enemyList, and Update picks a target from it whenever there
 * is none. ResetTarget remembers the enemy let go in _previous, so the next search passes over it,
 * and turns sensing on again. Start must have found the sphere before sensing can be switched.
 */
#include "game/skills/BulletGuided.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/EnemyController.h"
#include "game/skills/EnemyBody.h"

namespace {
bool Living(const engine::Ref<engine::Transform>& t) {
    engine::Transform* raw = t.get();
    if (!raw) return false;
    EnemyController* enemy = raw->GameObject()->GetComponent<EnemyController>();
    return enemy && !enemy->isDestroy;
}
}  // namespace

void BulletGuided::Start() {
    target = nullptr;
    enemyList.clear();
    mCollider = GetComponent<engine::SphereCollider>();
    isFindTarget = false;
}

void BulletGuided::SetSensing(bool on) {
    if (engine::SphereCollider* c = mCollider.get()) c->SetEnabled(on);
}

void BulletGuided::OnTriggerEnter(engine::Collider* other) {
    EnemyController* enemy = EnemyBody::Living(other);
    if (!enemy) return;
    enemyList.emplace_back(enemy->Transform());
}

void BulletGuided::Update() {
    if (!target) FindNearest();
    if (OnceFinding) {
        // Compared before it is raised: counting from 0 with a limit of 10, sensing ends on the
        // twelfth Update.
        if (once > kOnceFrames) {
            SetSensing(false);
            OnceFinding = false;
        }
        ++once;
    }
}

void BulletGuided::FindNearest() {
    if (enemyList.empty()) return;
    // The enemy just hit (or the lock still held) is no candidate for the next lock.
    engine::Transform* previous = target ? target.get() : _previous.get();
    if (previous) {
        enemyList.erase(std::remove_if(enemyList.begin(), enemyList.end(),
                                       [previous](const engine::Ref<engine::Transform>& e) {
                                           return e.get() == previous;
                                       }),
                        enemyList.end());
        // Returning here leaves _previous set, so the enemy just hit stays barred until another
        // candidate turns up.
        if (enemyList.empty()) {
            target = nullptr;
            return;
        }
    }
    _previous = nullptr;
    // A lone candidate is taken whatever its distance.
    if (enemyList.size() == 1) {
        target = enemyList.front();
        return;
    }
    const glm::vec3 here = Transform()->Position();
    int best = -1;
    // Squared lengths spare the root: 1000 stands for about 31.6 units, and an offset of (3, 0, 4)
    // counts as 25.
    float bestSquared = kNearSquared;
    for (std::size_t i = 0; i < enemyList.size(); ++i) {
        if (!Living(enemyList[i])) continue;
        const glm::vec3 d = enemyList[i]->Position() - here;
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        if (squared < bestSquared) {
            bestSquared = squared;
            best = static_cast<int>(i);
        }
    }
    // With no living candidate inside that radius, the first entry is taken if its reference still
    // holds.
    if (best >= 0)
        target = enemyList[static_cast<std::size_t>(best)];
    else if (enemyList.front())
        target = enemyList.front();
}

void BulletGuided::FindTarget(int i) {
    isFindTarget = true;
    // An index out of range leaves the target as it was, but sensing still ends and the list is
    // emptied.
    if (i >= 0 && static_cast<std::size_t>(i) < enemyList.size())
        target = enemyList[static_cast<std::size_t>(i)];
    SetSensing(false);
    enemyList.clear();
}

void BulletGuided::ResetTarget() {
    // Let go of the enemy just hit, or the bullet would keep turning back to it.
    _previous = target;
    // Cleared after _previous has taken it over; Update then searches again as new contacts come
    // in.
    target = nullptr;
    enemyList.clear();
    isFindTarget = false;
    SetSensing(true);
}
