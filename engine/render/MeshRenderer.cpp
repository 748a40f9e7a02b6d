/*
 * Queues the component's mesh in each late update, with a shadow flattened to y = 0 whatever the
 * object's height.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

void MeshRenderer::LateUpdate() {
    Renderer* r = renderer ? renderer : Renderer::Main();
    if (!r) return;
    const engine::Transform* t = Transform();
    r->DrawMesh(mesh, t->LocalToWorldMatrix(), colour);
    if (shadowRadius > 0) r->DrawBlobShadow(t->Position() * glm::vec3(1, 0, 1), shadowRadius);
}

}  // namespace engine
