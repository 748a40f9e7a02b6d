/*
 * Reads a region of the back buffer, turns it into an opaque top-down image and passes it to the
 * PNG writer, which also works alone without GL. Capture needs a current context and must run
 * after drawing and before the swap, while the back buffer still holds the frame. The colour
 * counter reads a file back from disk.
 */
#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

bool Screenshot::Capture(const std::string& path, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    std::vector<unsigned char> pixels(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the picture is opaque
    // GL's rows run bottom-up; PNG rows top-down.
    const size_t row = size_t(width) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    // With height 3, output row 0 comes from GL row 2.
    for (int r = 0; r < height; ++r)
        std::copy_n(pixels.data() + row * size_t(height - 1 - r), row, flipped.data() + row * size_t(r));
    return WritePng(path, width, height, flipped);
}

bool Screenshot::WritePng(const std::string& path, int width, int height,
                          const std::vector<unsigned char>& rgba) {
    // The exact size match keeps the encoder inside the buffer: 2 x 3 pixels need 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return false;
    // With an error code a failed folder creation does not throw; the result rests on the write
    // alone.
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    int ok = stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
    if (!ok)
        Log::WarningHere("{0}--->{1}", path, "write failed");
    else
        Log::DebugHere("{0}", path);
    return ok != 0;
}

int Screenshot::CountColours(const std::string& path, int limit) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!pixels) return 0;
    std::unordered_set<unsigned> colours;
    for (int i = 0; i < w * h && int(colours.size()) < limit; ++i) {
        const unsigned char* p = pixels + i * 3;
        // One integer per colour serves as the set's key: (1, 2, 3) becomes 0x010203.
        colours.insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
    }
    stbi_image_free(pixels);
    return int(colours.size());
}

}  // namespace engine
