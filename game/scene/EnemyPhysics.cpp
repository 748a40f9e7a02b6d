#include "game/scene/EnemyPhysics.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {
// Shapes start a little above the ground so they never meet the ground box under the world.
constexpr float kLift = 0.05f;
}  // namespace

void EnemyPhysics::AddEnemyBody(engine::GameObject* enemy, float radius, float height, float mass,
                                float contactRadius, int layer) {
    enemy->SetLayer(layer);
    auto* body = enemy->AddComponent<engine::Rigidbody>();
    body->SetMass(mass);
    body->SetUseGravity(false);
    auto* capsule = enemy->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(radius);
    capsule->SetHeight(height);
    capsule->SetCenter({0.0f, kLift + height * 0.5f, 0.0f});
    auto* contact = enemy->AddComponent<engine::SphereCollider>();
    contact->SetIsTrigger(true);
    contact->SetRadius(contactRadius);
    contact->SetCenter({0.0f, kLift + height * 0.5f, 0.0f});
}

void EnemyPhysics::AddScreenVolume(engine::GameObject* volume, glm::vec3 size, int enemyLayer,
                                   int screenLayer) {
    volume->SetLayer(screenLayer);
    auto* body = volume->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(size);
    box->SetCenter({0.0f, kLift + size.y * 0.5f, 0.0f});
    // The volume meets enemies only.
    for (int layer = 0; layer < 32; ++layer)
        engine::Physics::IgnoreLayerCollision(screenLayer, layer, layer != enemyLayer);
}
