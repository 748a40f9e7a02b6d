#pragma once
// One level of hall upgrade `i`, sent by the hall once the upgrade has been paid (coins, ticket
// or video). Raises the level through its observable (which stores the new fraction), then
// sends GameSkillLevelUpEvent through the container.
#include <cstdint>

#include "engine/arch/ICommand.h"

class GameSkillLevelUpCommand : public engine::ICommand {
  public:
    explicit GameSkillLevelUpCommand(std::int32_t upgrade) : i(upgrade) {}

    std::int32_t i;

  protected:
    void OnExecute() override;
};
