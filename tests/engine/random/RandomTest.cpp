// The gameplay random source: a seed replays the same draws, and draws keep their bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/random/Random.h"

namespace {

// Checks the static engine::Random generator through its shared state, so each test seeds it
// before drawing. The helper reseeds and collects 24 floats from three kinds of draw in a fixed
// order, which lets two runs be compared as whole vectors. The second test samples many draws and
// checks bounds, not distribution.
std::vector<float> Draws(std::uint64_t seed) {
    engine::Random::Seed(seed);
    std::vector<float> out;
    for (int i = 0; i < 8; ++i) {
        out.push_back(engine::Random::Value());
        out.push_back(engine::Random::Range(-3.0f, 5.0f));
        out.push_back(static_cast<float>(engine::Random::Range(0, 1000)));
    }
    return out;
}

TEST(Random, ASeedReplaysTheSameDraws) {
    const auto first = Draws(7);
    EXPECT_EQ(engine::Random::CurrentSeed(), 7u);
    EXPECT_EQ(Draws(7), first);
    EXPECT_NE(Draws(8), first);
}

TEST(Random, RangesNeverReachTheirUpperBound) {
    engine::Random::Seed(1);
    struct Case {
        float min, max;
    };
    // Narrow spans far from zero: min + span * 0.99999994 rounds up to max in float.
    for (Case c : {Case{0.0f, 1.0f}, Case{-1.0f, 1.0f}, Case{1000.0f, 1001.0f}, Case{5e6f, 5e6f + 1.0f}}) {
        for (int i = 0; i < 20000; ++i) {
            const float v = engine::Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
        }
    }
    // An empty span returns min, the one case where a result may equal the upper bound.
    EXPECT_EQ(engine::Random::Range(4.0f, 4.0f), 4.0f);
    for (int i = 0; i < 1000; ++i) {
        const int v = engine::Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
    }
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    // Reversed bounds also give min: Range(5, 1) is 5.
    EXPECT_EQ(engine::Random::Range(5, 1), 5);
    // This span is 2^32 - 1, too wide for a signed 32-bit subtraction.
    EXPECT_EQ(engine::Random::Range(INT32_MIN, INT32_MAX) < INT32_MAX, true);
    float x = 0, y = 0;
    for (int i = 0; i < 1000; ++i) {
        engine::Random::InsideUnitCircle(x, y);
        ASSERT_LE(x * x + y * y, 1.0f + 1e-6f);
    }
}

}  // namespace
