#pragma once
// Shows hero `i` on the hall's display stand and makes it the hero screen's current hero: its
// type, level and the price of its next step go into JellyModel, then JellyDataUpEvent.
#include <cstdint>

#include "engine/arch/ICommand.h"

class ToggleJellyCommand : public engine::ICommand {
  public:
    explicit ToggleJellyCommand(std::int32_t jellyType) : i(jellyType) {}
    std::int32_t i;

    // The hero-table price of the step after `row` (coins when >= 0; else -steps by ticket or video).
    static std::int32_t CostOfRow(std::int32_t row);

  protected:
    void OnExecute() override;
};
