/*
 * Pairs a colour texture with a depth buffer behind one framebuffer. Create drops the old buffers
 * first and, on an incomplete framebuffer, releases everything again, so Ready tells whether there
 * is something to bind. Drawing goes between Bind and Unbind.
 */
#include "engine/render/RenderTarget.h"

#include "engine/log/Log.h"

namespace engine {

RenderTarget::~RenderTarget() {
    Release();
}

bool RenderTarget::Create(int width, int height) {
    Release();
    if (width <= 0 || height <= 0) return false;
    if (!_colour.Create(width, height, 4, nullptr, true)) return false;
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colour.Id(), 0);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    // The check looks at the bound framebuffer, so it comes before Unbind.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    Unbind();
    if (!complete) {
        Log::WarningHere("framebuffer incomplete: nothing is drawn into it");
        Release();
    }
    return complete;
}

void RenderTarget::Release() {
    if (_depth) glDeleteRenderbuffers(1, &_depth);
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    _depth = _framebuffer = 0;
    _colour.Release();
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    // Unbind does not put the old viewport back; the caller sets its own afterwards.
    glViewport(0, 0, Width(), Height());
}

void RenderTarget::Unbind() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
