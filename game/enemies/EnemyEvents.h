#pragma once
// Records on the type-keyed event bus (engine::TypeEventSystem::Global()) that enemies and the
// enemy spawner send or hear. DropsExpEvent, which a dying enemy sends to the item spawner, is
// in game/world/WorldEvents.h.
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// An enemy took shown damage; the damage numbers put (or merge) a number over it.
struct DamageTextEvent {
    engine::Ref<engine::Transform> target;  // the hit enemy
    std::int32_t targetID = 0;              // its HashID: the life that was hit
    float damage = 0.0f;                    // dealt, after the hero's attack factor
};

// The chapter's boss came in; the boss health bar follows it.
struct BossCreatedEvent {
    engine::Ref<engine::Transform> BossPos;
};

// Debug: a hundred enemies of the first kind at once.
struct GMCreateEnemy {};
