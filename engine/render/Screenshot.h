#pragma once
// Screenshots: the current back buffer to a PNG (stb_image_write), and a small reader that
// tells whether an image is one flat colour (for tests).
#include <string>
#include <vector>

namespace engine {

class Screenshot {
  public:
    // Reads the framebuffer region (GL coordinates, origin bottom-left) and writes it top-down.
    static bool Capture(const std::string& path, int x, int y, int width, int height);
    // Writes RGBA pixels (rows top-down, width x height x 4 bytes) to a PNG, making the folder.
    static bool WritePng(const std::string& path, int width, int height,
                         const std::vector<unsigned char>& rgba);
    // Distinct colours in the image (stops counting at `limit`); 0 when unreadable.
    static int CountColours(const std::string& path, int limit = 64);
};

}  // namespace engine
