#pragma once
// An off-screen picture the renderer draws a camera's view into: a colour texture and a depth
// buffer behind one framebuffer. The screens show its texture by name (RawImage). Needs GL.
#include <epoxy/gl.h>

#include "engine/render/Texture.h"

namespace engine {

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers at this size; false when the framebuffer is not complete.
    bool Create(int width, int height);
    void Release();
    // Draws into the target from now on (viewport set to its size); Unbind returns to the screen.
    void Bind() const;
    static void Unbind();

    Texture& Colour() { return _colour; }
    int Width() const { return _colour.Width(); }
    int Height() const { return _colour.Height(); }
    bool Ready() const { return _framebuffer != 0; }

  private:
    Texture _colour;
    GLuint _framebuffer = 0;
    GLuint _depth = 0;
};

}  // namespace engine
