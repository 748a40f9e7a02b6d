#pragma once
// A piercing bullet: its trigger passes through enemy bodies, hitting each; it vanishes after
// ComboCount enemies.
#include "game/skills/abstractBullet.h"

class PiercingBulletController : public abstractBullet {
  public:
    PiercingBulletController() = default;
    PiercingBulletController(const PiercingBulletController& other) = default;
    void OnTriggerEnter(engine::Collider* other) override;
};
