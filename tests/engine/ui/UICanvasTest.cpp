#include "engine/ui/UICanvas.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(UICanvas, ScreenPointsMapOntoTheCentredReferenceLayout) {
    struct Case {
        int width, height;
        glm::vec2 screen, layout;
    } cases[] = {
        {750, 1334, {0, 0}, {-375, -667}},
        {750, 1334, {375, 667}, {0, 0}},
        {1080, 1920, {1080, 1920}, {375, 666.6667f}},  // 750 x 1920 / 1080 high
        {1500, 1334, {750, 667}, {0, 0}},              // a wide window: layout height 667
    };
    for (const auto& c : cases) {
        UICanvas::SetScreenSize(c.width, c.height);
        glm::vec2 layout = UICanvas::ScreenToLayout(c.screen);
        EXPECT_NEAR(layout.x, c.layout.x, 1e-3f);
        EXPECT_NEAR(layout.y, c.layout.y, 1e-3f);
        glm::vec2 back = UICanvas::LayoutToScreen(layout);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
    }
    // A minimised window (0 x 0) keeps the last size rather than dividing by zero.
    UICanvas::SetScreenSize(0, 0);
    EXPECT_EQ(UICanvas::ScreenWidth(), 1500);
    UICanvas::SetScreenSize(750, 1334);
    EXPECT_FLOAT_EQ(UICanvas::LayoutHeight(), 1334.0f);
}

}  // namespace
}  // namespace engine
