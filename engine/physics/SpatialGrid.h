#pragma once
// A uniform grid over the ground plane, wrapped so the endless ground needs no bounds: cell
// (x, z) lands in bucket (x mod W, z mod H), so neighbouring cells stay neighbours in memory
// and only cells W or H apart share a bucket.
// Every item belongs to a group (the world uses its layer) and each group in use has its
// own range of buckets, so a query walks only the groups it can meet: an enemy's sensor
// that only meets the hero's layer does not walk the crowd. Rebuilt in two passes (count,
// fill) into flat arrays, it allocates nothing once they have grown. Each item is stored
// once per bucket it covers, with its box beside it so a query walks contiguous memory.
// Items that would cover very many cells are kept in one list that every query visits.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct GridBox {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    // Non-short-circuit on purpose: the outcome is unpredictable in a crowd, so one branch
    // on the combined result is cheaper than four.
    bool Overlaps(const GridBox& o) const {
        return (minX <= o.maxX) & (o.minX <= maxX) & (minZ <= o.maxZ) & (o.minZ <= maxZ);
    }
};

struct GridEntry {
    GridBox box;
    uint32_t item = 0;
    uint16_t group = 0;
    uint16_t home = 0;  // 1 in the bucket of the item's lower corner cell
};

struct GridCellRange {
    int32_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    int64_t Count() const { return int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1); }
};

class SpatialGrid {
  public:
    explicit SpatialGrid(float cellSize = 1.5f);

    void SetCellSize(float cellSize);
    float CellSize() const { return _cellSize; }

    // Items covering more cells than this go to the oversized list.
    static constexpr int64_t kMaxCellsPerItem = 64;

    // Rebuilds the grid from `count` boxes; item i is reported as items[i], in group
    // groups[i] (0..31). Every bucket lists its entries in the order given.
    void Build(const GridBox* boxes, const uint32_t* items, const uint8_t* groups, size_t count);

    int32_t CellOf(float v) const {
        const float c = v * _inverseCellSize;
        // Clamp far coordinates instead of overflowing; such items just share edge cells.
        if (!(c > -1.0e9f)) return -1000000000;
        if (c > 1.0e9f) return 1000000000;
        // Floor by truncation: std::floor is a library call on the baseline instruction set.
        const int32_t t = int32_t(c);
        return float(t) > c ? t - 1 : t;
    }
    GridCellRange CellsOf(const GridBox& box) const {
        return {CellOf(box.minX), CellOf(box.minZ), CellOf(box.maxX), CellOf(box.maxZ)};
    }

    // Bit g set: group g has items in the grid (oversized ones excepted).
    uint32_t UsedGroups() const { return _usedGroups; }

    // The entries of group `group` stored in the bucket of cell (x, z). Other cells that hash
    // to the same bucket share it, so callers check the boxes they get.
    std::span<const GridEntry> Bucket(int32_t x, int32_t z, int group) const {
        if (!((_usedGroups >> group) & 1u)) return {};
        const uint32_t b = BucketOf(x, z, group);
        return {_entries.data() + _bucketStart[b], _entries.data() + _bucketStart[b + 1]};
    }
    std::span<const GridEntry> AllEntries() const { return _entries; }
    std::span<const GridEntry> Oversized() const { return _oversized; }

    // The union of every box of the last build (empty grid: an inverted box).
    const GridBox& Bounds() const { return _bounds; }
    size_t BucketCount() const { return _totalBuckets; }

  private:
  public:
    // The bucket of cell (x, z) in a group's range, and each group's bucket range, for walks
    // over the grid in memory order.
    uint32_t BucketOf(int32_t x, int32_t z, int group) const {
        const Slot& s = _slots[group];
        return s.base + (uint32_t(x) & s.maskX) + ((uint32_t(z) & s.maskZ) << s.shiftZ);
    }

  private:
    struct Slot {
        uint32_t base = 0, count = 0, maskX = 0, maskZ = 0, shiftZ = 0;
    };

    float _cellSize = 1.5f;
    float _inverseCellSize = 1.0f / 1.5f;
    Slot _slots[32];
    uint32_t _usedGroups = 0;
    uint32_t _totalBuckets = 0;
    uint32_t _groupCounts[32] = {};
    std::vector<uint32_t> _bucketStart;  // _totalBuckets + 1 offsets into _entries
    std::vector<uint32_t> _bucketFill;
    std::vector<uint32_t> _bucketLastItem;  // avoids storing a wrapping item twice in a bucket
    std::vector<GridEntry> _entries;
    std::vector<GridEntry> _oversized;
    GridBox _bounds{1, 1, -1, -1};
};

}  // namespace engine
