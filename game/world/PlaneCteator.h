#pragma once
// Builds the ground: nine copies of the chapter's tile design laid out as a 3 x 3 block under
// this object (the ground root, which PlaneController moves). The design is
// PlaneList[chapter mod 5]; the block is rebuilt at every return to the hall, so a won
// chapter shows the next design.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/events/UnRegisterHandle.h"

class PlaneCteator : public engine::Component {
  public:
    PlaneCteator() = default;
    PlaneCteator(const PlaneCteator& other) : engine::Component(other), PlaneList(other.PlaneList) {}

    // The tile designs (templates), at least five.
    std::vector<engine::Ref<engine::GameObject>> PlaneList;
    // The nine tiles in place.
    std::vector<engine::Ref<engine::GameObject>> currentPlaneList;
    // The design in use, and the tile being placed.
    engine::Ref<engine::GameObject> planeGO;
    engine::Ref<engine::GameObject> tempGO;

    void Start() override;
    void OnDestroy() override;

    void CreatePlane();
    void OnResetGame();
    // Debug: the next chapter, then a rebuild.
    void NextPlane();

  private:
    // The design for the saved chapter; null (logged) when the list is short.
    engine::GameObject* DesignForChapter() const;
};
