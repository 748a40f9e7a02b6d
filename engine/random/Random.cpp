#include "engine/random/Random.h"

#include <cmath>

#include "engine/core/RunResets.h"

namespace engine {
namespace {
struct RandomState {
    uint64_t seed = Random::kStartSeed;
    std::mt19937_64 engine{Random::kStartSeed};
};
RandomState& State() {
    static RandomState state;
    return state;
}
// A fresh run draws from the program's start, as it would in a process of its own; the run
// drivers seed it afterwards.
const RunResets::Registrar kFreshRun("Random", [] { Random::Seed(Random::kStartSeed); });
}  // namespace

void Random::Seed(uint64_t seed) {
    State().seed = seed;
    State().engine.seed(seed);
}

uint64_t Random::CurrentSeed() {
    return State().seed;
}

std::mt19937_64& Random::Engine() {
    return State().engine;
}

float Random::Value() {
    // 24 random bits give every float in [0, 1) on a uniform grid, never 1.
    return static_cast<float>(Engine()() >> 40) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
    const float value = min + (max - min) * Value();
    // Rounding can land on `max` when the span is narrow next to `min` (1000 to 1001):
    // step back one float so the upper bound stays excluded. Same draws otherwise.
    if (max > min && value >= max) return std::nextafter(max, min);
    return value;
}

int32_t Random::Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>(min + static_cast<int64_t>(Engine()() % span));
}

void Random::InsideUnitCircle(float& x, float& y) {
    float angle = Range(0.0f, 6.28318530718f);
    float radius = std::sqrt(Value());
    x = radius * std::cos(angle);
    y = radius * std::sin(angle);
}

}  // namespace engine
