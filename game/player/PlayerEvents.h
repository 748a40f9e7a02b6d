#pragma once
// Records on the type-keyed event bus (engine::TypeEventSystem::Global()) about the hero.
#include <cstdint>

// Hit points healed by a heart pick-up; the hit-point bar shows the number.
struct HealthTextEvent {
    std::int32_t H = 0;
};

// The revive screen's answer: i = true when the revive was taken, false when it was declined.
struct ResurrectEvent {
    bool i = false;
};
