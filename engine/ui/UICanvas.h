#pragma once
// The reference layout every screen is laid out on: 750 units wide, its height
// following the window's aspect (1334 at the 750x1334 reference). Layout space
// has its origin at the centre of the screen, x to the right and y up.
//
// Screen points are pixels with the origin at the bottom-left corner and y up, as
// the game's screen formulas use (the desktop input flips SDL's y before calling
// UIInput). ScreenToLayout: (s.x * 750 / width - 375, s.y * 750 / width - height'/2).
#include <glm/vec2.hpp>

namespace engine {

class UICanvas {
  public:
    static constexpr float kReferenceWidth = 750.0f;
    static constexpr float kReferenceHeight = 1334.0f;

    // The window (or headless screen) size in pixels; the reference size by default.
    static void SetScreenSize(int widthPixels, int heightPixels);
    static int ScreenWidth();
    static int ScreenHeight();

    static float LayoutWidth() { return kReferenceWidth; }
    // 750 x height / width.
    static float LayoutHeight();
    static glm::vec2 LayoutSize() { return {LayoutWidth(), LayoutHeight()}; }
    // Layout units per pixel (750 / width).
    static float UnitsPerPixel();

    static glm::vec2 ScreenToLayout(glm::vec2 screenPoint);
    static glm::vec2 LayoutToScreen(glm::vec2 layoutPoint);
};

}  // namespace engine
