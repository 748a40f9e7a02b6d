#pragma once
// Makes the hero screen's current hero the one played (SaveData::SetJellyType stores it and
// sends JellyTypeEvent, so the player controller swaps the model).
#include "engine/arch/ICommand.h"

class SelcetJellyCommand : public engine::ICommand {
  protected:
    void OnExecute() override;
};
