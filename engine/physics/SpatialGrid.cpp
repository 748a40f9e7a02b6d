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

void SpatialGrid::Build(const GridBox* boxes, const uint32_t* items, size_t count) {
    _oversized.clear();
    _bounds = GridBox{1, 1, -1, -1};

    // Size the table for about two buckets per item; it only ever grows.
    uint32_t wanted = 1024;
    while (wanted < count * 2) wanted *= 2;
    if (wanted > _bucketCount || _bucketStart.empty()) {
        _bucketCount = wanted;
        _bucketStart.assign(_bucketCount + 1, 0);
        _bucketFill.assign(_bucketCount, 0);
        _bucketLastItem.assign(_bucketCount, -1);
    } else {
        std::fill(_bucketStart.begin(), _bucketStart.end(), 0);
        std::fill(_bucketLastItem.begin(), _bucketLastItem.end(), -1);
    }

    // Pass 1: count entries per bucket.
    size_t total = 0;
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
        const GridCellRange r = CellsOf(box);
        if (r.Count() > kMaxCellsPerItem) {
            _oversized.push_back({box, items[i]});
            continue;
        }
        for (int32_t z = r.z0; z <= r.z1; ++z) {
            for (int32_t x = r.x0; x <= r.x1; ++x) {
                const uint32_t b = BucketOf(x, z);
                if (_bucketLastItem[b] == int64_t(i)) continue;
                _bucketLastItem[b] = int64_t(i);
                ++_bucketStart[b + 1];
                ++total;
            }
        }
    }
    for (uint32_t b = 0; b < _bucketCount; ++b) {
        _bucketStart[b + 1] += _bucketStart[b];
        _bucketFill[b] = _bucketStart[b];
    }
    _entries.resize(total);

    // Pass 2: fill in item order, so every bucket lists its items by increasing index.
    std::fill(_bucketLastItem.begin(), _bucketLastItem.end(), -1);
    for (size_t i = 0; i < count; ++i) {
        const GridBox& box = boxes[i];
        const GridCellRange r = CellsOf(box);
        if (r.Count() > kMaxCellsPerItem) continue;
        for (int32_t z = r.z0; z <= r.z1; ++z) {
            for (int32_t x = r.x0; x <= r.x1; ++x) {
                const uint32_t b = BucketOf(x, z);
                if (_bucketLastItem[b] == int64_t(i)) continue;
                _bucketLastItem[b] = int64_t(i);
                _entries[_bucketFill[b]++] = GridEntry{box, items[i]};
            }
        }
    }
}

}  // namespace engine
