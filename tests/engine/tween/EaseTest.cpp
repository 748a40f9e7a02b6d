/*
 * Pins down the easing curves as pure functions of a time from 0 to 1, with no runtime involved.
 * One test runs each listed curve through the same end point, clamping and name checks; the other
 * checks chosen curves against values worked out by hand.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Kept by hand: a curve missing from this list gets no end point or name check.
constexpr Ease kAll[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(Ease, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
    for (Ease ease : kAll) {
        SCOPED_TRACE(std::string(EaseName(ease)));
        // Compared exactly, since a tween must land on its end value without rounding error.
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        // Out of range times clamp to the ends instead of extrapolating.
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 7.0f), 1.0f);
        // Names round-trip, so layouts and data files can name every curve.
        EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
    }
}

TEST(Ease, CurvesHaveTheirShape) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    // An Out curve mirrors its In curve: 1 - (1 - 0.5)^2 = 0.75, and for OutCubic 1 - 0.5^3 =
    // 0.875.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutSine, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutCubic, 0.5f), 0.875f);
    // Back curves overshoot (OutBack past 1, InBack below 0); OutBounce stays within.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0.0f);
    for (float t = 0; t <= 1.0f; t += 0.05f) {
        EXPECT_GE(Evaluate(Ease::OutBounce, t), 0.0f);
        EXPECT_LE(Evaluate(Ease::OutBounce, t), 1.0f);
    }
    // An unknown name gives an empty optional, not a default curve.
    EXPECT_FALSE(EaseFromName("Wobbly").has_value());
}

}  // namespace
}  // namespace engine
