#pragma once
// Makes the items: one gem per dead ordinary enemy (DropsExpEvent), its colour drawn from the
// enemy kind's row of the drop table, and one pick-up each time a pick-up slot of the game
// manager fires (CreateItems). Gems come from the object pool when one waits there. Every item on
// the map is destroyed at the return to the hall.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "game/world/ItemsType.h"

class ItemsCreator : public engine::Component {
  public:
    // Pick-up placement: a point on an ellipse around the hero, this far to the sides and
    // ahead/behind; a point closer than 2 units to another pick-up is drawn again, up to 33 draws.
    static constexpr float kEllipseX = 7.0f;
    static constexpr float kEllipseZ = 12.0f;
    static constexpr float kTwoPi = 6.283f;
    static constexpr float kMinSpacingSq = 4.0f;
    static constexpr int kPlacementDraws = 33;

    ItemsCreator() = default;
    ItemsCreator(const ItemsCreator& other)
        : engine::Component(other),
          TotalItemsList(other.TotalItemsList),
          ExpLabry(other.ExpLabry),
          ItemsLabry(other.ItemsLabry) {}

    // The single instance in the scene (none before it awakes or after it is destroyed).
    static ItemsCreator* Instance() { return _instance.get(); }

    // Gem templates by colour 0 to 3.
    std::vector<engine::Ref<engine::GameObject>> TotalItemsList;
    // Kept for the scene; not read.
    std::vector<engine::Ref<engine::GameObject>> ExpLabry;
    // Pick-up templates by slot 0 to 4.
    std::vector<engine::Ref<engine::GameObject>> ItemsLabry;
    // Gems and pick-ups on the map.
    std::vector<engine::Ref<engine::GameObject>> ExpList;
    std::vector<engine::Ref<engine::GameObject>> ItemsList;
    // Where the next gem goes.
    glm::vec3 _point{0.0f};
    float timer = 0.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Places a pick-up of slot i (0 to 4).
    void CreateItems(std::int32_t i);
    // Drops one gem at `point`: green below r1, blue below r2, yellow below r3, else red.
    void CreateExp(glm::vec3 point, float r1, float r2, float r3);
    // A gem of colour i at _point, from the pool or new.
    void ExpListAddInstantiat(std::int32_t i);
    glm::vec3 GetPoint() const;
    void OnResetGame();

    // The drawn colour for a draw x in [0, 1] and the three cumulative thresholds.
    static std::int32_t GemColour(float x, float r1, float r2, float r3);

    // An item leaving the map (ItemsController.ItemsDestroy).
    void RemoveExp(engine::GameObject* gem);
    void RemoveItem(engine::GameObject* item);

  private:
    void OnDropsExp(glm::vec3 point, std::int32_t enemyType);

    static inline engine::Ref<ItemsCreator> _instance;
};
