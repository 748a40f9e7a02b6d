/*
 * Looks up the item's model, lifts its world matrix by a small sine and hands the mesh to the
 * world view's renderer; without a view, a controller or an active model it draws nothing.
 */
#include "game/scene/ItemView.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "game/scene/WorldView.h"
#include "game/world/ItemsController.h"

void ItemView::LateUpdate() {
    WorldView* view = WorldView::Current();
    const ItemsController* item = GetComponent<ItemsController>();
    if (!view || !item) return;
    const engine::GameObject* model = item->ItemsModel.get();
    if (!model || !model->ActiveInHierarchy()) return;
    const glm::mat4 world = model->Transform()->LocalToWorldMatrix();
    const glm::vec3 at(world[3]);
    // Each item bobs on its own phase (from its place), so a field of gems does not pulse as one.
    const float phase = at.x * 0.37f + at.z * 0.61f;
    // The sine is shifted to 0..1, so the lift runs from 0 to 0.12 and the item never sinks below
    // its model's own height.
    const float bob =
        kBobHeight * (0.5f + 0.5f * std::sin(float(engine::Time::TimeSinceStart()) * 3.0f + phase));
    engine::Renderer& renderer = view->GetRenderer();
    renderer.DrawMesh(view->ItemMesh(static_cast<int>(item->ItemType)),
                      glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, bob, 0.0f)) * world);
    if (at.y < 1.0f) renderer.DrawBlobShadow({at.x, 0.0f, at.z}, kShadowRadius);
}
