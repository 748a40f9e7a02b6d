#pragma once
// Sits on every item (gems and pick-ups). Every fifth frame, outside lazy time, it measures the
// distance to the hero: beyond about 70.7 units the item is dropped; within the pick-up range
// (or once a magnet has called it) it is kicked up and away and starts flying in; and its model is
// hidden while it is off screen. Every physics step a flying item moves towards the hero by at
// most CollectSpeed x step and is collected within sqrt(0.1) units; the item also spins.
// Gems go back to the object pool, pick-ups are destroyed.
//
// The item's body is its own: a kicked item carries a velocity under gravity and drag, integrated
// each physics step with the physics world's formulas (and, like its bodies, it lands on y = 0).
// Thousands of resting gems therefore cost the physics world nothing.
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "game/world/ItemsType.h"

class ItemsController : public engine::Component {
  public:
    // Beyond this squared distance from the hero an item is dropped.
    static constexpr float kDropDistanceSq = 5000.0f;
    // Within this squared distance of the hero a flying item is collected.
    static constexpr float kCollectDistanceSq = 0.1f;
    // The kick: (up + 3 x away from the hero) x 350, applied as an acceleration for one step.
    static constexpr float kKickAway = 3.0f;
    static constexpr float kKickStrength = 350.0f;
    // Items are checked on frames whose number is a multiple of this.
    static constexpr long long kCheckEveryFrames = 5;
    // Margin of the on-screen test.
    static constexpr float kViewMargin = 0.5f;

    ItemsController() = default;
    ItemsController(const ItemsController& other) = default;

    ItemsType ItemType = ItemsType::ExpGreen;
    // The visible model (a child).
    engine::Ref<engine::GameObject> ItemsModel;
    // Degrees turned per physics step.
    float SpinSpeed = 1.0f;
    // Flying speed towards the hero, units per second.
    float CollectSpeed = 10.0f;
    // Pick-up range, compared with the squared distance to the hero.
    float CollectRange = 0.0f;
    // Where the item flies to (the hero).
    engine::Ref<engine::Transform> CollectPoint;
    // Item position - hero position, last measured.
    glm::vec3 distance{0.0f};
    bool isOnCollectionRange = false;
    bool isForceOnRnage = false;
    bool isVisable = true;
    // The body: drag (linear damping, 1/s) and downward gravity (units/s^2).
    float LinearDamping = 4.0f;
    float Gravity = 9.81f;
    // Its velocity (zero while resting).
    glm::vec3 velocity{0.0f};

    void OnCloned(const engine::CloneMap& map) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // A magnet calls the item: it is kicked at the next checking frame, in range or not.
    void ForceOnRange() { isForceOnRnage = true; }
    float GetCollectionRange() const;
    void ItemsDestroy();
    void DestroyForPool();
    // Back to rest: no flight, no kick pending (an item taken from the pool).
    void ResetForReuse();

    // The pool sign of an item kind: "item" + its name.
    static std::string_view PoolSign(ItemsType type);

  private:
    void CheckRangeAndView();
    void SetModelShown(bool shown);
    // An acceleration acting over the next physics step (what the kick is).
    void Kick(glm::vec3 acceleration);
    void IntegrateBody(float dt);

    glm::vec3 _pendingAcceleration{0.0f};
};
