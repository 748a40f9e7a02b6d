/*
 * Collects enemies as they enter the sphere and damages them together from Update. SetTheBurst has
 * to arm it first; contacts made before that are kept in mEnemyList and wait.
 */
#include "game/skills/TheBurst.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/EnemyController.h"
#include "game/skills/EnemyBody.h"

void TheBurst::OnCloned(const engine::CloneMap& map) {
    map.Remap(mSphereCollider);
}

void TheBurst::Awake() {
    if (!mSphereCollider) mSphereCollider = GetComponent<engine::SphereCollider>();
}

void TheBurst::SetTheBurst(float radius, float value, engine::SharedText dealer) {
    damage = value;
    source = std::move(dealer);
    if (engine::SphereCollider* sphere = mSphereCollider.get()) {
        sphere->SetRadius(radius);
        if (!sphere->Enabled()) sphere->SetEnabled(true);
    }
    ToBeDoing = true;
}

void TheBurst::OnTriggerEnter(engine::Collider* other) {
    if (EnemyController* enemy = EnemyBody::Of(other)) mEnemyList.emplace_back(enemy->Transform());
}

void TheBurst::Update() {
    if (HasBeenDone) {
        engine::Destroy(GameObject());
        return;
    }
    if (!ToBeDoing || mEnemyList.empty()) return;
    // The list holds references rather than raw pointers, so an enemy removed since its contact
    // reads as null and is skipped.
    for (const engine::Ref<engine::Transform>& t : mEnemyList)
        if (engine::Transform* raw = t.get())
            if (EnemyController* enemy = raw->GameObject()->GetComponent<EnemyController>())
                enemy->Damage(damage, true,
                              source.empty() ? std::string_view(RunStatistics::kOther)
                                             : std::string_view(source.str()));
    mEnemyList.clear();
    // Update tests this flag first, so an enemy that enters after the hit is gathered but takes no
    // damage.
    HasBeenDone = true;
}
