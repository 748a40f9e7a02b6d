#pragma once
// Carries one skill-table row on a projectile: the emitter sets `data` right after creating the
// projectile, and the projectile reads it when it first becomes active.
#include "engine/core/Component.h"
#include "game/data/SkillData.h"

class BulletData : public engine::Component {
  public:
    SkillData data;
};
