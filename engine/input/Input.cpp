/*
 * Turns SDL events into joystick input, pointer callbacks and a few window actions. PreFrame
 * drains SDL's queue into HandleEvent, where mouse and finger events meet in the same press, drag
 * and release methods, while keys and pad axes reach the joystick as axes. A press is offered to
 * onPointerDown first and goes to the joystick only if that declines it. Positions pass from
 * window pixels (y down) through screen pixels (y up) to layout units, so they depend on the sizes
 * last given to SetViewport.
 */
#include "engine/input/Input.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIInput.h"

namespace engine {

namespace {
// The order matters: UpdateKeys reads _held by these indices, with W, A, S, D at 0 to 3 and the
// arrows at 4 to 7 in the same up, left, down, right order.
const SDL_Scancode kKeys[8] = {SDL_SCANCODE_W,  SDL_SCANCODE_A,    SDL_SCANCODE_S,    SDL_SCANCODE_D,
                               SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT};
}

InputSystem::InputSystem() = default;

InputSystem::~InputSystem() {
    for (SDL_GameController*& pad : _pads) {
        if (pad) SDL_GameControllerClose(pad);
        pad = nullptr;
    }
}

void InputSystem::PreFrame() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

void InputSystem::SetViewport(int x, int y, int width, int height, int windowWidth, int windowHeight) {
    _vx = x;
    _vy = y;
    // At least 1, since ScreenToLayout divides by the width.
    _vw = width > 0 ? width : 1;
    _vh = height > 0 ? height : 1;
    _ww = windowWidth > 0 ? windowWidth : 1;
    _wh = windowHeight > 0 ? windowHeight : 1;
}

glm::vec2 InputSystem::WindowToScreen(glm::vec2 p) const {
    // Moves the origin to the viewport's lower left corner and flips y: with _vy 100 and _vh 600,
    // window y 150 becomes 550.
    return {p.x - float(_vx), float(_vy + _vh) - p.y};
}

glm::vec2 InputSystem::ScreenToLayout(glm::vec2 screen) const {
    // The same mapping as the UI canvas, on this viewport's size.
    float unitsPerPixel = UICanvas::kReferenceWidth / float(_vw);
    // Both axes scale by the width and the origin moves to the viewport's centre: in a 500 pixel
    // wide view, x 500 maps to half of kReferenceWidth.
    return {screen.x * unitsPerPixel - UICanvas::kReferenceWidth * 0.5f,
            (screen.y - float(_vh) * 0.5f) * unitsPerPixel};
}

void InputSystem::UpdateKeys() {
    // Opposite keys cancel to 0, and D held with the right arrow still gives 1, because || merges
    // each pair first.
    float h = float((_held[3] || _held[7]) - (_held[1] || _held[5]));
    float v = float((_held[0] || _held[4]) - (_held[2] || _held[6]));
    _joystick.SetKeyAxes(h, v);
}

void InputSystem::PointerPress(glm::vec2 windowPixel) {
    glm::vec2 screen = WindowToScreen(windowPixel);
    if (onPointerDown && onPointerDown(screen)) {
        _uiPointerDown = true;
        return;
    }
    _pointerDown = true;
    _joystick.PointerDown(ScreenToLayout(screen));
}

void InputSystem::PointerDrag(glm::vec2 windowPixel) {
    glm::vec2 screen = WindowToScreen(windowPixel);
    if (onPointerMove) onPointerMove(screen);
    if (_pointerDown) _joystick.PointerMove(ScreenToLayout(screen));
}

void InputSystem::PointerRelease(glm::vec2 windowPixel) {
    glm::vec2 screen = WindowToScreen(windowPixel);
    if (onPointerUp) onPointerUp(screen);
    if (_pointerDown) _joystick.PointerUp();
    _pointerDown = false;
    _uiPointerDown = false;
}

void InputSystem::HandleEvent(const SDL_Event& e) {
    // The hook sees each event first and can swallow it, quit included.
    if (rawEventHook && rawEventHook(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            _quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) _quit = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            if (down && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11 && onToggleFullscreen)
                onToggleFullscreen();
            if (down && !e.key.repeat && onKeyDown) onKeyDown(e.key.keysym.scancode);
            for (int i = 0; i < 8; ++i)
                if (e.key.keysym.scancode == kKeys[i]) _held[i] = down;
            UpdateKeys();
            break;
        }
        // Touches arrive as finger events; SDL's mouse copies of them are skipped.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerPress({float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            // Hovering is passed on only when a move handler is set; otherwise motion counts just
            // while a press is held.
            if (e.motion.which != SDL_TOUCH_MOUSEID && (_pointerDown || _uiPointerDown || onPointerMove))
                PointerDrag({float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerRelease({float(e.button.x), float(e.button.y)});
            break;
        case SDL_FINGERDOWN:
            // One finger steers; others are ignored (multi-touch is off in the game).
            if (!_fingerActive && !_pointerDown) {
                _fingerActive = true;
                _finger = e.tfinger.fingerId;
                // Finger coordinates are fractions of the window, so 0.5 on a 1280 pixel wide
                // window becomes 640.
                PointerPress({e.tfinger.x * float(_ww), e.tfinger.y * float(_wh)});
            }
            break;
        case SDL_FINGERMOTION:
            if (_fingerActive && e.tfinger.fingerId == _finger)
                PointerDrag({e.tfinger.x * float(_ww), e.tfinger.y * float(_wh)});
            break;
        case SDL_FINGERUP:
            if (_fingerActive && e.tfinger.fingerId == _finger) {
                _fingerActive = false;
                PointerRelease({e.tfinger.x * float(_ww), e.tfinger.y * float(_wh)});
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
                for (SDL_GameController*& pad : _pads) {
                    // The pad takes the first free slot; with every slot taken it is not opened.
                    if (pad) continue;
                    pad = SDL_GameControllerOpen(e.cdevice.which);
                    if (pad) Log::DebugHere("{0}", SDL_GameControllerName(pad));
                    break;
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (SDL_GameController*& pad : _pads) {
                // Here `which` is a joystick instance id, while in the added event it is a device
                // index, hence the lookup through the open pad.
                if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
                    SDL_GameControllerClose(pad);
                    pad = nullptr;
                    _stickX = _stickY = 0;
                    _joystick.SetStickAxes(0, 0);
                }
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // SDL axes run from -32768 to 32767, so each side has its own divisor to reach exactly
            // -1 and 1.
            float value = e.caxis.value >= 0 ? e.caxis.value / 32767.f : e.caxis.value / 32768.f;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) _stickX = value;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) _stickY = -value;  // SDL's y points down
            _joystick.SetStickAxes(_stickX, _stickY);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
