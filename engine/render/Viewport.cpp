/*
 * Fits a rectangle of a given width-to-height aspect into a window and centres it; sizes or
 * aspects of zero or less give an empty viewport.
 */
#include "engine/render/Viewport.h"

#include <cmath>

namespace engine {

Viewport Viewport::Letterbox(int windowWidth, int windowHeight, float aspect) {
    Viewport v;
    if (windowWidth <= 0 || windowHeight <= 0 || aspect <= 0) return v;
    // A 1000 x 1334 window is wider than 750:1334, so height stays 1334, width becomes 750 and x
    // is 125.
    if (float(windowWidth) / float(windowHeight) > aspect) {
        v.height = windowHeight;
        v.width = int(std::lround(windowHeight * aspect));
    } else {
        v.width = windowWidth;
        v.height = int(std::lround(windowWidth / aspect));
    }
    v.x = (windowWidth - v.width) / 2;
    v.y = (windowHeight - v.height) / 2;
    return v;
}

}  // namespace engine
