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

// The ground colour at (x, z): the flat ground cell there (4-corner planes no bigger than a
// cell, at the ground's height), the uppermost when cells lie over a grout plate.
glm::vec3 GroundAt(const engine::MeshData& tile, float cell, float x, float z) {
    glm::vec3 found(-1.0f);
    float foundY = -1.0f;
    for (std::size_t q = 0; q + 4 <= tile.vertices.size(); q += 4) {
        const engine::MeshVertex* v = &tile.vertices[q];
        glm::vec3 lo(1e9f), hi(-1e9f);
        bool flat = true;
        for (int k = 0; k < 4; ++k) {
            lo = glm::min(lo, v[k].position);
            hi = glm::max(hi, v[k].position);
            flat = flat && v[k].normal.y > 0.99f && v[k].colour == v[0].colour;
        }
        if (!flat || hi.y - lo.y > 1e-4f || lo.y > 0.011f || hi.x - lo.x > cell * 1.01f) continue;
        if (x < lo.x || x > hi.x || z < lo.z || z > hi.z || lo.y <= foundY) continue;
        found = glm::vec3(v[0].colour) / 255.0f;
        foundY = lo.y;
    }
    return found;
}

// Tiles lie side by side, so the ground pattern must carry on across an edge: the colour step
// from the last cell of one tile to the first cell of the next is like a step between two
// cells inside (a chequer with an odd number of cells breaks at every edge).
TEST(WorldViewMeshesTest, GroundPatternCarriesOnAcrossTileEdges) {
    const float width = 50.0f;
    const float cell = width / float(WorldViewMeshes::kGroundCells);
    for (int style = 0; style < WorldViewMeshes::kTileDesigns; ++style) {
        SCOPED_TRACE(style);
        const engine::MeshData tile = WorldViewMeshes::Tile(style, width);
        auto at = [&](int ix, int iz) {
            const glm::vec3 c = GroundAt(tile, cell, -width / 2 + cell * (float(ix) + 0.5f),
                                         -width / 2 + cell * (float(iz) + 0.5f));
            EXPECT_GE(c.r, 0.0f) << "no ground at cell " << ix << ", " << iz;
            return c;
        };
        const int n = WorldViewMeshes::kGroundCells;
        for (int axis = 0; axis < 2; ++axis) {
            auto cellAt = [&](int along, int across) {
                return axis == 0 ? at(along, across) : at(across, along);
            };
            float inner = 0.0f, edge = 0.0f;
            for (int row = 0; row < n; ++row) {
                for (int k = 0; k + 1 < n; ++k) inner += glm::length(cellAt(k + 1, row) - cellAt(k, row));
                edge += glm::length(cellAt(0, row) - cellAt(n - 1, row));
            }
            inner /= float(n * (n - 1));
            edge /= float(n);
            EXPECT_GT(edge, inner * 0.6f) << "axis " << axis;
            EXPECT_LT(edge, inner * 1.6f) << "axis " << axis;
        }
    }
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
