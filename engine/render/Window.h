#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (through libepoxy), portrait
// 540 x 960 by default, resizable, vsync on. The game's screen is letterboxed inside it at
// the 750 x 1334 reference aspect. Nothing opens until Open is called.
#include <SDL.h>

#include <string>

#include "engine/render/Viewport.h"

namespace engine {

struct WindowOptions {
    std::string title = "Globbit";
    int width = 540, height = 960;
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;
    bool hidden = false;  // tests and benchmarks render without showing the window
};

class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Open(const WindowOptions& options = {});
    void Close();
    bool IsOpen() const { return _window != nullptr; }

    void Swap();
    void ToggleFullscreen();

    // Drawable size in pixels and the letterboxed game viewport inside it.
    int DrawableWidth() const;
    int DrawableHeight() const;
    int WindowWidth() const;
    int WindowHeight() const;
    Viewport GameViewport() const;
    // The same viewport in window coordinates (differs from drawable pixels on HiDPI).
    Viewport GameViewportInWindow() const;

    SDL_Window* Handle() const { return _window; }
    SDL_GLContext Context() const { return _context; }

  private:
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _fullscreen = false;
    bool _ownsVideo = false;
    std::string _glVersion;
};

}  // namespace engine
