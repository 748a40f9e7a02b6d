/*
 * Turns joystick readings into hero movement, model rotation and animation state, and keeps the
 * hero model matched to the selected type. Start hooks up the run, death and hero-change events
 * and then puts up the saved hero. Each physics step goes through PlayerMove, which reads the
 * stick, turns the model holder and moves the hero itself through MoveTo. The jelly and anim
 * references must follow every model swap, since the player manager reads the hero's attributes
 * through jelly and the animation calls go through anim.
 */
#include "game/player/PlayerContrller.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Instantiate.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerModel.h"
#include "game/core/SaveData.h"
#include "game/player/PlayerManager.h"

namespace {

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// The rotation whose forward (+z) looks along the ground direction (x, 0, z).
glm::quat LookAlong(float x, float z) {
    // For (1, 0) the angle is 90 degrees, which turns +z onto +x; the argument order x, z measures
    // it from +z.
    return glm::angleAxis(std::atan2(x, z), glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace

void PlayerContrller::Start() {
    if (GameManager* game = GameManager::Instance()) {
        game->StartGame.Add(this, &PlayerContrller::OnStartGame);
        game->ResetGame.Add(this, &PlayerContrller::OnResetGame);
        _registered = true;
    } else {
        engine::Log::ErrorHere("no game manager: the run lifecycle is not heard");
    }
    if (PlayerManager* manager = PlayerManager::Instance())
        manager->PlayerDie.Add(this, &PlayerContrller::OnPlayerDie);
    mModel = GetModel<PlayerModel>();

    // A model already standing in the scene is adopted first, so jelly and anim are usable even if
    // the saved type has no template and the swap below does nothing.
    if (engine::Transform* holder = mPlayerModel.get(); holder && holder->ChildCount() > 0)
        if (Jelly* first = holder->GetChild(0)->GameObject()->GetComponent<Jelly>()) {
            jelly = first;
            anim = first->animator;
        }

    _jellyTypeHandle = engine::TypeEventSystem::Global().Register<JellyTypeEvent>(
        [this](const JellyTypeEvent& e) { PlayerModelUp(HeroTemplate(e.type)); });
    _jellyTypeHandle.UnRegisterWhenGameObjectDestroyed(this);
    PlayerModelUp(HeroTemplate(SaveData::JellyType()));
}

void PlayerContrller::OnDestroy() {
    if (GameManager* game = GameManager::Instance(); game && _registered) {
        game->StartGame.Remove(this, &PlayerContrller::OnStartGame);
        game->ResetGame.Remove(this, &PlayerContrller::OnResetGame);
    }
    if (PlayerManager* manager = PlayerManager::Instance())
        manager->PlayerDie.Remove(this, &PlayerContrller::OnPlayerDie);
    mModel = nullptr;
}

// Checks the number against the list before reading the entry; null tells PlayerModelUp to keep
// the present model.
const engine::GameObject* PlayerContrller::HeroTemplate(std::int32_t type) {
    GameManager* game = GameManager::Instance();
    if (!game || type < 0 || static_cast<std::size_t>(type) >= game->Jelly3DList.size() ||
        !game->Jelly3DList[static_cast<std::size_t>(type)]) {
        engine::Log::ErrorHere("{0}--->{1}", "no hero model for type", type);
        return nullptr;
    }
    return game->Jelly3DList[static_cast<std::size_t>(type)].get();
}

void PlayerContrller::PlayerModelUp(const engine::GameObject* model) {
    engine::Transform* holder = mPlayerModel.get();
    if (!model || !holder) return;
    // Every model still standing goes (the destruction lands at the end of the frame, so two
    // swaps in one frame must not both pick the same old child and leave a second model).
    for (std::size_t i = 0; i < holder->ChildCount(); ++i) {
        engine::GameObject* child = holder->GetChild(i)->GameObject();
        if (!child->IsDestroying()) engine::Destroy(child);
    }
    engine::GameObject* copy = engine::Instantiate(*model, Transform()->Position(), kIdentity, holder);
    Jelly* hero = copy ? copy->GetComponent<Jelly>() : nullptr;
    if (!hero) {
        engine::Log::ErrorHere("{0}--->{1}", "the hero model has no Jelly", model->Name());
        // The old models are already marked for destruction, so the references must not go on
        // naming them.
        jelly = nullptr;
        anim = nullptr;
        return;
    }
    jelly = hero;
    anim = hero->animator;
}

// Resuming is polled here and not in PlayerMove, because physics steps do not run while the clock
// is stopped.
void PlayerContrller::Update() {
    PlayerManager* manager = PlayerManager::Instance();
    FloatingJoystick* stick = joystick.get();
    if (!manager || !manager->CanContinue || !stick || engine::Time::TimeScale() != 0.0f) return;
    if (stick->Horizontal() != 0.0f || stick->Vertical() != 0.0f)
        if (GameManager* game = GameManager::Instance()) game->OnContinueButtonDown();
}

void PlayerContrller::PlayerMove() {
    float x = 0.0f;
    float y = 0.0f;
    GameManager* game = GameManager::Instance();
    FloatingJoystick* stick = joystick.get();
    // In lazy time the stick reads as zero, so the hero stops and "Run" is cleared below as on a
    // release.
    if (!(game && game->IsLazyTime) && stick) {
        x = stick->Horizontal();
        y = stick->Vertical();
    }
    horizontal = x;
    vertical = y;
    HeroAnimator* animator = anim.get();
    // One axis over the threshold is enough. The test also keeps a zero vector away from
    // normalize, which would give an invalid direction.
    if (std::abs(x) > kStickThreshold || std::abs(y) > kStickThreshold) {
        const float dt = engine::Time::DeltaTime();
        if (engine::Transform* holder = mPlayerModel.get()) {
            // The share of the remaining turn covered in this step: 10 * 0.02 s gives 0.2. The
            // clamp stops a long step from turning past the target.
            const float t = std::clamp(PlayerRotateSpeed * dt, 0.0f, 1.0f);
            holder->SetRotation(glm::slerp(holder->Rotation(), LookAlong(x, y), t));
        }
        float speed = 0.0f;
        if (PlayerManager* manager = PlayerManager::Instance(); manager && manager->ThePlayeroon)
            speed = manager->ThePlayeroon->Speed;
        const glm::vec3 direction = glm::normalize(glm::vec3(x, 0.0f, y));
        // With speed 5, a step of 0.02 s and a Speed bonus of 0.2 the hero moves 5 * 0.02 * 1.2 =
        // 0.12 units. Without attributes the bonus is 0.
        MoveTo(Transform()->Position() + direction * (PlayerRunSpeed * dt * (speed + 1.0f)));
        if (animator) animator->SetBool("Run", true);
    } else if (animator) {
        animator->SetBool("Run", false);
    }
}

// A hero with a rigidbody is moved through physics; the transform is written directly only when
// there is none.
void PlayerContrller::MoveTo(const glm::vec3& position) {
    if (engine::Rigidbody* rigidbody = body.get())
        rigidbody->MovePosition(position);
    else
        Transform()->SetPosition(position);
}

void PlayerContrller::OnStartGame() {
    // The joystick is looked up once and kept for later runs.
    if (joystick) return;
    if (engine::GameObject* found = engine::GameObject::Find(FloatingJoystick::kObjectName))
        joystick = found->GetComponent<FloatingJoystick>();
    if (!joystick) engine::Log::ErrorHere("no \"Floating Joystick\" in the scene");
}

void PlayerContrller::OnResetGame() {
    // Body and transform are both put at the origin, so neither keeps the position of the last
    // run.
    if (engine::Rigidbody* rigidbody = body.get()) rigidbody->SetPosition(glm::vec3(0.0f));
    Transform()->SetPosition(glm::vec3(0.0f));
    if (engine::Transform* holder = mPlayerModel.get()) holder->SetRotation(kIdentity);
    ResetAnimator();
}

// Also called by the player manager after a revive, since "Die" otherwise stays set. The trigger
// tells the renderer to leave the pose it is in.
void PlayerContrller::ResetAnimator() {
    if (HeroAnimator* animator = anim.get()) {
        animator->SetBool("Run", false);
        animator->SetBool("Die", false);
        animator->SetTrigger("ReSet");
    }
}

void PlayerContrller::OnPlayerDie() {
    // Only the animation state changes here; whether the run ends or a revive is offered is
    // decided in PlayerManager::Die.
    if (HeroAnimator* animator = anim.get()) animator->SetBool("Die", true);
}
