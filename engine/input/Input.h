#pragma once
// The desktop input: SDL keyboard (WASD and arrows), mouse and touch drag, and the first
// gamepad's left stick (hot-plugged) feed the floating joystick; pointer presses go to the
// UI first; window close and F11 are reported. Joins the frame in PreFrame.
//
// Headless nothing is polled (SDL is never initialised here); tests feed HandleEvent with
// synthetic SDL events or drive the Joystick directly.
#include <SDL.h>

#include <functional>
#include <glm/vec2.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/input/Joystick.h"

namespace engine {

class InputSystem : public EngineSystem {
  public:
    InputSystem();
    ~InputSystem() override;

    Joystick& GetJoystick() { return _joystick; }

    // Polls SDL's queue when SDL's event subsystem is running, else does nothing.
    void PreFrame() override;
    void HandleEvent(const SDL_Event& event);

    // The area of the window the game shows (the letterboxed viewport), in window pixels
    // with the origin top-left, and the window's size. Pointer positions are turned into
    // screen points inside that area: pixels, origin bottom-left, y up.
    void SetViewport(int x, int y, int width, int height, int windowWidth, int windowHeight);
    glm::vec2 WindowToScreen(glm::vec2 windowPixel) const;

    // UI hooks, set by whoever owns the screens (screen points as above). A pointer-down
    // handler that returns true has hit a control: that press does not move the joystick.
    std::function<bool(glm::vec2)> onPointerDown;
    std::function<void(glm::vec2)> onPointerMove;
    std::function<void(glm::vec2)> onPointerUp;
    std::function<void()> onToggleFullscreen;
    // A key pressed (not its auto-repeat), for the game's own keys (Esc and P pause).
    std::function<void(SDL_Scancode)> onKeyDown;
    // Every event is offered here first (the debug window's ImGui backend); true swallows it.
    std::function<bool(const SDL_Event&)> rawEventHook;

    bool QuitRequested() const { return _quit; }

  private:
    void UpdateKeys();
    void PointerPress(glm::vec2 windowPixel);
    void PointerDrag(glm::vec2 windowPixel);
    void PointerRelease(glm::vec2 windowPixel);
    glm::vec2 ScreenToLayout(glm::vec2 screen) const;

    Joystick _joystick;
    bool _held[8] = {};  // W A S D Up Left Down Right
    bool _quit = false;
    bool _pointerDown = false;    // the joystick follows this press
    bool _uiPointerDown = false;  // a press that went to the UI
    SDL_FingerID _finger = 0;
    bool _fingerActive = false;
    int _vx = 0, _vy = 0, _vw = 750, _vh = 1334, _ww = 750, _wh = 1334;
    SDL_GameController* _pads[4] = {};
    float _stickX = 0, _stickY = 0;
};

}  // namespace engine
