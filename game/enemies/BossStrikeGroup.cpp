/*
 * Spends a budget of strikes on a timer. Start finds the hero and the model that gives its facing,
 * then either strikes or just takes one off the count; Update calls OnCreatorSkill at intervals
 * while the count is above zero. Strikes are created as children of the group, so destroying the
 * group after the grace time takes them along.
 */
#include "game/enemies/BossStrikeGroup.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "game/player/PlayerContrller.h"
#include "game/player/PlayerManager.h"

BossStrikeGroup::BossStrikeGroup(const BossStrikeGroup& other)
    : engine::Component(other),
      skillPrefab(other.skillPrefab),
      lightningNumber(other.lightningNumber),
      timeInterval(other.timeInterval),
      beginCreatorSkill(other.beginCreatorSkill),
      skillCreatorRadius(other.skillCreatorRadius) {}

void BossStrikeGroup::Start() {
    if (const PlayerManager* manager = PlayerManager::Instance()) _player = manager->player;
    if (engine::Transform* hero = _player.get())
        if (const auto* controller = hero->GameObject()->GetComponent<PlayerContrller>())
            _playerModel = controller->mPlayerModel;
    _time = 0.0f;
    if (!beginCreatorSkill) return;
    if (StrikesAtOnce())
        OnCreatorSkill();
    else
        lightningNumber -= 1;
}

void BossStrikeGroup::Update() {
    const float dt = engine::Time::DeltaTime();
    if (lightningNumber <= 0) {
        _deleteTime += dt;
        if (_deleteTime > kGraceSeconds) engine::Destroy(GameObject());
        return;
    }
    _time += dt;
    if (_time >= timeInterval) OnCreatorSkill();
}

void BossStrikeGroup::OnCreatorSkill() {
    // Subtracting the interval instead of zeroing carries the overshoot on: at 0.52 s with a 0.5 s
    // interval, 0.02 s already counts towards the next strike. The count drops before the checks
    // below, so the group still runs out when the hero or the template is missing.
    _time -= timeInterval;
    lightningNumber -= 1;
    const engine::Transform* hero = _player.get();
    const engine::GameObject* templ = skillPrefab.get();
    if (!hero || !templ) return;
    const engine::Transform* model = _playerModel.get();
    const glm::vec3 forward = (model ? model : hero)->Forward();
    const float r = skillCreatorRadius;
    glm::vec3 point = hero->Position() + forward * engine::Random::Range(0.0f, r);
    point.x += engine::Random::Range(-r * 0.5f, r * 0.5f);
    point.z += engine::Random::Range(-r * 0.5f, r);
    point.y = 0.0f;
    engine::Instantiate(*templ, point, glm::quat(1, 0, 0, 0), Transform());
}
