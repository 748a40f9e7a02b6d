/*
 * On each late update, draws the tile's mesh at its world matrix, once the view knows its width
 * and style; without a view or TileLook, nothing is drawn.
 */
#include "game/scene/TileView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/scene/WorldView.h"
#include "game/world/TileLook.h"

void TileView::LateUpdate() {
    WorldView* view = WorldView::Current();
    const TileLook* look = GetComponent<TileLook>();
    if (!view || !look) return;
    view->EnsureTileWidth(look->Size);
    view->UseStyle(look->Style);
    view->GetRenderer().DrawMesh(view->TileMesh(look->Style), Transform()->LocalToWorldMatrix());
}
