#pragma once
// The game's architecture container: one per program, built on first access
// (Globbit::Interface()). It holds the hero screen's, the player's and the hall upgrades' models
// and carries the commands and container events of the hall and hero screens.
#include "engine/arch/Architecture.h"

class Globbit : public engine::Architecture<Globbit> {
  protected:
    // Registers JellyModel, PlayerModel and GameSkillModel, in this order.
    void Init() override;
};
