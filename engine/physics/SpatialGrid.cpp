/*
 * Sorts boxes into hashed grid cells, with a separate run of buckets for each of up to 32 groups.
 * Build first measures the bounds and group sizes, then sizes each group's table, counts the
 * entries per bucket, turns the counts into start offsets and fills one flat entry array. Boxes
 * covering too many cells go to a separate oversized list instead. Both passes must skip the same
 * items and cells, or the offsets would not match the entries written.
 */
#include "engine/physics/SpatialGrid.h"

#include <algorithm>

namespace engine {

SpatialGrid::SpatialGrid(float cellSize) {
    SetCellSize(cellSize);
}

void SpatialGrid::SetCellSize(float cellSize) {
    _cellSize = cellSize > 0.01f ? cellSize : 0.01f;
    _inverseCellSize = 1.0f / _cellSize;
}

void SpatialGrid::Build(const GridBox* boxes, const uint32_t* items, const uint8_t* groups, size_t count) {
    _oversized.clear();
    // An inverted box, min above max, marks the bounds as empty; the first item replaces it, and
    // it stays inverted when count is 0.
    _bounds = GridBox{1, 1, -1, -1};
    _usedGroups = 0;
    std::fill(std::begin(_groupCounts), std::end(_groupCounts), 0u);
    for (size_t i = 0; i < count; ++i) {
        const GridBox& box = boxes[i];
        if (_bounds.minX > _bounds.maxX) {
            _bounds = box;
        } else {
            _bounds.minX = std::min(_bounds.minX, box.minX);
            _bounds.minZ = std::min(_bounds.minZ, box.minZ);
            _bounds.maxX = std::max(_bounds.maxX, box.maxX);
            _bounds.maxZ = std::max(_bounds.maxZ, box.maxZ);
        }
        ++_groupCounts[groups[i] & 31];
    }
    // About two buckets per item in each group in use.
    _totalBuckets = 0;
    for (int g = 0; g < 32; ++g) {
        if (_groupCounts[g] == 0) continue;
        _usedGroups |= 1u << g;
        uint32_t shiftX = 3, shiftZ = 3;  // at least 8 x 8 cells
        // Doubles the columns and rows in turn: 100 items want 200 buckets, so 8 x 8 grows to 16 x
        // 8 (128) and then 16 x 16 (256).
        while ((1u << (shiftX + shiftZ)) < _groupCounts[g] * 2) {
            if (shiftX <= shiftZ)
                ++shiftX;
            else
                ++shiftZ;
        }
        const uint32_t n = 1u << (shiftX + shiftZ);
        _slots[g] = {_totalBuckets, n, (1u << shiftX) - 1, (1u << shiftZ) - 1, shiftX};
        _totalBuckets += n;
    }
    // The arrays only grow, so a smaller build reuses them; the fills below therefore reset just
    // the part in use.
    if (_bucketStart.size() < size_t(_totalBuckets) + 1) {
        _bucketStart.resize(_totalBuckets + 1);
        _bucketFill.resize(_totalBuckets);
        _bucketLastItem.resize(_totalBuckets);
    }
    std::fill(_bucketStart.begin(), _bucketStart.begin() + _totalBuckets + 1, 0u);
    std::fill(_bucketLastItem.begin(), _bucketLastItem.begin() + _totalBuckets, UINT32_MAX);

    // Only an item wider than its group's wrap can land in one bucket twice.
    auto wraps = [&](const GridCellRange& r, int group) {
        const Slot& s = _slots[group];
        // With 8 columns maskX is 7, so a span of eight cells already asks for the check, one cell
        // before a bucket can repeat.
        return uint32_t(r.x1 - r.x0) >= s.maskX || uint32_t(r.z1 - r.z0) >= s.maskZ;
    };
    // Pass 1: count entries per bucket.
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        const GridCellRange r = CellsOf(boxes[i]);
        const int group = groups[i] & 31;
        if (r.Count() > kMaxCellsPerItem) {
            _oversized.push_back({boxes[i], items[i], uint16_t(group), 1});
            continue;
        }
        const bool dedupe = wraps(r, group);
        for (int32_t z = r.z0; z <= r.z1; ++z) {
            for (int32_t x = r.x0; x <= r.x1; ++x) {
                const uint32_t b = BucketOf(x, z, group);
                if (dedupe) {
                    // The stamp is the position i in the input, not items[i], so equal item ids
                    // are still entered separately.
                    if (_bucketLastItem[b] == uint32_t(i)) continue;
                    _bucketLastItem[b] = uint32_t(i);
                }
                // Counting one slot ahead lets the running sum yield starts: counts 2, 0, 3 become
                // 0, 2, 2, 5, and bucket b ends where b + 1 starts.
                ++_bucketStart[b + 1];
                ++total;
            }
        }
    }
    for (uint32_t b = 0; b < _totalBuckets; ++b) {
        _bucketStart[b + 1] += _bucketStart[b];
        _bucketFill[b] = _bucketStart[b];
    }
    _entries.resize(total);

    // Pass 2: fill in item order, so every bucket lists its items in the order given.
    std::fill(_bucketLastItem.begin(), _bucketLastItem.begin() + _totalBuckets, UINT32_MAX);
    for (size_t i = 0; i < count; ++i) {
        const GridCellRange r = CellsOf(boxes[i]);
        if (r.Count() > kMaxCellsPerItem) continue;
        const int group = groups[i] & 31;
        const bool dedupe = wraps(r, group);
        // The bucket of the lowest cell is visited first, so exactly one entry per item carries
        // the home flag, even when its cells wrap.
        const uint32_t home = BucketOf(r.x0, r.z0, group);
        for (int32_t z = r.z0; z <= r.z1; ++z) {
            for (int32_t x = r.x0; x <= r.x1; ++x) {
                const uint32_t b = BucketOf(x, z, group);
                if (dedupe) {
                    if (_bucketLastItem[b] == uint32_t(i)) continue;
                    _bucketLastItem[b] = uint32_t(i);
                }
                _entries[_bucketFill[b]++] =
                    GridEntry{boxes[i], items[i], uint16_t(group), uint16_t(b == home)};
            }
        }
    }
}

}  // namespace engine
