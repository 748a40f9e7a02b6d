#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "game/scene/WorldViewMeshes.h"

namespace {

glm::vec3 MeanColour(const engine::MeshData& mesh) {
    glm::vec3 sum(0.0f);
    for (const engine::MeshVertex& v : mesh.vertices) sum += glm::vec3(v.colour) / 255.0f;
    return mesh.vertices.empty() ? sum : sum / float(mesh.vertices.size());
}

// Every design stays inside its square (nothing pokes into the next tile, so the edges
// meet cleanly), covers it, and the five look clearly different from each other.
TEST(WorldViewMeshesTest, TileDesignsStayInsideTheirSquareAndDifferFromEachOther) {
    const float width = 50.0f;
    glm::vec3 means[WorldViewMeshes::kTileDesigns];
    for (int style = 0; style < WorldViewMeshes::kTileDesigns; ++style) {
        SCOPED_TRACE(style);
        const engine::MeshData tile = WorldViewMeshes::Tile(style, width);
        ASSERT_FALSE(tile.vertices.empty());
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const engine::MeshVertex& v : tile.vertices) {
            lo = glm::min(lo, glm::vec2(v.position.x, v.position.z));
            hi = glm::max(hi, glm::vec2(v.position.x, v.position.z));
        }
        EXPECT_NEAR(lo.x, -width / 2, 1e-3f);
        EXPECT_NEAR(lo.y, -width / 2, 1e-3f);
        EXPECT_NEAR(hi.x, width / 2, 1e-3f);
        EXPECT_NEAR(hi.y, width / 2, 1e-3f);
        means[style] = MeanColour(tile);
    }
    for (int a = 0; a < WorldViewMeshes::kTileDesigns; ++a)
        for (int b = a + 1; b < WorldViewMeshes::kTileDesigns; ++b)
            EXPECT_GT(glm::length(means[a] - means[b]), 0.12f)
                << "designs " << a << " and " << b << " look alike";
    // Styles wrap like chapters do.
    EXPECT_EQ(WorldViewMeshes::Tile(7, width).vertices.size(),
              WorldViewMeshes::Tile(2, width).vertices.size());
}

TEST(WorldViewMeshesTest, GemColoursDifferAndEveryItemRestsOnTheGround) {
    glm::vec3 gems[4];
    for (int type = 0; type < WorldViewMeshes::kItemKinds; ++type) {
        SCOPED_TRACE(type);
        const engine::MeshData item = WorldViewMeshes::Item(type);
        ASSERT_FALSE(item.vertices.empty());
        float lowest = 1e9f, highest = -1e9f;
        for (const engine::MeshVertex& v : item.vertices) {
            lowest = std::min(lowest, v.position.y);
            highest = std::max(highest, v.position.y);
        }
        EXPECT_GE(lowest, -0.01f);
        EXPECT_LT(highest, 1.3f);
        if (type < 4) gems[type] = MeanColour(item);
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) EXPECT_GT(glm::length(gems[a] - gems[b]), 0.3f);
}

}  // namespace
