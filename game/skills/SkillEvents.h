#pragma once
// Records on the type-keyed event bus (engine::TypeEventSystem::Global()) about skills.
#include <cstdint>

// A skill came into effect for the first time in this run (a level gained on a skill already
// owned sends nothing); the status bar puts its icon into the next free slot.
struct NewSkillEvent {
    std::int32_t type = 0;
};

// The copy passive raised the hero's SkillCpoies: the orbiting blades add the new blades.
struct SkillCopyEvent {};

// The range passive raised the hero's AttackRange: the orbiting blades and the aura widen.
struct SkillRangeEvent {};
