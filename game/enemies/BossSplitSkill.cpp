/*
 * Shows a warning that follows the boss, then spawns a ring of enemies around it and removes
 * itself after a delay. Start launches the BeginSplit coroutine, which waits, spawns and sets
 * `_beginDelete`; Update moves the warning and, once that flag is set, counts down to the removal.
 * Both need the parent given through SetSplitParent.
 */
#include "game/enemies/BossSplitSkill.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/render/CrowdAnimation.h"
#include "engine/time/Time.h"
#include "framework/AudioManager.h"
#include "game/core/GameManager.h"

// The parent and the deletion progress are left out, so a copy starts afresh and must be given its
// own boss.
BossSplitSkill::BossSplitSkill(const BossSplitSkill& other)
    : engine::Component(other),
      cautionParticle(other.cautionParticle),
      cautionRoot(other.cautionRoot),
      splitBeginDownTime(other.splitBeginDownTime),
      splitEnemy(other.splitEnemy),
      splitNumber(other.splitNumber),
      radius(other.radius),
      hitSound(other.hitSound) {}

void BossSplitSkill::OnCloned(const engine::CloneMap& map) {
    map.Remap(cautionParticle);
    map.Remap(cautionRoot);
}

void BossSplitSkill::Start() {
    if (engine::GameObject* caution = cautionParticle.get()) caution->SetActive(true);
    StartCoroutine(BeginSplit());
}

// Spreads the points evenly, starting at +z: with splitNumber 4, i = 0 lies at +z, 1 at +x, 2 at
// -z and 3 at -x. The count must not be zero; the loop in BeginSplit ensures that.
glm::vec3 BossSplitSkill::RingPoint(glm::vec3 centre, std::int32_t i) const {
    const float a = glm::radians(360.0f / static_cast<float>(splitNumber) * static_cast<float>(i));
    return centre + glm::vec3(radius * std::sin(a), 0.0f, radius * std::cos(a));
}

engine::Routine BossSplitSkill::BeginSplit() {
    co_await engine::WaitForSeconds{splitBeginDownTime};
    const engine::Transform* boss = _splitParent.get();
    if (!boss) co_return;
    // Read once, after the wait, so the ring forms where the boss stands when the warning ends,
    // and all its points share one centre.
    const glm::vec3 p = boss->Position();
    const engine::GameObject* templ = splitEnemy.get();
    GameManager* game = GameManager::Instance();
    // Without a template no enemy appears, but the sound and the removal still follow.
    for (std::int32_t i = 0; templ && i < splitNumber; ++i) {
        engine::GameObject* enemy = engine::Instantiate(*templ, RingPoint(p, i), glm::quat(1, 0, 0, 0));
        if (!enemy) continue;
        // The crowd body shares its template's bake, as the spawner's copies do.
        const auto* source = templ->GetComponentInChildren<engine::CrowdAnimation>(true);
        if (auto* body = enemy->GetComponentInChildren<engine::CrowdAnimation>(true); body && source)
            body->prototype = source->prototype;
        // Registers the copy with the game manager; without a manager the enemy still spawns,
        // unregistered.
        if (game) game->AddEnemy(enemy);
    }
    if (!hitSound.empty())
        if (Quorva::AudioManager* audio = Quorva::AudioManager::Instance()) audio->PlayEffect(hitSound, 1.0f);
    _beginDelete = true;
}

void BossSplitSkill::Update() {
    if (const engine::Transform* boss = _splitParent.get())
        if (engine::Transform* root = cautionRoot.get())
            root->SetPosition(boss->Position() + glm::vec3(0, 0.01f, 0));
    // The delay counts from the split, not from the release, so a longer warning does not shorten
    // it.
    if (!_beginDelete) return;
    _time += engine::Time::DeltaTime();
    if (_time >= _deleteTime) engine::Destroy(GameObject());
}
