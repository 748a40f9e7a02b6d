/*
 * Owns the SDL window and its OpenGL context, from subsystem start-up to shutdown. Open builds
 * them in a fixed order (subsystems, attributes, window, context, version check), and a failure
 * after the video start-up goes through Close, which releases whatever exists so far. The size
 * queries return 0 without a window, so the viewports built on them come out empty.
 */
#include "engine/render/Window.h"

#include <epoxy/gl.h>

#include "engine/core/IgnoreLibraryLeaks.h"
#include "engine/log/Log.h"

namespace engine {

Window::~Window() {
    Close();
}

bool Window::Open(const WindowOptions& options) {
    if (_window) return true;
    IgnoreLibraryLeaks libraryAllocations;  // SDL video, D-Bus and the GL driver keep memory until exit
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::ErrorHere("{0}", SDL_GetError());
        return false;
    }
    // Set before the later steps can fail, so that Close also shuts the subsystems down after a
    // half-finished Open.
    _ownsVideo = true;
    // Gamepads are optional: a machine without them (or without udev) still gets a window.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::WarningHere("{0}", SDL_GetError());
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!_window) {
        Log::ErrorHere("{0}", SDL_GetError());
        Close();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        Log::ErrorHere("{0}", SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    // The version query needs a current context, so it follows SDL_GL_MakeCurrent. 33 stands for
    // 3.3.
    if (epoxy_gl_version() < 33) {
        Log::ErrorHere("OpenGL 3.3 core is not available");
        Close();
        return false;
    }
    // A driver may refuse the swap interval; the window then runs without vsync rather than
    // failing to open.
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    _fullscreen = options.fullscreen;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, from which a std::string must not be built.
    _glVersion = version ? version : "";
    Log::DebugHere("{0}--->{1}", _glVersion, renderer ? renderer : "");
    return true;
}

void Window::Close() {
    IgnoreLibraryLeaks libraryAllocations;
    // The context goes before the window it was created for. Clearing both pointers and the flag
    // makes a second Close, such as the destructor's after an explicit one, do nothing.
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    _context = nullptr;
    _window = nullptr;
    if (_ownsVideo) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        _ownsVideo = false;
    }
}

void Window::Swap() {
    if (_window) SDL_GL_SwapWindow(_window);
}

void Window::ToggleFullscreen() {
    if (!_window) return;
    _fullscreen = !_fullscreen;
    SDL_SetWindowFullscreen(_window, _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

int Window::DrawableWidth() const {
    int w = 0, h = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int Window::DrawableHeight() const {
    int w = 0, h = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

int Window::WindowWidth() const {
    int w = 0, h = 0;
    if (_window) SDL_GetWindowSize(_window, &w, &h);
    return w;
}

int Window::WindowHeight() const {
    int w = 0, h = 0;
    if (_window) SDL_GetWindowSize(_window, &w, &h);
    return h;
}

// A 1080 x 1920 drawable gives 1079 x 1920, since 1920 * 750 / 1334 rounds to 1079.
Viewport Window::GameViewport() const {
    return Viewport::Letterbox(DrawableWidth(), DrawableHeight());
}
Viewport Window::GameViewportInWindow() const {
    return Viewport::Letterbox(WindowWidth(), WindowHeight());
}

}  // namespace engine
