/*
 * Builds the colliders of enemies, hero reach and screen volume, and sets which of their layers
 * may meet. The builders only put objects on layers, so SetLayerRules must be given the same
 * numbers for the contacts to work out.
 */
#include "game/scene/EnemyPhysics.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {
// Enemy shapes start a little above the ground so they never meet the ground box under the world.
constexpr float kLift = 0.05f;
// Size of the layer matrix; the rules below walk through all of it.
constexpr int kLayers = 32;
}  // namespace

// With gravity off nothing pulls the body down, so the gap under it remains. The centre is half
// the height plus the lift: a height of 2 gives 1.05.
void EnemyPhysics::AddEnemyBody(engine::GameObject* enemy, float radius, float height, float mass,
                                int layer) {
    enemy->SetLayer(layer);
    auto* body = enemy->AddComponent<engine::Rigidbody>();
    body->SetMass(mass);
    body->SetUseGravity(false);
    auto* capsule = enemy->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(radius);
    capsule->SetHeight(height);
    capsule->SetCenter({0.0f, kLift + height * 0.5f, 0.0f});
}

// A body radius of 0.4 with a reach of 0.15 makes a circle of 0.55.
engine::GameObject* EnemyPhysics::AddHeroReach(engine::GameObject* hero, float reach, int reachLayer) {
    const auto* body = hero->GetComponent<engine::CapsuleCollider>();
    engine::GameObject* child = engine::GameObject::Create(kReachName, hero->Transform());
    child->SetTag(hero->Tag());
    child->SetLayer(reachLayer);
    auto* circle = child->AddComponent<engine::SphereCollider>();
    circle->SetIsTrigger(true);
    circle->SetRadius((body ? body->Radius() : 0.5f) + reach);
    // Tall enough to meet the enemies' capsules whatever the hero's height.
    circle->SetCenter(body ? body->Center() : glm::vec3(0.0f));
    return child;
}

void EnemyPhysics::SetLayerRules(int enemyLayer, int reachLayer, int screenLayer, int heldLayer) {
    for (int layer = 0; layer < kLayers; ++layer) {
        const bool enemy = layer == enemyLayer || (heldLayer >= 0 && layer == heldLayer);
        // The flag means "ignore", hence the negation. Writing it for every layer also reopens
        // pairs that an earlier call had closed.
        engine::Physics::IgnoreLayerCollision(reachLayer, layer, !enemy);
        engine::Physics::IgnoreLayerCollision(screenLayer, layer, !enemy);
    }
    // Without a held layer there is no row to write, and -1 must not be used as a layer number.
    if (heldLayer < 0) return;
    for (int layer = 0; layer < kLayers; ++layer)
        engine::Physics::IgnoreLayerCollision(heldLayer, layer, layer != reachLayer && layer != screenLayer);
}

void EnemyPhysics::AddScreenVolume(engine::GameObject* volume, glm::vec3 size, int screenLayer) {
    volume->SetLayer(screenLayer);
    auto* body = volume->AddComponent<engine::Rigidbody>();
    // Kinematic, so collisions cannot push the volume; the box is raised so that its underside
    // clears the ground.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(size);
    box->SetCenter({0.0f, kLift + size.y * 0.5f, 0.0f});
}
