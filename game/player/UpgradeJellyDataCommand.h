#pragma once
// One unlock or upgrade step of the hero screen's current hero: the saved level rises by one
// (at most 10), the hero on the stand reloads, JellyModel takes the new level and the next
// price, then JellyDataUpEvent; the step that reaches level 1 (the unlock) plays "Purchase".
#include "engine/arch/ICommand.h"

class UpgradeJellyDataCommand : public engine::ICommand {
  protected:
    void OnExecute() override;
};
