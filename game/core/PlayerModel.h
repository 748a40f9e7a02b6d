#pragma once
// The player controller's model: the hero type in play and its hero-table row.
#include <cstdint>
#include <vector>

#include "engine/arch/IModel.h"
#include "game/data/Playeren.h"

class PlayerModel : public engine::IModel {
  public:
    std::int32_t mPlayerType = 0;
    Playeren playeren;
    std::vector<std::int32_t> TheIndex;

  protected:
    void OnInit() override;
};
