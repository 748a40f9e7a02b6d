#include "engine/ui/UICanvas.h"

#include "engine/ui/UIKit.h"

namespace engine {
namespace {
struct ScreenSize {
    int width = static_cast<int>(UICanvas::kReferenceWidth);
    int height = static_cast<int>(UICanvas::kReferenceHeight);
};
ScreenSize& Size() {
    static ScreenSize size;
    return size;
}
}  // namespace

void UICanvas::SetScreenSize(int widthPixels, int heightPixels) {
    // A minimised window reports 0; keep the last usable size instead of dividing by it.
    if (widthPixels <= 0 || heightPixels <= 0) return;
    if (Size().width == widthPixels && Size().height == heightPixels) return;
    Size() = {widthPixels, heightPixels};
    // Stretched screens follow the new aspect; anchored controls keep their offsets.
    UIKit::RelayoutAll();
}

int UICanvas::ScreenWidth() {
    return Size().width;
}
int UICanvas::ScreenHeight() {
    return Size().height;
}

float UICanvas::LayoutHeight() {
    return kReferenceWidth * static_cast<float>(Size().height) / static_cast<float>(Size().width);
}

float UICanvas::UnitsPerPixel() {
    return kReferenceWidth / static_cast<float>(Size().width);
}

glm::vec2 UICanvas::ScreenToLayout(glm::vec2 screenPoint) {
    return screenPoint * UnitsPerPixel() - LayoutSize() * 0.5f;
}

glm::vec2 UICanvas::LayoutToScreen(glm::vec2 layoutPoint) {
    return (layoutPoint + LayoutSize() * 0.5f) / UnitsPerPixel();
}

}  // namespace engine
