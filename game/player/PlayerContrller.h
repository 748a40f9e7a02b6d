#pragma once
// Moves and turns the hero from the on-screen joystick, drives the hero's animation parameters
// ("Run", "Die", "ReSet"), swaps the hero model when the selected hero changes, and restarts a
// stopped game clock when the player touches the joystick after a pause or a skill choice
// (only while the player manager's CanContinue allows it).
//
// It sits on the hero object (the player manager's `player`). The stick sets only the
// direction: the hero runs at PlayerRunSpeed x (1 + Speed) however far it is pushed. Movement
// runs in physics steps, so a stopped clock stops the hero too.
#include <glm/vec3.hpp>

#include "engine/arch/IController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/UnRegisterHandle.h"
#include "game/core/Globbit.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/HeroAnimator.h"
#include "game/player/Jelly.h"

class PlayerModel;

namespace engine {
class Rigidbody;
}

class PlayerContrller : public engine::Component, public engine::ControllerOf<Globbit> {
  public:
    // Below this on both axes the stick counts as released.
    static constexpr float kStickThreshold = 0.01f;

    PlayerContrller() = default;
    PlayerContrller(const PlayerContrller&) = delete;

    // --- fields, in declaration order ---
    // Holder of the hero model (its child).
    engine::Ref<engine::Transform> mPlayerModel;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<HeroAnimator> anim;
    engine::Ref<Jelly> jelly;
    float PlayerRunSpeed = 5.0f;
    float PlayerRotateSpeed = 10.0f;
    engine::Ref<FloatingJoystick> joystick;
    PlayerModel* mModel = nullptr;
    float horizontal = 0.0f;
    float vertical = 0.0f;

    // --- operations ---
    // Puts a copy of `model` (a hero model template) in place of the current model.
    void PlayerModelUp(const engine::GameObject* model);
    void ResetAnimator();
    void OnStartGame();
    void OnResetGame();
    void OnPlayerDie();
    // One physics step of movement.
    void PlayerMove();

    void Start() override;
    void Update() override;
    void FixedUpdate() override { PlayerMove(); }
    void OnDestroy() override;

  private:
    // The hero model template of a hero type from the game manager's list, or null.
    static const engine::GameObject* HeroTemplate(std::int32_t type);
    void MoveTo(const glm::vec3& position);

    engine::UnRegisterHandle _jellyTypeHandle;
    bool _registered = false;
};
