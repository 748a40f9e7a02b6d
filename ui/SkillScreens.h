#pragma once
// The skill choice screens (the three-card offer, its level and first-skill banners, the bonus
// upgrade offer and the chest reward), registered with the game core's screen registry so the
// player manager, the game manager and the chest can open them by name. A screen a test has
// already put in place under the same name is kept.
void RegisterSkillScreens();
