/*
 * Feeds hand-built SDL events to an engine::InputSystem and checks the direction its joystick then
 * reads. Small builders make the key, mouse and controller-axis events, while touch and window
 * events are filled in where they are used. Keys, pointer and stick all end up in the one Joystick
 * that GetJoystick returns, so the tests also fix which source wins when several are active.
 * Within a test the order of events matters, because held keys, the stick position and a pressed
 * pointer carry over from one event to the next.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

namespace {

// Press and release differ in the event type alone; the key's state field stays zero from the
// initialiser.
SDL_Event Key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}

// Positions are window pixels with y growing downwards. Zero-filling leaves `which` at 0, which is
// not SDL_TOUCH_MOUSEID, so the event counts as a real mouse.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // motion and button share storage in the SDL_Event union, so the member filled must be the one
    // that matches the type.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event Axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = Uint8(axis);
    e.caxis.value = value;
    return e;
}

struct KeyCase {
    std::vector<SDL_Scancode> held;
    float h, v;
};

TEST(InputTest, KeysReadAsUnitDirections) {
    // Both parts of a unit vector at 45 degrees: 0.5 + 0.5 = 1, so each is sqrt(0.5), about 0.707.
    const float d = std::sqrt(0.5f);
    const KeyCase cases[] = {
        {{}, 0, 0},
        {{SDL_SCANCODE_W}, 0, 1},
        {{SDL_SCANCODE_DOWN}, 0, -1},
        {{SDL_SCANCODE_A}, -1, 0},
        {{SDL_SCANCODE_RIGHT}, 1, 0},
        {{SDL_SCANCODE_W, SDL_SCANCODE_D}, d, d},   // diagonal keeps unit length
        {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0, 0},   // opposite keys cancel
        {{SDL_SCANCODE_W, SDL_SCANCODE_UP}, 0, 1},  // both bindings of one direction
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_S}, -d, -d},
    };
    for (const KeyCase& c : cases) {
        engine::InputSystem input;
        for (SDL_Scancode k : c.held) input.HandleEvent(Key(k, true));
        EXPECT_NEAR(input.GetJoystick().Horizontal(), c.h, 1e-5f) << c.held.size();
        EXPECT_NEAR(input.GetJoystick().Vertical(), c.v, 1e-5f) << c.held.size();
        // Letting go of the keys must bring the reading back to exactly zero, hence the comparison
        // without a tolerance.
        for (SDL_Scancode k : c.held) input.HandleEvent(Key(k, false));
        EXPECT_EQ(input.GetJoystick().Horizontal(), 0.f);
        EXPECT_EQ(input.GetJoystick().Vertical(), 0.f);
    }
}

// Viewport 375x667 pixels: one pixel is two layout units; the radius is 120 units (60 px).
TEST(InputTest, DragFloatsTheJoystickAndClampsToItsRadius) {
    engine::InputSystem input;
    input.SetViewport(0, 0, 375, 667, 375, 667);
    engine::Joystick& j = input.GetJoystick();
    EXPECT_FALSE(j.Visible());

    input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 400));
    EXPECT_TRUE(j.Visible());
    glm::vec2 centre = j.Centre();
    // Layout units have their origin in the middle of the viewport and y growing upwards: x = 200
    // - 375 = -175 and y = (267 - 333.5) * 2 = -133.
    EXPECT_NEAR(centre.x, 100 * 2 - 375, 1e-3f);
    EXPECT_NEAR(centre.y, (667 - 400 - 333.5f) * 2, 1e-3f);
    EXPECT_EQ(j.Horizontal(), 0.f);

    input.HandleEvent(Mouse(SDL_MOUSEMOTION, 130, 400));  // 30 px right = half the radius
    EXPECT_NEAR(j.Horizontal(), 0.5f, 1e-4f);
    EXPECT_NEAR(j.Vertical(), 0.f, 1e-4f);
    input.HandleEvent(Mouse(SDL_MOUSEMOTION, 100, 340));  // 60 px up (window y grows down)
    EXPECT_NEAR(j.Vertical(), 1.f, 1e-4f);
    // x is -200, outside the window: 300 px or 600 units from the centre, five times the radius.
    input.HandleEvent(Mouse(SDL_MOUSEMOTION, 100 - 300, 400));  // far left: clamped, centre stays
    EXPECT_NEAR(j.Horizontal(), -1.f, 1e-4f);
    EXPECT_NEAR(glm::length(j.Knob() - j.Centre()), j.Radius(), 1e-3f);
    EXPECT_EQ(j.Centre(), centre);

    input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 0, 0));
    EXPECT_FALSE(j.Visible());
    EXPECT_EQ(j.Horizontal(), 0.f);
}

TEST(InputTest, LetterboxOffsetAndTouchMapToTheSameScreenPoints) {
    engine::InputSystem input;
    // A 1000x1000 window showing a 500x889 viewport centred horizontally.
    input.SetViewport(250, 55, 500, 889, 1000, 1000);
    // Screen points start at the viewport's bottom left corner: x loses the offset 250 and y is 55
    // + 889 - window y, so 944 gives 0 and 55 gives 889.
    EXPECT_EQ(input.WindowToScreen({250, 944}), glm::vec2(0, 0));
    EXPECT_EQ(input.WindowToScreen({750, 55}), glm::vec2(500, 889));

    std::vector<glm::vec2> downs;
    input.onPointerDown = [&](glm::vec2 p) {
        downs.push_back(p);
        // False leaves the press unclaimed, so the joystick takes it as well.
        return false;
    };
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window: 0.5 * 1000 = 500, which maps to x =
    // 500 - 250 = 250 and y = 944 - 500 = 444.
    touch.tfinger.x = 0.5f;
    touch.tfinger.y = 0.5f;
    input.HandleEvent(touch);
    SDL_Event second = touch;
    second.tfinger.fingerId = 8;  // a second finger does not take over
    input.HandleEvent(second);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], glm::vec2(250, 444));
    touch.type = SDL_FINGERMOTION;
    touch.tfinger.x = 0.54f;  // 40 px right at 1.5 units a pixel = 60 units, half the radius
    input.HandleEvent(touch);
    EXPECT_NEAR(input.GetJoystick().Horizontal(), 0.5f, 1e-3f);
    // SDL's mouse copy of a touch is ignored.
    SDL_Event copy = Mouse(SDL_MOUSEBUTTONUP, 0, 0);
    // A release is the telling event here: taken as genuine, it would end the finger's drag and
    // hide the joystick.
    copy.button.which = SDL_TOUCH_MOUSEID;
    input.HandleEvent(copy);
    EXPECT_TRUE(input.GetJoystick().Visible());
    touch.type = SDL_FINGERUP;
    input.HandleEvent(touch);
    EXPECT_FALSE(input.GetJoystick().Visible());
}

TEST(InputTest, PressOnAControlDoesNotMoveTheJoystick) {
    engine::InputSystem input;
    input.SetViewport(0, 0, 750, 1334, 750, 1334);
    int ups = 0;
    input.onPointerDown = [](glm::vec2 p) { return p.y > 1200; };  // a button strip at the top
    input.onPointerUp = [&](glm::vec2) { ++ups; };
    // Window y 50 is screen y 1334 - 50 = 1284, above 1200, so the callback claims the press and
    // the following motion must not steer.
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 300, 50));
    input.HandleEvent(Mouse(SDL_MOUSEMOTION, 400, 50));
    EXPECT_FALSE(input.GetJoystick().Visible());
    EXPECT_EQ(input.GetJoystick().Horizontal(), 0.f);
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 400, 50));
    EXPECT_EQ(ups, 1);
    // Screen y is now 634, below the strip, so the joystick appears.
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 300, 700));
    EXPECT_TRUE(input.GetJoystick().Visible());
}

TEST(InputTest, StickHasADeadZoneAndPointerWinsOverIt) {
    engine::InputSystem input;
    engine::Joystick& j = input.GetJoystick();
    // 3000 / 32767 is about 0.09 of full travel.
    input.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000));  // resting drift
    EXPECT_EQ(j.Horizontal(), 0.f);
    input.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    EXPECT_NEAR(j.Horizontal(), 1.f, 1e-4f);
    input.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTX, 0));
    input.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768));  // pushed up
    EXPECT_NEAR(j.Vertical(), 1.f, 1e-4f);
    input.HandleEvent(Key(SDL_SCANCODE_S, true));  // the deflected stick beats the keys
    EXPECT_NEAR(j.Vertical(), 1.f, 1e-4f);
    // No drag has happened yet, so a reading of 0 shows that neither the stick nor the held S gets
    // through.
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 375, 667));  // a held pointer beats the stick
    EXPECT_EQ(j.Vertical(), 0.f);
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 375, 667));
    input.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTY, 0));
    EXPECT_NEAR(j.Vertical(), -1.f, 1e-4f);  // back to the key
}

TEST(InputTest, DirectReadingsSnapAndDeadZone) {
    engine::Joystick j;
    j.SetDirect(0.3f, 0.f);
    EXPECT_FLOAT_EQ(j.Horizontal(), 0.3f);
    j.SetDeadZone(0.5f);
    EXPECT_EQ(j.Horizontal(), 0.f);
    j.SetDeadZone(0.f);
    j.SetSnap(true, true);
    // The angle is atan(0.1 / 0.9), about 6 degrees, so y snaps to 0 and x to full.
    j.SetDirect(0.9f, 0.1f);  // within 22.5 degrees of the x axis
    EXPECT_EQ(j.Horizontal(), 1.f);
    EXPECT_EQ(j.Vertical(), 0.f);
    // At 135 degrees both axes snap to full, so a snapped diagonal is longer than one unit.
    j.SetDirect(-0.5f, 0.5f);
    EXPECT_EQ(j.Horizontal(), -1.f);
    EXPECT_EQ(j.Vertical(), 1.f);
    j.ClearDirect();
    j.SetSnap(false, false);
    EXPECT_EQ(j.Horizontal(), 0.f);
}

TEST(InputTest, CloseAndFullscreenAreReported) {
    engine::InputSystem input;
    int toggles = 0;
    input.onToggleFullscreen = [&] { ++toggles; };
    input.HandleEvent(Key(SDL_SCANCODE_F11, true));
    input.HandleEvent(Key(SDL_SCANCODE_F11, true, true));  // auto-repeat does not toggle again
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(input.QuitRequested());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    input.HandleEvent(close);
    EXPECT_TRUE(input.QuitRequested());
    input.PreFrame();  // headless: no SDL, nothing polled, no crash
}

}  // namespace
