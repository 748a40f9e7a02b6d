#pragma once
// A plain bullet: on a physical collision (its layer meets only enemies) it hits the enemy once
// and spends one of its hits.
#include "game/skills/abstractBullet.h"

class BulletController : public abstractBullet {
  public:
    BulletController() = default;
    BulletController(const BulletController& other) = default;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
