#include "game/scene/ProjectileView.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "game/scene/WorldView.h"

namespace {
// Sizes of the built-in unit meshes (a sphere of radius 0.5, a cylinder 1 high).
constexpr float kBallDiameter = 0.45f;
constexpr float kBladeDiameter = 0.6f;
constexpr float kBoltWidth = 0.25f;
constexpr float kBoltHeight = 8.0f;
const glm::vec4 kBallColour(0.55f, 0.95f, 1.0f, 1.0f);
const glm::vec4 kBladeColour(1.0f, 0.85f, 0.35f, 1.0f);
const glm::vec4 kBoltColour(1.0f, 1.0f, 0.55f, 1.0f);
}  // namespace

void ProjectileView::LateUpdate() {
    WorldView* view = WorldView::Current();
    if (!view || !GameObject()->ActiveInHierarchy()) return;
    const glm::vec3 at = Transform()->Position();
    // Projectiles fly at the hero's middle; kept off the ground so they read above the crowd.
    const glm::vec3 centre(at.x, at.y < 0.5f ? 0.9f : at.y, at.z);
    engine::Renderer& renderer = view->GetRenderer();
    switch (kind) {
        case Kind::Ball:
            renderer.DrawMesh(engine::Renderer::kSphere,
                              glm::scale(glm::translate(glm::mat4(1.0f), centre), glm::vec3(kBallDiameter)),
                              kBallColour);
            renderer.DrawBlobShadow({at.x, 0.0f, at.z}, kBallDiameter * 0.5f);
            break;
        case Kind::Blade:
            renderer.DrawMesh(engine::Renderer::kSphere,
                              glm::scale(glm::translate(glm::mat4(1.0f), centre),
                                         glm::vec3(kBladeDiameter, kBladeDiameter * 0.35f, kBladeDiameter)),
                              kBladeColour);
            break;
        case Kind::Bolt:
            renderer.DrawMesh(engine::Renderer::kCylinder,
                              glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(at.x, 0.0f, at.z)),
                                         glm::vec3(kBoltWidth, kBoltHeight, kBoltWidth)),
                              kBoltColour);
            break;
    }
}
