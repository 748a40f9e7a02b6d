#pragma once
// The game's screen inside the window: the largest rectangle of the reference aspect
// (750 x 1334) that fits, centred, with black bars around it.
namespace engine {

struct Viewport {
    int x = 0, y = 0;  // window pixels from the top-left corner
    int width = 0, height = 0;

    static constexpr float kReferenceAspect = 750.f / 1334.f;
    static Viewport Letterbox(int windowWidth, int windowHeight, float aspect = kReferenceAspect);
};

}  // namespace engine
