/*
 * Turns an alignment name into its TextAnchor, using MiddleCenter for an unknown name.
 */
#include "engine/ui/Text.h"

#include <array>
#include <string_view>

namespace engine {

TextAnchor Text::AlignmentFromName(const std::string& name) {
    // The index found is cast to TextAnchor, so the order here must match the enum.
    static constexpr std::array<std::string_view, 9> kNames{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<TextAnchor>(i);
    return TextAnchor::MiddleCenter;
}

}  // namespace engine
