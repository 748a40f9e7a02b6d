// Each chapter's crowd takes a tint from its ground design, so chapters look different; the tint
// is one colour for the whole crowd (the renderer's draw calls do not grow with it).
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/render/Renderer.h"
#include "game/scene/WorldView.h"
#include "game/scene/WorldViewMeshes.h"

namespace {

TEST(EnemyTintTest, EveryGroundDesignTintsTheCrowdItsOwnWayWithoutDarkeningIt) {
    const int n = WorldViewMeshes::kTileDesigns;
    for (int a = 0; a < n; ++a) {
        const glm::vec3 tint = WorldView::EnemyTint(a);
        SCOPED_TRACE(a);
        EXPECT_FLOAT_EQ(std::max(tint.r, std::max(tint.g, tint.b)), 1.0f);
        EXPECT_GE(std::min(tint.r, std::min(tint.g, tint.b)), 0.5f);
        for (int b = a + 1; b < n; ++b) EXPECT_GT(glm::distance(tint, WorldView::EnemyTint(b)), 0.05f);
        // Chapters repeat the designs every five.
        EXPECT_EQ(WorldView::EnemyTint(a + n), tint);
    }
}

TEST(EnemyTintTest, TheGroundBeingDrawnSetsTheCrowdsTint) {
    engine::Renderer renderer;  // no window: the views and the crowd work on the CPU side
    WorldView view(renderer);
    EXPECT_EQ(renderer.Crowd().Tint(), WorldView::EnemyTint(0));
    for (int style : {3, 1, 4}) {
        view.UseStyle(style);
        EXPECT_EQ(renderer.Crowd().Tint(), WorldView::EnemyTint(style)) << style;
    }
}

}  // namespace
