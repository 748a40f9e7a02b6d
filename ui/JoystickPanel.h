#pragma once
// The layer the on-screen floating joystick is drawn in. The joystick itself is engine::Joystick,
// read by the player controller through the "Floating Joystick" object; the screen views draw it
// in this screen's place of the draw order. The screen carries only its layout.
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPanelData.h"

class JoystickPanelData : public engine::UIPanelData {};

class JoystickPanel : public engine::UIPanel {};
