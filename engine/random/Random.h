#pragma once
// The one seedable random source for all gameplay. Seed it once (--seed) and a
// headless run replays exactly. Nothing in the game may use another generator.
#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    // What the source draws from until someone seeds it (and again after RunResets::ResetAll).
    static constexpr uint64_t kStartSeed = 20261223;

    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();

    // [min, max) for floats, as the design's "random between" draws use.
    static float Range(float min, float max);
    // [min, max) for integers; returns min when max <= min.
    static int32_t Range(int32_t min, int32_t max);
    // [0, 1).
    static float Value();
    // A point uniformly inside the unit circle (x, y).
    static void InsideUnitCircle(float& x, float& y);

    static std::mt19937_64& Engine();
};

}  // namespace engine
