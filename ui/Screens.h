#pragma once
// The screens over the playing field (the HUD and the two layout-only screens), registered with
// the game core's screen registry so it can open them by name. The hall's screens register in
// ui/HallScreens.
void RegisterScreens();
