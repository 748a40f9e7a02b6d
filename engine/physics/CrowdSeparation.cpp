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

uint32_t CrowdSeparation::RowCell(int32_t dx, int32_t dz) const {
    // Row by row (dz), each row along dx: a cell's right neighbour follows it, and the three
    // cells of the next row lie side by side, so the passes read neighbours as ranges.
    const int32_t width = 2 * _rings + 1;
    return uint32_t((dz + _rings) * width + (dx + _rings));
}

void CrowdSeparation::SortIntoCells(const std::vector<SolverBody>& bodies) {
    // A table of cells two of the largest small radii wide around the crowd's middle (its
    // centroid), numbered row by row: two small members that overlap stand in the same or
    // neighbouring cells, and a cell's neighbours on its row and the next lie side by side in
    // memory (the passes still walk the cells ring by ring from the middle). The table reaches the crowd's
    // edge where it can, with at most about four cells per member; members beyond it count as standing in its
    // edge cells (neighbours stay neighbours). Members more than twice as wide as the mean (a boss among the
    // crowd) would make every cell hold dozens; they are kept aside and meet the table by range.
    const size_t n = _member.size();
    double sum = 0.0, sumX = 0.0, sumZ = 0.0;
    for (const float r : _radius) sum += double(r);
    const float wide = 2.0f * float(sum / double(n));
    float largest = 0.0f;
    for (const float r : _radius)
        if (r <= wide) largest = std::max(largest, r);
    _cell = std::max(2.0f * largest, 1e-4f);
    const float inverseCell = 1.0f / _cell;
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    for (size_t k = 0; k < n; ++k) {
        const SolverBody& b = bodies[_slot[k]];
        const float x = b.x + _offsetX[k], z = b.z + _offsetZ[k];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
        sumX += double(x);
        sumZ += double(z);
    }
    _centerX = float(sumX / double(n));
    _centerZ = float(sumZ / double(n));
    _middleX = CellOf(_centerX, inverseCell);
    _middleZ = CellOf(_centerZ, inverseCell);
    const float reach =
        std::max(std::max(maxX - _centerX, _centerX - minX), std::max(maxZ - _centerZ, _centerZ - minZ));
    int32_t rings = 2;
    const int32_t mostRings = std::max<int32_t>(2, int32_t(std::sqrt(double(n))));  // (2k + 1)^2 <= ~4n
    if (!(reach * inverseCell + 1.0f <= float(mostRings)))  // not a number: as many as may be
        rings = mostRings;
    else
        rings = std::max<int32_t>(2, int32_t(reach * inverseCell) + 2);
    _rings = rings;  // RowCell reads it
    const uint32_t cells = uint32_t(2 * rings + 1) * uint32_t(2 * rings + 1);
    _cellStart.assign(cells + 2, 0u);
    Grow(_cellOf, n);
    // The wide members go into one extra bucket past the table, so they come last.
    for (size_t k = 0; k < n; ++k) {
        const SolverBody& b = bodies[_slot[k]];
        uint32_t cell = cells;
        if (_radius[k] <= wide) {
            const int64_t dx = int64_t(CellOf(b.x + _offsetX[k], inverseCell)) - _middleX;
            const int64_t dz = int64_t(CellOf(b.z + _offsetZ[k], inverseCell)) - _middleZ;
            cell = RowCell(int32_t(std::clamp<int64_t>(dx, -rings, rings)),
                           int32_t(std::clamp<int64_t>(dz, -rings, rings)));
        }
        _cellOf[k] = cell;
        ++_cellStart[cell + 1];
    }
    for (uint32_t c = 0; c <= cells; ++c) _cellStart[c + 1] += _cellStart[c];
    for (auto* v : {&_ox, &_oz}) Grow(*v, n);
    Grow(_circle, n);
    Grow(_bodyOf, n);
    // _cellStart[c] runs ahead as members are placed and ends at the next cell's start; the
    // starts are one cell behind afterwards and put back by a shift.
    for (size_t k = 0; k < n; ++k) {
        const uint32_t at = _cellStart[_cellOf[k]]++;
        const SolverBody& b = bodies[_slot[k]];
        _ox[at] = _offsetX[k];
        _oz[at] = _offsetZ[k];
        _circle[at] = Circle{b.x + _offsetX[k], b.z + _offsetZ[k], _radius[k], b.inverseMass};
        _bodyOf[at] = _slot[k];
    }
    for (uint32_t c = cells + 1; c > 0; --c) _cellStart[c] = _cellStart[c - 1];
    _cellStart[0] = 0;
    _cells = cells;
}

template <typename Meet>
void CrowdSeparation::VisitPairs(Meet&& meet) {
    // The cells ring by ring from the middle outwards, each against itself, its right neighbour
    // and the three cells of the next row: every pair of neighbouring cells once. The table is
    // numbered row by row, so the right neighbour and the next row's three are two ranges of
    // members (cut at the table's edge), met in the same order as cell by cell.
    const int32_t rings = _rings;
    const uint32_t width = uint32_t(2 * rings + 1);
    const uint32_t* const start = _cellStart.data();
    auto visit = [&](int32_t dx, int32_t dz) {
        const uint32_t cell = RowCell(dx, dz);
        const uint32_t s = start[cell], e = start[cell + 1];
        if (s == e) return;
        for (uint32_t i = s; i < e; ++i)
            for (uint32_t j = i + 1; j < e; ++j) meet(i, j);
        if (dx < rings)
            for (uint32_t i = s; i < e; ++i)
                for (uint32_t j = e, je = start[cell + 2]; j < je; ++j) meet(i, j);
        if (dz < rings) {
            const uint32_t above = cell + width;
            const uint32_t first = dx > -rings ? above - 1 : above, last = dx < rings ? above + 1 : above;
            for (uint32_t other = first; other <= last; ++other)
                for (uint32_t i = s; i < e; ++i)
                    for (uint32_t j = start[other], je = start[other + 1]; j < je; ++j) meet(i, j);
        }
    };
    visit(0, 0);
    for (int32_t k = 1; k <= rings; ++k) {
        for (int32_t dx = -k; dx <= k; ++dx) visit(dx, -k);
        for (int32_t dz = -k + 1; dz <= k; ++dz) visit(k, dz);
        for (int32_t dx = k - 1; dx >= -k; --dx) visit(dx, k);
        for (int32_t dz = k - 1; dz >= -k + 1; --dz) visit(-k, dz);
    }
    // The wide members: against each other, and against the cells their reach covers (clamped
    // to the table, whose edge cells hold everything beyond it).
    const uint32_t ws = _cellStart[_cells], we = _cellStart[_cells + 1];
    const float inverseCell = 1.0f / _cell;
    auto clampCell = [&](float v, int32_t middle) {
        return int32_t(std::clamp<int64_t>(int64_t(CellOf(v, inverseCell)) - middle, -rings, rings));
    };
    for (uint32_t i = ws; i < we; ++i) {
        for (uint32_t j = i + 1; j < we; ++j) meet(i, j);
        const Circle& c = _circle[i];
        const float reach = c.r + 0.5f * _cell;
        const int32_t x0 = clampCell(c.x - reach, _middleX), x1 = clampCell(c.x + reach, _middleX);
        const int32_t z0 = clampCell(c.z - reach, _middleZ), z1 = clampCell(c.z + reach, _middleZ);
        for (int32_t dz = z0; dz <= z1; ++dz) {
            for (int32_t dx = x0; dx <= x1; ++dx) {
                const uint32_t b = RowCell(dx, dz);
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
    Circle* const c = _circle.data();
    const uint32_t* const bodyOf = _bodyOf.data();
    const float centerX = _centerX, centerZ = _centerZ, stiffness = kStiffness;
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
        Circle& a = c[p.inner];
        Circle& b = c[p.outer];
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float reach = a.r + b.r;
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
            const float angle = float((bodyOf[p.inner] * 2654435761u) ^ (bodyOf[p.outer] * 40503u)) *
                                (6.2831853f / 4294967296.0f);
            nx = std::cos(angle);
            nz = std::sin(angle);
            d = 0.0f;
        }
        const float overlap = reach - d;
        if (counting) {
            ++overlaps;
            ratioSum += double(overlap / reach);
        }
        float shareI = a.w / (a.w + b.w);
        if (hold && b.w > 0.0f) shareI = 0.0f;
        const float k = stiffness * overlap;
        a.x -= nx * k * shareI;
        a.z -= nz * k * shareI;
        b.x += nx * k * (1.0f - shareI);
        b.z += nz * k * (1.0f - shareI);
    };
    _pairs.clear();
    const float margin = kNearMargin * _cell;
    // Most pairs the table offers stand apart: their test is inlined into the sweep, the few near
    // ones are listed and pushed out of line.
    auto listAndPush = [&](uint32_t i, uint32_t j) __attribute__((noinline)) {
        const Circle &a = c[i], &b = c[j];
        if (bodyOf[i] == bodyOf[j] || !(a.w + b.w > 0.0f)) return;
        const float ix = a.x - centerX, iz = a.z - centerZ, jx = b.x - centerX, jz = b.z - centerZ;
        const NearPair p = jx * jx + jz * jz >= ix * ix + iz * iz ? NearPair{i, j} : NearPair{j, i};
        _pairs.push_back(p);
        push(p, true, false);
    };
    VisitPairs([&](uint32_t i, uint32_t j) __attribute__((always_inline)) {
        const Circle &a = c[i], &b = c[j];
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float reach = a.r + b.r + margin;
        if (dx * dx + dz * dz < reach * reach) listAndPush(i, j);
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
        const Circle& placedCircle = _circle[k];
        if (!(placedCircle.w > 0.0f)) continue;
        SolverBody& b = bodies[_bodyOf[k]];
        b.x = placedCircle.x - _ox[k];
        b.z = placedCircle.z - _oz[k];
    }
}

}  // namespace engine
