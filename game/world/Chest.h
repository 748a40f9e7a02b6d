#pragma once
// A chest on the map: when the hero (tag "Player") bumps into it, the chest reward screen opens
// at the common layer and the chest leaves the map.
#include "engine/core/Component.h"

class Chest : public engine::Component {
  public:
    static constexpr const char* kRewardScreen = "ChestSkillPanel";

    Chest() = default;
    Chest(const Chest&) = default;

    void OnCollisionEnter(const engine::Collision& collision) override;
    // The hero touched the chest.
    void Open();

  private:
    bool _opened = false;
};
