#pragma once
// A 2D texture: sprites from PNG files (stb_image), the font atlas, render targets.
#include <epoxy/gl.h>

#include <string>

namespace engine {

class Texture {
  public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    bool LoadFile(const std::string& path);
    // Pixels: RGBA8 (channels 4) or a single channel (1, read as white with that alpha).
    bool Create(int width, int height, int channels, const unsigned char* pixels, bool smooth = true);
    void Release();
    GLuint Id() const { return _id; }
    int Width() const { return _width; }
    int Height() const { return _height; }

  private:
    GLuint _id = 0;
    int _width = 0, _height = 0;
};

}  // namespace engine
