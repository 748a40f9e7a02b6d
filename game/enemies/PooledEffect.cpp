/*
 * Takes a waiting effect from the pool or instantiates one, then arms its countdown; Update runs
 * that countdown and hands the object back under the same sign, where a later Show can find it.
 */
#include "game/enemies/PooledEffect.h"

#include "engine/core/Instantiate.h"
#include "engine/time/Time.h"
#include "framework/PoolManager.h"

engine::GameObject* PooledEffect::Show(const engine::GameObject* templ, std::string_view sign,
                                       glm::vec3 position, float seconds, engine::Transform* parent) {
    if (!templ) return nullptr;
    Quorva::PoolManager* pool = Quorva::PoolManager::Instance();
    engine::GameObject* effect = pool ? pool->GetObjectBySign(sign) : nullptr;
    if (effect) {
        // A null `parent` leaves a pooled effect under whatever parent it has.
        if (parent && effect->Transform()->Parent() != parent) effect->Transform()->SetParent(parent);
        effect->Transform()->SetPositionAndRotation(position, glm::quat(1, 0, 0, 0));
    } else {
        effect = engine::Instantiate(*templ, position, glm::quat(1, 0, 0, 0), parent);
        if (!effect) return nullptr;
    }
    // The template need not carry this component. The time is set on each showing, because a
    // returned effect comes back with its countdown spent.
    PooledEffect* life = effect->GetComponent<PooledEffect>();
    if (!life) life = effect->AddComponent<PooledEffect>();
    if (life->Sign != sign) life->Sign = std::string(sign);
    life->LifeLeft = seconds;
    return effect;
}

void PooledEffect::Update() {
    LifeLeft -= engine::Time::DeltaTime();
    if (LifeLeft > 0.0f) return;
    if (Quorva::PoolManager* pool = Quorva::PoolManager::Instance())
        pool->Add(Sign, GameObject());
    else
        engine::Destroy(GameObject());
}
