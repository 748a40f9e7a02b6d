#pragma once
// The procedural models the world view draws: the five ground designs (one per chapter mod 5),
// the eight hero bodies, the four gem colours and the five pick-ups, and the marker ring under
// the hero. Built once on the CPU; the renderer uploads them on its first frame.
#include <array>

#include "engine/render/MeshData.h"

// The hero bodies: the blob and seven dressed-up variants, in the order of the hero roster.
enum class JellyShape { Plain, Ghost, Rabbit, Girl, Dog, Candle, Starfish, Rainbow };

class WorldViewMeshes {
  public:
    static constexpr int kTileDesigns = 5;
    static constexpr int kItemKinds = 9;
    // Ground cells along a tile's edge. Even, so a chequer carries on into the next tile, and
    // every ground pattern's period divides it.
    static constexpr int kGroundCells = 24;

    // A width x width tile of design `style` (0 meadow, 1 desert, 2 snow, 3 lava field,
    // 4 ruins). Its edges match any tile's edges: the cell grid divides the width exactly and
    // no decoration comes closer to an edge than half a cell.
    static engine::MeshData Tile(int style, float width);
    // Item models by ItemsType value (0..3 gems, 4 bomb, 5 coin, 6 heart, 7 magnet, 8 chest),
    // about one unit across, resting on y = 0.
    static engine::MeshData Item(int itemType);
    // A finished hero model with its own colours (draw it with a white tint).
    static engine::MeshData Hero(JellyShape shape, float radius = 0.5f);
    // A flat ring of radius 1 on the ground (the hero's marker).
    static engine::MeshData Ring();
};
