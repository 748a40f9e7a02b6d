#pragma once
// A uniform grid over the ground plane, hashed so the endless ground needs no bounds.
// Rebuilt in two passes (count, fill) into flat arrays: after the first few builds it
// allocates nothing. Each item is stored once per bucket it covers, with its box beside it
// so that a query walks contiguous memory. Items that would cover very many cells are kept
// in a separate list that every query visits, so one huge volume costs one test per query.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct GridBox {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    bool Overlaps(const GridBox& o) const {
        return minX <= o.maxX && o.minX <= maxX && minZ <= o.maxZ && o.minZ <= maxZ;
    }
};

struct GridEntry {
    GridBox box;
    uint32_t item = 0;
};

struct GridCellRange {
    int32_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    int64_t Count() const { return int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1); }
};

class SpatialGrid {
  public:
    explicit SpatialGrid(float cellSize = 2.0f);

    void SetCellSize(float cellSize);
    float CellSize() const { return _cellSize; }

    // Items covering more cells than this go to the oversized list.
    static constexpr int64_t kMaxCellsPerItem = 64;

    // Rebuilds the grid from `count` boxes; item i is reported as items[i].
    void Build(const GridBox* boxes, const uint32_t* items, size_t count);

    int32_t CellOf(float v) const {
        const float c = std::floor(v * _inverseCellSize);
        // Clamp far coordinates instead of overflowing; such items just share edge cells.
        if (c < -1.0e9f) return -1000000000;
        if (c > 1.0e9f) return 1000000000;
        return int32_t(c);
    }
    GridCellRange CellsOf(const GridBox& box) const {
        return {CellOf(box.minX), CellOf(box.minZ), CellOf(box.maxX), CellOf(box.maxZ)};
    }

    // The entries stored in the bucket of cell (x, z). Other cells that hash to the same
    // bucket share it, so callers check the boxes they get.
    std::span<const GridEntry> Bucket(int32_t x, int32_t z) const {
        const uint32_t b = BucketOf(x, z);
        return {_entries.data() + _bucketStart[b], _entries.data() + _bucketStart[b + 1]};
    }
    std::span<const GridEntry> AllEntries() const { return _entries; }
    std::span<const GridEntry> Oversized() const { return _oversized; }
    bool IsOversized(const GridBox& box) const { return CellsOf(box).Count() > kMaxCellsPerItem; }

    // The union of every box of the last build (empty grid: an inverted box).
    const GridBox& Bounds() const { return _bounds; }
    size_t BucketCount() const { return _bucketCount; }

  private:
    uint32_t BucketOf(int32_t x, int32_t z) const {
        uint32_t h = uint32_t(x) * 0x9E3779B1u ^ (uint32_t(z) + 0x7F4A7C15u) * 0x85EBCA77u;
        h ^= h >> 15;
        return h & (_bucketCount - 1);
    }

    float _cellSize = 2.0f;
    float _inverseCellSize = 0.5f;
    uint32_t _bucketCount = 1;
    std::vector<uint32_t> _bucketStart;  // _bucketCount + 1 offsets into _entries
    std::vector<uint32_t> _bucketFill;
    std::vector<int64_t> _bucketLastItem;  // avoids storing an item twice in one bucket
    std::vector<GridEntry> _entries;
    std::vector<GridEntry> _oversized;
    GridBox _bounds{1, 1, -1, -1};
};

}  // namespace engine
