#include "engine/physics/CrowdSeparation.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The cell of a coordinate; far or not-a-number coordinates land in the outermost cells.
int32_t CellOf(float v, float inverseCell) {
    const float c = v * inverseCell;
    if (!(c > -1.0e9f)) return -1000000000;
    if (c > 1.0e9f) return 1000000000;
    const int32_t t = int32_t(c);
    return float(t) > c ? t - 1 : t;
}

template <typename Vector>
void Grow(Vector& v, size_t count) {
    if (v.size() < count) v.resize(std::max(count, 2 * v.size()));
}

}  // namespace

void CrowdSeparation::Set(uint32_t member, uint32_t slot, float offsetX, float offsetZ, float radius) {
    if (member >= _indexOf.size()) _indexOf.resize(std::max<size_t>(member + 1, 2 * _indexOf.size()), kNone);
    uint32_t k = _indexOf[member];
    if (k == kNone) {
        k = uint32_t(_member.size());
        _indexOf[member] = k;
        _member.push_back(member);
        _slot.push_back(slot);
        _offsetX.push_back(offsetX);
        _offsetZ.push_back(offsetZ);
        _radius.push_back(radius);
        return;
    }
    _slot[k] = slot;
    _offsetX[k] = offsetX;
    _offsetZ[k] = offsetZ;
    _radius[k] = radius;
}

void CrowdSeparation::Remove(uint32_t member) {
    if (!Contains(member)) return;
    const uint32_t k = _indexOf[member], last = uint32_t(_member.size() - 1);
    if (k != last) {
        _member[k] = _member[last];
        _slot[k] = _slot[last];
        _offsetX[k] = _offsetX[last];
        _offsetZ[k] = _offsetZ[last];
        _radius[k] = _radius[last];
        _indexOf[_member[k]] = k;
    }
    _member.pop_back();
    _slot.pop_back();
    _offsetX.pop_back();
    _offsetZ.pop_back();
    _radius.pop_back();
    _indexOf[member] = kNone;
}

void CrowdSeparation::Clear() {
    for (const uint32_t member : _member) _indexOf[member] = kNone;
    _member.clear();
    _slot.clear();
    _offsetX.clear();
    _offsetZ.clear();
    _radius.clear();
    _overlaps = 0;
    _overlapRatioSum = 0.0;
}

void CrowdSeparation::SortIntoCells(const std::vector<SolverBody>& bodies) {
    // A wrapped table (at least 4 x 4, so that a cell's forward
    // neighbours are buckets of their own), cells two of the largest small radii wide: two small
    // members that overlap stand in the same or neighbouring cells. Members more than twice as
    // wide as the mean (a boss among the crowd) would make every cell hold dozens; they are kept
    // aside and meet the table by range.
    const size_t n = _member.size();
    double sum = 0.0;
    for (const float r : _radius) sum += double(r);
    const float wide = 2.0f * float(sum / double(n));
    float largest = 0.0f;
    for (const float r : _radius)
        if (r <= wide) largest = std::max(largest, r);
    _cell = std::max(2.0f * largest, 1e-4f);
    const float inverseCell = 1.0f / _cell;
    // The table spans the crowd where it can (no two far cells then share a bucket, which keeps
    // the cells few to a bucket and the rings in order), with at most four cells per member.
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    for (size_t k = 0; k < n; ++k) {
        const SolverBody& b = bodies[_slot[k]];
        const float x = b.x + _offsetX[k], z = b.z + _offsetZ[k];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    auto shiftFor = [&](float span) {
        uint32_t shift = 2;
        const float cellsAcross = span * inverseCell + 3.0f;
        while (shift < 20 && float(1u << shift) < cellsAcross) ++shift;  // not a number: 20
        return shift;
    };
    uint32_t shiftX = shiftFor(maxX - minX), shiftZ = shiftFor(maxZ - minZ);
    uint32_t most = 4;
    while ((size_t(1) << most) < 4 * n) ++most;
    while (shiftX + shiftZ > most) {
        if (shiftX >= shiftZ)
            --shiftX;
        else
            --shiftZ;
    }
    _maskX = (1u << shiftX) - 1;
    _maskZ = (1u << shiftZ) - 1;
    _shiftZ = shiftX;
    const uint32_t cells = 1u << (shiftX + shiftZ);
    _cellStart.assign(cells + 2, 0u);
    Grow(_cellOf, n);
    // The wide members go into one extra bucket past the table, so they come last.
    for (size_t k = 0; k < n; ++k) {
        const SolverBody& b = bodies[_slot[k]];
        uint32_t cell = cells;
        if (_radius[k] <= wide) {
            const uint32_t x = uint32_t(CellOf(b.x + _offsetX[k], inverseCell));
            const uint32_t z = uint32_t(CellOf(b.z + _offsetZ[k], inverseCell));
            cell = (x & _maskX) + ((z & _maskZ) << _shiftZ);
        }
        _cellOf[k] = cell;
        ++_cellStart[cell + 1];
    }
    for (uint32_t c = 0; c <= cells; ++c) _cellStart[c + 1] += _cellStart[c];
    for (auto* v : {&_x, &_z, &_ox, &_oz, &_r, &_w}) Grow(*v, n);
    Grow(_bodyOf, n);
    // _cellStart[c] runs ahead as members are placed and ends at the next cell's start; the
    // starts are one cell behind afterwards and put back by a shift.
    for (size_t k = 0; k < n; ++k) {
        const uint32_t at = _cellStart[_cellOf[k]]++;
        const SolverBody& b = bodies[_slot[k]];
        _ox[at] = _offsetX[k];
        _oz[at] = _offsetZ[k];
        _x[at] = b.x + _offsetX[k];
        _z[at] = b.z + _offsetZ[k];
        _r[at] = _radius[k];
        _w[at] = b.inverseMass;
        _bodyOf[at] = _slot[k];
    }
    for (uint32_t c = cells + 1; c > 0; --c) _cellStart[c] = _cellStart[c - 1];
    _cellStart[0] = 0;
    _cells = cells;
    // The crowd's middle, where the pushes start.
    double sumX = 0.0, sumZ = 0.0;
    for (size_t k = 0; k < n; ++k) {
        sumX += double(_x[k]);
        sumZ += double(_z[k]);
    }
    _centerX = float(sumX / double(n));
    _centerZ = float(sumZ / double(n));
    _middleX = CellOf(_centerX, inverseCell);
    _middleZ = CellOf(_centerZ, inverseCell);
}

template <typename Meet>
void CrowdSeparation::VisitPairs(Meet&& meet) {
    // Each cell against itself, its right neighbour and the three cells of the next row: every
    // pair of neighbouring cells once. The cells are taken in rings around the crowd's middle
    // (the window of one table's width and depth centred there holds each bucket once), so the
    // pairs come from the middle outwards.
    const int32_t width = int32_t(_maskX) + 1, depth = int32_t(_maskZ) + 1;
    const int32_t x0 = _middleX - width / 2, x1 = x0 + width - 1;
    const int32_t z0 = _middleZ - depth / 2, z1 = z0 + depth - 1;
    auto bucket = [&](int32_t x, int32_t z) {
        return (uint32_t(x) & _maskX) + ((uint32_t(z) & _maskZ) << _shiftZ);
    };
    auto visit = [&](int32_t x, int32_t z) {
        const uint32_t cell = bucket(x, z);
        const uint32_t s = _cellStart[cell], e = _cellStart[cell + 1];
        if (s == e) return;
        for (uint32_t i = s; i < e; ++i)
            for (uint32_t j = i + 1; j < e; ++j) meet(i, j);
        const uint32_t others[4] = {bucket(x + 1, z), bucket(x - 1, z + 1), bucket(x, z + 1),
                                    bucket(x + 1, z + 1)};
        for (const uint32_t other : others) {
            const uint32_t os = _cellStart[other], oe = _cellStart[other + 1];
            for (uint32_t i = s; i < e; ++i)
                for (uint32_t j = os; j < oe; ++j) meet(i, j);
        }
    };
    const int32_t rings =
        std::max(std::max(_middleX - x0, x1 - _middleX), std::max(_middleZ - z0, z1 - _middleZ));
    for (int32_t k = 0; k <= rings; ++k) {
        for (int32_t z = std::max(z0, _middleZ - k); z <= std::min(z1, _middleZ + k); ++z) {
            const bool edge = z == _middleZ - k || z == _middleZ + k;
            if (edge) {
                for (int32_t x = std::max(x0, _middleX - k); x <= std::min(x1, _middleX + k); ++x)
                    visit(x, z);
            } else {
                if (_middleX - k >= x0) visit(_middleX - k, z);
                if (k > 0 && _middleX + k <= x1) visit(_middleX + k, z);
            }
        }
    }
    // The wide members: against each other, and against the cells their reach covers (a range
    // wider than the wrapped table visits each bucket once).
    const uint32_t ws = _cellStart[_cells], we = _cellStart[_cells + 1];
    const float inverseCell = 1.0f / _cell;
    for (uint32_t i = ws; i < we; ++i) {
        for (uint32_t j = i + 1; j < we; ++j) meet(i, j);
        const float reach = _r[i] + 0.5f * _cell;
        const int32_t wx0 = CellOf(_x[i] - reach, inverseCell), wz0 = CellOf(_z[i] - reach, inverseCell);
        int32_t wx1 = CellOf(_x[i] + reach, inverseCell), wz1 = CellOf(_z[i] + reach, inverseCell);
        if (int64_t(wx1) - wx0 > int64_t(_maskX)) wx1 = wx0 + int32_t(_maskX);
        if (int64_t(wz1) - wz0 > int64_t(_maskZ)) wz1 = wz0 + int32_t(_maskZ);
        for (int32_t z = wz0; z <= wz1; ++z) {
            for (int32_t x = wx0; x <= wx1; ++x) {
                const uint32_t b = bucket(x, z);
                for (uint32_t j = _cellStart[b]; j < _cellStart[b + 1]; ++j) meet(j, i);
            }
        }
    }
}

void CrowdSeparation::Separate(std::vector<SolverBody>& bodies) {
    _overlaps = 0;
    _overlapRatioSum = 0.0;
    const size_t n = _member.size();
    if (n < 2) return;
    SortIntoCells(bodies);
    // The arrays through plain pointers: the compiler then keeps them in registers instead of
    // reading each vector again after every store.
    float* const x = _x.data();
    float* const z = _z.data();
    const float* const r = _r.data();
    const float* const w = _w.data();
    const uint32_t* const bodyOf = _bodyOf.data();
    const float centerX = _centerX, centerZ = _centerZ, stiffness = _stiffness;
    // Each pair is pushed apart at once (the next pair sees where it moved), so a push runs on
    // outwards through the crowd within a pass. In the first half of the passes a pair shares
    // its push by inverse mass; in the second the inner member is held and the outer one takes
    // it all, so a crowd pressing on its middle yields outwards instead of sinking into itself.
    // The order is fixed by the members' order, so a seeded run pushes the same way every time.
    // The first pass walks the table from the middle outwards, counts the overlaps and lists the
    // pairs near enough to meet during the step (within a margin of touching, something of them
    // movable), each knowing which of its members stands further out; the later passes walk
    // that list.
    size_t overlaps = 0;
    double ratioSum = 0.0;
    auto push = [&](const NearPair& p, bool counting, bool hold) {
        const uint32_t i = p.inner, j = p.outer;
        const float dx = x[j] - x[i], dz = z[j] - z[i];
        const float reach = r[i] + r[j];
        const float d2 = dx * dx + dz * dz;
        if (!(d2 < reach * reach)) return;
        float nx, nz, d;
        if (d2 > 1e-12f) {
            const float inverse = 1.0f / std::sqrt(d2);
            d = d2 * inverse;
            nx = dx * inverse;
            nz = dz * inverse;
        } else {
            // Coincident centres: a direction from the bodies, so a heap spawned on one point
            // spreads out instead of moving as a line.
            const float angle =
                float((bodyOf[i] * 2654435761u) ^ (bodyOf[j] * 40503u)) * (6.2831853f / 4294967296.0f);
            nx = std::cos(angle);
            nz = std::sin(angle);
            d = 0.0f;
        }
        const float overlap = reach - d;
        if (counting) {
            ++overlaps;
            ratioSum += double(overlap / reach);
        }
        float shareI = w[i] / (w[i] + w[j]);
        if (hold && w[j] > 0.0f) shareI = 0.0f;
        const float k = stiffness * overlap;
        x[i] -= nx * k * shareI;
        z[i] -= nz * k * shareI;
        x[j] += nx * k * (1.0f - shareI);
        z[j] += nz * k * (1.0f - shareI);
    };
    _pairs.clear();
    const float margin = kNearMargin * _cell;
    VisitPairs([&](uint32_t i, uint32_t j) {
        const float dx = x[j] - x[i], dz = z[j] - z[i];
        const float reach = r[i] + r[j] + margin;
        const bool near = dx * dx + dz * dz < reach * reach && bodyOf[i] != bodyOf[j] && w[i] + w[j] > 0.0f;
        if (!near) return;
        const float ix = x[i] - centerX, iz = z[i] - centerZ, jx = x[j] - centerX, jz = z[j] - centerZ;
        const NearPair p = jx * jx + jz * jz >= ix * ix + iz * iz ? NearPair{i, j} : NearPair{j, i};
        _pairs.push_back(p);
        push(p, true, false);
    });
    for (int pass = 1; pass < _passes; ++pass) {
        const bool hold = pass >= _passes / 2;
        for (const NearPair& p : _pairs) push(p, false, hold);
    }
    _overlaps = overlaps;
    _overlapRatioSum = ratioSum;
    // The members' bodies where the passes left them (immovable ones were never moved).
    const uint32_t placed = _cellStart[_cells + 1];
    for (uint32_t k = 0; k < placed; ++k) {
        if (!(_w[k] > 0.0f)) continue;
        SolverBody& b = bodies[_bodyOf[k]];
        b.x = _x[k] - _ox[k];
        b.z = _z[k] - _oz[k];
    }
}

}  // namespace engine
