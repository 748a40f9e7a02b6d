#pragma once
// A small stand-alone scene that shows the renderer at work until the game scene exists:
// a lit tiled ground, a bouncing jelly, a walking and attacking crowd with weapons, bursts of
// particles and a few UI sprites and texts. Optionally writes a screenshot.
#include <string>

namespace engine {

struct RenderDemoOptions {
    int frames = 180;  // 0: until the window is closed
    int crowd = 120;
    std::string screenshotPath;  // empty: none
    float screenshotAt = 1.f;    // seconds of demo time
    bool hidden = false;
    float frameTime = 1.f / 60.f;  // fixed step of the demo clock
};

class RenderDemo {
  public:
    // 0 on success; 1 when no window or GL 3.3 could be opened, 2 when the screenshot failed.
    static int Run(const RenderDemoOptions& options);
};

}  // namespace engine
