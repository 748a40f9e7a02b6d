/*
 * Owns one GL texture: loading decodes a file to RGBA and hands the pixels to Create, which drops
 * the earlier texture, uploads and sets the sampling. Creating a texture and deleting a live one
 * need a current GL context.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include "engine/log/Log.h"

namespace engine {

Texture::~Texture() {
    Release();
}

void Texture::Release() {
    if (_id) glDeleteTextures(1, &_id);
    // Zeroing makes a repeated Release, such as the destructor's, do nothing.
    _id = 0;
    _width = _height = 0;
}

bool Texture::LoadFile(const std::string& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    // A failed decode returns before Create, so an earlier texture stays in place.
    if (!pixels) {
        Log::WarningHere("{0}--->{1}", path, stbi_failure_reason());
        return false;
    }
    bool ok = Create(w, h, 4, pixels);
    stbi_image_free(pixels);
    return ok;
}

bool Texture::Create(int width, int height, int channels, const unsigned char* pixels, bool smooth) {
    Release();
    glGenTextures(1, &_id);
    glBindTexture(GL_TEXTURE_2D, _id);
    // Rows are tightly packed; GL's default alignment of 4 would skew a single-channel image 5
    // pixels wide.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (channels == 1) {
        // Single channel: coverage in red, swizzled to white with alpha.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _width = width;
    _height = height;
    return true;
}

}  // namespace engine
