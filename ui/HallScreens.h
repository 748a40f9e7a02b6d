#pragma once
// Registers the hall's and the run end's screens with ScreenRegistry, so the game core opens them
// by name: StartPanel, PausePanel, ResurrectPanel, VictoryPanel, DefeatPanel. A name registered
// before (a stand-in of a test or a tool) is kept.
void RegisterHallScreens();
