#pragma once
// The screen volume: a trigger that stands for the visible part of the ground and keeps the
// list of enemies on screen (EnemyServices::EnemysInScreen, the skill manager's targets). It
// rides with the hero at a fixed offset, as the camera does.
//
// An enemy is listed when a contact with the volume begins and it is neither listed nor dead;
// it leaves the list when that contact ends. An enemy that dies inside the volume is unlisted
// by its death and keeps IsInScreen, so after the pool brings it back it is listed again only
// once its old contact has ended.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

class ScreeningEnemy : public engine::Component {
  public:
    ScreeningEnemy() = default;
    ScreeningEnemy(const ScreeningEnemy& other) = default;

    // The object the volume rides with (the hero) and the volume centre's offset from it.
    engine::Ref<engine::Transform> Follow;
    glm::vec3 FollowOffset{0.0f};

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};
