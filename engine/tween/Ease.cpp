/*
 * Turns an ease and a normalised time into progress through a constant table of names and GLM
 * curve functions. The table's row number equals the enumeration value, so Evaluate and EaseName
 * index it directly, while EaseFromName searches it by name. A compile-time check holds the two
 * orders together.
 */
#include "engine/tween/Ease.h"

#include <glm/gtx/easing.hpp>

#include <array>

namespace engine {
namespace {

using Curve = float (*)(float const&);

struct EaseEntry {
    Ease ease;
    std::string_view name;
    Curve curve;
};

float Linear(float const& t) {
    return t;
}

// GLM's back curves take the overshoot as an argument; the one-argument forms use 1.70158.
float BackIn(float const& t) {
    return glm::backEaseIn(t);
}
float BackOut(float const& t) {
    return glm::backEaseOut(t);
}
float BackInOut(float const& t) {
    return glm::backEaseInOut(t);
}

// Kept in the order of the enumeration, so the table is indexed by the ease's value.
constexpr std::array<EaseEntry, 31> kEases{{
    {Ease::Linear, "Linear", &Linear},
    {Ease::InSine, "InSine", &glm::sineEaseIn<float>},
    {Ease::OutSine, "OutSine", &glm::sineEaseOut<float>},
    {Ease::InOutSine, "InOutSine", &glm::sineEaseInOut<float>},
    {Ease::InQuad, "InQuad", &glm::quadraticEaseIn<float>},
    {Ease::OutQuad, "OutQuad", &glm::quadraticEaseOut<float>},
    {Ease::InOutQuad, "InOutQuad", &glm::quadraticEaseInOut<float>},
    {Ease::InCubic, "InCubic", &glm::cubicEaseIn<float>},
    {Ease::OutCubic, "OutCubic", &glm::cubicEaseOut<float>},
    {Ease::InOutCubic, "InOutCubic", &glm::cubicEaseInOut<float>},
    {Ease::InQuart, "InQuart", &glm::quarticEaseIn<float>},
    {Ease::OutQuart, "OutQuart", &glm::quarticEaseOut<float>},
    {Ease::InOutQuart, "InOutQuart", &glm::quarticEaseInOut<float>},
    {Ease::InQuint, "InQuint", &glm::quinticEaseIn<float>},
    {Ease::OutQuint, "OutQuint", &glm::quinticEaseOut<float>},
    {Ease::InOutQuint, "InOutQuint", &glm::quinticEaseInOut<float>},
    {Ease::InExpo, "InExpo", &glm::exponentialEaseIn<float>},
    {Ease::OutExpo, "OutExpo", &glm::exponentialEaseOut<float>},
    {Ease::InOutExpo, "InOutExpo", &glm::exponentialEaseInOut<float>},
    {Ease::InCirc, "InCirc", &glm::circularEaseIn<float>},
    {Ease::OutCirc, "OutCirc", &glm::circularEaseOut<float>},
    {Ease::InOutCirc, "InOutCirc", &glm::circularEaseInOut<float>},
    {Ease::InBack, "InBack", &BackIn},
    {Ease::OutBack, "OutBack", &BackOut},
    {Ease::InOutBack, "InOutBack", &BackInOut},
    {Ease::InElastic, "InElastic", &glm::elasticEaseIn<float>},
    {Ease::OutElastic, "OutElastic", &glm::elasticEaseOut<float>},
    {Ease::InOutElastic, "InOutElastic", &glm::elasticEaseInOut<float>},
    {Ease::InBounce, "InBounce", &glm::bounceEaseIn<float>},
    {Ease::OutBounce, "OutBounce", &glm::bounceEaseOut<float>},
    {Ease::InOutBounce, "InOutBounce", &glm::bounceEaseInOut<float>},
}};

// Compares each row's ease with its position. A row left out at the end would be zero-filled, read
// as Ease::Linear and fail at its index as well, so a short table does not compile either.
constexpr bool TableMatchesEnum() {
    for (size_t i = 0; i < kEases.size(); ++i)
        if (static_cast<size_t>(kEases[i].ease) != i) return false;
    return true;
}
static_assert(TableMatchesEnum(), "ease table out of order");

}  // namespace

// The first test is written as a negation so that a NaN time also gives 0 instead of reaching a
// curve.
float Evaluate(Ease ease, float t) {
    // The curves' own endpoints are off by rounding (exponential and elastic ones
    // by up to 2^-10), so the ends are pinned: a finished tween lands exactly.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    auto index = static_cast<size_t>(ease);
    // A value outside the enumeration, such as one cast from a stray integer, plays linearly.
    // Negative values become huge as size_t and are caught here too.
    if (index >= kEases.size()) return t;
    // Only times strictly between 0 and 1 get here: InQuad at 0.5 gives 0.25, OutQuad gives 0.75.
    return kEases[index].curve(t);
}

// The match is exact and case-sensitive: "outback" gives nullopt, and the caller chooses the
// fallback.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (const auto& entry : kEases)
        if (entry.name == name) return entry.ease;
    return std::nullopt;
}

// The view points at a string literal, so it stays valid for the whole run. An unknown value is
// named "Linear", which is also how Evaluate plays it.
std::string_view EaseName(Ease ease) {
    auto index = static_cast<size_t>(ease);
    return index < kEases.size() ? kEases[index].name : std::string_view{"Linear"};
}

}  // namespace engine
