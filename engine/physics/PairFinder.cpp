#include "engine/physics/PairFinder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace engine {

using namespace physics_step;

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// assign() sizes a vector to exactly the count given, so a crowd growing by a few shapes at a
// time would reallocate at every rebuild; the capacity grows in doublings instead.
template <typename Vector, typename Value>
void AssignGrowing(Vector& v, std::size_t count, const Value& value) {
    if (count > v.capacity()) v.reserve(std::max(count, 2 * v.capacity()));
    v.assign(count, value);
}

}  // namespace

int32_t PairFinder::PairCell(float v, float inverseCell) const {
    const float c = v * inverseCell;
    if (!(c > -1.0e9f)) return -1000000000;
    if (c > 1.0e9f) return 1000000000;
    const int32_t t = int32_t(c);
    return float(t) > c ? t - 1 : t;
}

bool PairFinder::InTables(const ShapeHot& h) const {
    // Shapes of kinematic bodies move every step and large shapes meet many: both are paired
    // afresh each step instead of being kept in the tables.
    if (h.body != kNone && !((*_stepBodies)[h.body].inverseMass > 0.0f)) return false;
    const float extent = std::max(h.extentX, h.extentZ) + _pairMargin;
    return extent <= _cellSize * 0.5f;
}

void PairFinder::LayOutPairTables() {
    // One wrapped table per group in use, one to two cells per shape kept in the tables, at
    // least 4 x 4 so that the forward neighbours of a cell are distinct buckets.
    uint32_t counts[32] = {};
    float reach[32] = {};
    for (const ShapeHot& h : _hot) {
        if (!(h.flags & kHotLive) || !InTables(h)) continue;
        const float extent = std::max(h.extentX, h.extentZ) + _pairMargin + _skin;
        const int group = h.layer & 31;
        ++counts[group];
        reach[group] = std::max(reach[group], extent);
    }
    uint32_t total = 0;
    _tableGroups = 0;
    for (int g = 0; g < 32; ++g) {
        PairTable& t = _tables[g];
        t = PairTable{};
        if (counts[g] == 0) continue;
        _tableGroups |= 1u << g;
        uint32_t shiftX = 2, shiftZ = 2;
        while ((1u << (shiftX + shiftZ)) < counts[g]) {
            if (shiftX <= shiftZ)
                ++shiftX;
            else
                ++shiftZ;
        }
        t.base = total;
        t.count = 1u << (shiftX + shiftZ);
        t.maskX = (1u << shiftX) - 1;
        t.maskZ = (1u << shiftZ) - 1;
        t.shiftZ = shiftX;
        t.reach = reach[g];
        t.inverseCell = 1.0f / std::max(2.0f * reach[g], 1e-4f);
        t.items = counts[g];
        total += t.count;
    }
    _tableBuckets = total;
    if (_cellStart.size() < size_t(total) + 1) {
        _cellStart.resize(total + 1);
        _cellFill.resize(total);
    }
}

PairFinder::PairItem PairFinder::ItemOf(uint32_t shape, float widen) const {
    // Static shapes keep their world centre in the offset; the fixed slot sits at 0.
    const ShapeHot& h = _hot[shape];
    const uint32_t slot = h.body != kNone ? h.body : uint32_t((*_stepBodies).size() - 1);
    const SolverBody& b = (*_stepBodies)[slot];
    const float cx = b.x + h.offsetX, cy = b.y + h.offsetY, cz = b.z + h.offsetZ;
    const float ex = h.extentX + widen, ez = h.extentZ + widen;
    const uint32_t flags = h.flags | (b.inverseMass > 0.0f ? kItemMoves : 0u);
    return {cx - ex, cz - ez, cx + ex,   cz + ez,   cy - h.halfY, cy + h.halfY,
            shape,   slot,    h.offsetX, h.offsetZ, h.radius,     flags};
}

void PairFinder::BuildPairTables() {
    // Every shape kept in the tables is counted-sorted into the cell of its centre, its box
    // widened by the skin; the rest start the list of fresh shapes.
    LayOutPairTables();
    if (_staging.size() < _hot.size()) {
        _staging.resize(_hot.size());
        _stagingBucket.resize(_hot.size());
    }
    size_t staged = 0;
    const uint32_t total = _tableBuckets;
    std::fill(_cellStart.begin(), _cellStart.begin() + total + 1, 0u);
    for (uint32_t i = 0; i < _hot.size(); ++i) {
        const ShapeHot& h = _hot[i];
        if (!(h.flags & kHotLive)) continue;
        if (!InTables(h)) {
            _freshMark[i] = 1;
            _freshShapes.push_back(i);
            continue;
        }
        const PairItem item = ItemOf(i, _pairMargin + _skin);
        if (!(item.minX <= item.maxX && item.minZ <= item.maxZ)) continue;  // not a number: meets nothing
        PairTable& t = _tables[h.layer & 31];
        t.minX = std::min(t.minX, item.minX);
        t.minZ = std::min(t.minZ, item.minZ);
        t.maxX = std::max(t.maxX, item.maxX);
        t.maxZ = std::max(t.maxZ, item.maxZ);
        if (item.yMin < t.yMin) t.yMin = item.yMin;
        if (item.yMax > t.yMax) t.yMax = item.yMax;
        const SolverBody& b = (*_stepBodies)[item.body];
        const float cx = b.x + h.offsetX, cz = b.z + h.offsetZ;
        const uint32_t x = uint32_t(PairCell(cx, t.inverseCell));
        const uint32_t z = uint32_t(PairCell(cz, t.inverseCell));
        const uint32_t bucket = t.base + (x & t.maskX) + ((z & t.maskZ) << t.shiftZ);
        _staging[staged] = item;
        _stagingBucket[staged] = bucket;
        ++staged;
        ++_cellStart[bucket + 1];
    }
    for (uint32_t b = 0; b < total; ++b) {
        _cellStart[b + 1] += _cellStart[b];
        _cellFill[b] = _cellStart[b];
    }
    _items.resize(staged);
    for (size_t k = 0; k < staged; ++k) {
        const uint32_t at = _cellFill[_stagingBucket[k]]++;
        _items[at] = _staging[k];
        _itemOf[_staging[k].shape] = at;
    }
}

void PairFinder::FillSolverPair(SolverPair& sp, const PairItem& a, const PairItem& b, uint32_t flags,
                                uint32_t pair) {
    sp.bodyA = a.body;
    sp.bodyB = b.body;
    sp.offsetAx = a.offsetX;
    sp.offsetAz = a.offsetZ;
    sp.offsetBx = b.offsetX;
    sp.offsetBz = b.offsetZ;
    sp.radiusSum = a.radius + b.radius;
    sp.pair = pair;
    sp.circles = !(flags & kHotBox);
    sp.reports = (flags & kHotReports) != 0;
    sp.touching = 0;
    sp.near = 0;
}

void PairFinder::TryPair(const PairItem& p, const PairItem& q) {
    // Called for boxes that overlap, of layers that meet, on different bodies, heights overlapping.
    // The items carry what a pair needs, so nothing else is looked up here.
    const bool ordered = p.shape < q.shape;
    const PairItem& a = ordered ? p : q;
    const PairItem& b = ordered ? q : p;
    const uint32_t flags = a.flags | b.flags;
    const bool trigger = (flags & kHotTrigger) != 0;
    if (!trigger) {
        // Solid pairs need something that moves when pushed.
        if (!(flags & kItemMoves)) return;
        SolverPair sp;
        FillSolverPair(sp, a, b, flags, uint32_t(_pairs.size()));
        _solver.push_back(sp);
    } else {
        _triggers.push_back(uint32_t(_pairs.size()));
    }
    _pairs.push_back({a.shape, b.shape, trigger});
}

bool PairFinder::ListNeedsRebuild() {
    if (_listStale || !(_skin > 0.0f) || _listBodies != _stepBodies->size() - 1) return true;
    // A body that strayed past the skin in the plane takes its shapes out of the tables: from
    // now on they are paired afresh each step, their kept pairs staying. One whose height
    // changed at all also clears its kept pairs, so that every kept pair and every item in the
    // tables has the heights of the build exactly and the height test needs no slack.
    const float reach2 = _skin * _skin;
    for (uint32_t i = 0; i < _listBodies; ++i) {
        const SolverBody& b = (*_stepBodies)[i];
        if (!(b.inverseMass > 0.0f) || _bodyLeft[i] == kBodyCleared) continue;
        const Anchor& anchor = _anchors[i];
        const float dx = b.x - anchor.x, dz = b.z - anchor.z;
        const bool rose = !(b.y == anchor.y);
        if (!rose && (_bodyLeft[i] == kBodyStrayed || dx * dx + dz * dz <= reach2)) continue;
        _bodyLeft[i] = rose ? kBodyCleared : kBodyStrayed;
        for (uint32_t k = _bodyShapeStart[i]; k < _bodyShapeStart[i + 1]; ++k)
            LeaveList(_bodyShapes[k], true, !rose);
    }
    return _freshShapes.size() > _freshLimit;  // counts the fresh shapes of the build too
}

bool PairFinder::KeptTogether(uint32_t stray, uint32_t other) const {
    // Whether a shape that strayed still has a kept pair with `other`: only if `other` holds
    // its kept pairs too (a shape in the tables or another stray, not a new shape in the slot
    // of a removed one).
    if (stray >= _strayed.size() || !_strayed[stray]) return false;
    if (other >= _strayed.size() || (_leftList[other] && !_strayed[other])) return false;
    for (uint32_t k = _shapePairStart[stray]; k < _shapePairStart[stray + 1]; ++k) {
        if (_shapePartners[k] == other) return true;
    }
    return false;
}

void PairFinder::AddFresh(uint32_t shape) {
    if (_listStale) return;  // the next build sorts it in
    if (_freshMark.size() < _hot.size()) _freshMark.resize(_hot.size(), 0);
    if (_freshMark[shape]) return;
    _freshMark[shape] = 1;
    _freshShapes.push_back(shape);
}

void PairFinder::LeaveList(uint32_t shape, bool fresh, bool strayed) {
    // The shape's item stops meeting anything. A shape that only strayed keeps its kept pairs
    // (they are exact wherever it goes; its fresh pairs skip them). Otherwise they are made
    // harmless in place: no trigger, a solver pair of the fixed slot with itself, one unit
    // apart, in the batches too.
    if (_listStale) return;
    const bool listed = shape < _itemOf.size() && _itemOf[shape] != kNone;
    if (listed && (!_leftList[shape] || (_strayed[shape] && !strayed))) {
        PairItem& item = _items[_itemOf[shape]];
        item.minX = item.minZ = kInfinity;
        item.maxX = item.maxZ = -kInfinity;
        _leftList[shape] = 1;
        _strayed[shape] = strayed;
        if (strayed) {
            if (fresh) AddFresh(shape);
            return;
        }
        const uint32_t fixedSlot = _listBodies;
        for (uint32_t k = _shapePairStart[shape]; k < _shapePairStart[shape + 1]; ++k) {
            const uint32_t p = _shapePairs[k];
            _pairs[p].trigger = false;
            const uint32_t s = _pairSolver[p];
            if (s == kNone) continue;
            SolverPair& sp = _solver[s];
            sp.bodyA = sp.bodyB = fixedSlot;
            sp.offsetAx = sp.offsetAz = sp.offsetBz = 0.0f;
            sp.offsetBx = 1.0f;
            sp.radiusSum = 0.0f;
            sp.circles = 1;
            sp.reports = 0;
            sp.touching = 0;
            sp.near = 0;
            _forgotten.push_back({s, fixedSlot, _listRebuilds});
        }
    }
    if (fresh && _hot[shape].flags & kHotLive) AddFresh(shape);
}

void PairFinder::BuildForQueries(const std::vector<SolverBody>& bodies) {
    // The tables only, as a build lays them out; the kept list is left for the next step.
    _stepBodies = &bodies;
    _freshShapes.clear();
    AssignGrowing(_freshMark, _hot.size(), 0);
    AssignGrowing(_itemOf, _hot.size(), kNone);
    BuildPairTables();
    _stepBodies = nullptr;
}

PairFinder::PlaneBox PairFinder::BoundsOfGroup(int group) const {
    PlaneBox bounds{kInfinity, kInfinity, -kInfinity, -kInfinity};
    if (!((_tableGroups >> group) & 1u)) return bounds;
    const PairTable& t = _tables[group];
    for (uint32_t k = _cellStart[t.base], end = _cellStart[t.base + t.count]; k < end; ++k) {
        const PairItem& item = _items[k];
        if (!(item.minX <= item.maxX)) continue;  // left the tables
        bounds.minX = std::min(bounds.minX, item.minX);
        bounds.minZ = std::min(bounds.minZ, item.minZ);
        bounds.maxX = std::max(bounds.maxX, item.maxX);
        bounds.maxZ = std::max(bounds.maxZ, item.maxZ);
    }
    return bounds;
}

void PairFinder::RebuildPairList() {
    ++_listRebuilds;
    _listStale = false;
    _listBodies = uint32_t(_stepBodies->size() - 1);
    const size_t shapeCount = _hot.size();
    _pairs.clear();
    _solver.clear();
    _freshShapes.clear();
    AssignGrowing(_freshMark, shapeCount, 0);
    AssignGrowing(_leftList, shapeCount, 0);
    AssignGrowing(_strayed, shapeCount, 0);
    AssignGrowing(_itemOf, shapeCount, kNone);
    AssignGrowing(_bodyLeft, _listBodies, 0);
    _anchors.resize(_listBodies);
    for (uint32_t i = 0; i < _listBodies; ++i) {
        const SolverBody& b = (*_stepBodies)[i];
        _anchors[i] = {b.x, b.y, b.z};
    }
    BuildPairTables();

    const size_t found = SweepGroups();
    PairsFromCandidates(found);
    JoinGroups();
    _keptPairs = uint32_t(_pairs.size());
    _triggers.clear();
    for (uint32_t k = 0; k < _keptPairs; ++k)
        if (_pairs[k].trigger) _triggers.push_back(k);
    _keptTriggers = uint32_t(_triggers.size());
    _keptSolver = uint32_t(_solver.size());

    IndexKeptList(shapeCount);
    // Past this many fresh shapes a new build is cheaper than pairing them each step. A build of
    // a 2,000-enemy crowd costs about as much as pairing some 250 shapes afresh for the few steps
    // until the next one; with a sixteenth of the crowd as headroom, a crowd that the skills push
    // and a black hole that catches and lets go rebuilt every other step.
    _freshLimit = uint32_t(_freshShapes.size()) + std::max<uint32_t>(64, uint32_t(_items.size() / 8));
}

size_t PairFinder::SweepGroups() {
    // Shapes of one group: each cell against itself and its four forward neighbours, so every
    // pair of cells is visited once.
    size_t found = 0;
    for (uint32_t groups = _tableGroups; groups != 0; groups &= groups - 1) {
        const int g = std::countr_zero(groups);
        if (!Ignores(g, g)) found = SweepTable(_tables[g], found);
    }
    return found;
}

size_t PairFinder::SweepTable(const PairTable& t, size_t found) {
    const float listReach = _pairMargin + 2.0f * _skin + 1e-3f;
    for (uint32_t local = 0; local < t.count; ++local) {
        const uint32_t b = t.base + local;
        const uint32_t s = _cellStart[b], e = _cellStart[b + 1];
        if (s == e) continue;
        const ForwardCells next = ForwardOf(t, local);
        ReserveCandidates(found, e - s, next);
        found = SweepCell(s, e, next, listReach, found);
    }
    return found;
}

PairFinder::ForwardCells PairFinder::ForwardOf(const PairTable& t, uint32_t local) const {
    // Away from the table's side edges the three cells of the next row lie side by side in
    // memory, as do the cell and its right neighbour: one range each.
    ForwardCells f;
    const uint32_t bx = local & t.maskX, bz = local >> t.shiftZ;
    const uint32_t row = t.base + (((bz + 1) & t.maskZ) << t.shiftZ);
    if (bx + 1 < t.maskX + 1 && bx > 0) {
        f.rows[0][0] = _cellStart[row + bx - 1];
        f.rows[0][1] = _cellStart[row + bx + 2];
        f.rowCount = 1;
    } else {
        const uint32_t left = (bx - 1) & t.maskX, right = (bx + 1) & t.maskX;
        f.rowCount = 0;
        for (const uint32_t x : {left, bx, right}) {
            f.rows[f.rowCount][0] = _cellStart[row + x];
            f.rows[f.rowCount][1] = _cellStart[row + x + 1];
            ++f.rowCount;
        }
    }
    const uint32_t sideBucket = t.base + ((bx + 1) & t.maskX) + (bz << t.shiftZ);
    f.sideNext = sideBucket == t.base + local + 1;
    f.side[0] = _cellStart[sideBucket];
    f.side[1] = _cellStart[sideBucket + 1];
    return f;
}

void PairFinder::ReserveCandidates(size_t found, uint32_t own, const ForwardCells& f) {
    // Room for every pair the cell's sweep may write.
    size_t bound = size_t(own) * (own + (f.side[1] - f.side[0]));
    for (uint32_t r = 0; r < f.rowCount; ++r) bound += size_t(own) * (f.rows[r][1] - f.rows[r][0]);
    if (_candidates.size() < found + bound)
        _candidates.resize(std::max(2 * _candidates.size(), found + bound));
}

size_t PairFinder::SweepCell(uint32_t s, uint32_t e, const ForwardCells& f, float listReach, size_t found) {
    // Two circles whose boxes overlap are kept only if they are near enough to come within the
    // pair margin before either strays past the skin. Overlaps are written out unconditionally
    // and counted (whether two neighbours overlap is a coin toss in a crowd, a branch on it
    // mispredicts), then turned into pairs in order.
    uint64_t* candidates = _candidates.data();
    const PairItem* items = _items.data();
    auto collect = [&](uint32_t i, uint32_t j) {
        const PairItem& p = items[i];
        const PairItem& q = items[j];
        const float px = (p.minX + p.maxX) * 0.5f, pz = (p.minZ + p.maxZ) * 0.5f;
        const float dx = (q.minX + q.maxX) * 0.5f - px, dz = (q.minZ + q.maxZ) * 0.5f - pz;
        // Room for the rounding of far coordinates.
        const float reach = p.radius + q.radius + listReach + 1e-6f * (std::abs(px) + std::abs(pz));
        const bool close = ((p.flags | q.flags) & kHotBox) || dx * dx + dz * dz < reach * reach;
        const bool hit = (p.minX <= q.maxX) & (q.minX <= p.maxX) & (p.minZ <= q.maxZ) & (q.minZ <= p.maxZ) &
                         (p.yMin < q.yMax) & (q.yMin < p.yMax) & (p.body != q.body) & close;
        candidates[found] = uint64_t(i) << 32 | j;
        found += hit;
    };
    if (f.sideNext) {
        // The cell and its right neighbour as one range.
        for (uint32_t i = s; i < e; ++i) {
            for (uint32_t j = i + 1; j < f.side[1]; ++j) collect(i, j);
        }
    } else {
        for (uint32_t i = s; i < e; ++i) {
            for (uint32_t j = i + 1; j < e; ++j) collect(i, j);
            for (uint32_t j = f.side[0]; j < f.side[1]; ++j) collect(i, j);
        }
    }
    for (uint32_t r = 0; r < f.rowCount; ++r) {
        for (uint32_t i = s; i < e; ++i) {
            for (uint32_t j = f.rows[r][0]; j < f.rows[r][1]; ++j) collect(i, j);
        }
    }
    return found;
}

void PairFinder::PairsFromCandidates(size_t found) {
    // The overlaps into pairs, as TryPair does, written out and counted without branches.
    {
        size_t pairCount = _pairs.size(), solidCount = _solver.size();
        _pairs.resize(pairCount + found);
        _solver.resize(solidCount + found);
        Pair* pairs = _pairs.data();
        SolverPair* solver = _solver.data();
        for (size_t k = 0; k < found; ++k) {
            const PairItem& p = _items[_candidates[k] >> 32];
            const PairItem& q = _items[uint32_t(_candidates[k])];
            const bool ordered = p.shape < q.shape;
            const PairItem& a = ordered ? p : q;
            const PairItem& b = ordered ? q : p;
            const uint32_t flags = a.flags | b.flags;
            const bool trigger = (flags & kHotTrigger) != 0;
            const bool solid = !trigger && (flags & kItemMoves);
            FillSolverPair(solver[solidCount], a, b, flags, uint32_t(pairCount));
            solidCount += solid;
            pairs[pairCount] = {a.shape, b.shape, trigger};
            pairCount += trigger | solid;  // solid pairs of which nothing moves are dropped
        }
        _pairs.resize(pairCount);
        _solver.resize(solidCount);
    }
}

void PairFinder::JoinGroups() {
    auto test = [&](const PairItem& p, const PairItem& q) {
        const bool hit = (p.minX <= q.maxX) & (q.minX <= p.maxX) & (p.minZ <= q.maxZ) & (q.minZ <= p.maxZ) &
                         (p.yMin < q.yMax) & (q.yMin < p.yMax) &
                         (p.body != q.body);  // same body, or both static
        if (hit) TryPair(p, q);
    };
    // Shapes of two groups that meet: the smaller group queries the larger one's table.
    for (uint32_t gs = _tableGroups; gs != 0; gs &= gs - 1) {
        const int g = std::countr_zero(gs);
        for (uint32_t hs = _tableGroups & ~((2u << g) - 1); hs != 0; hs &= hs - 1) {
            const int h = std::countr_zero(hs);
            if (Ignores(g, h)) continue;
            const bool gQueries = _tables[g].items <= _tables[h].items;
            const int from = gQueries ? g : h, into = gQueries ? h : g;
            const PairTable& f = _tables[from];
            for (uint32_t k = _cellStart[f.base], end = _cellStart[f.base + f.count]; k < end; ++k) {
                const PairItem& p = _items[k];
                QueryTable(p.minX, p.minZ, p.maxX, p.maxZ, into, [&](const PairItem& q) { test(p, q); });
            }
        }
    }
}

void PairFinder::IndexKeptList(size_t shapeCount) {
    // Per shape its kept pairs, per pair its solver pair, per body its shapes in the tables.
    AssignGrowing(_shapePairStart, shapeCount + 1, 0);
    for (uint32_t k = 0; k < _keptPairs; ++k) {
        ++_shapePairStart[_pairs[k].a + 1];
        ++_shapePairStart[_pairs[k].b + 1];
    }
    for (size_t i = 0; i < shapeCount; ++i) _shapePairStart[i + 1] += _shapePairStart[i];
    _shapePairs.resize(size_t(_keptPairs) * 2);
    _cellFill.resize(std::max(_cellFill.size(), shapeCount));
    std::copy(_shapePairStart.begin(), _shapePairStart.begin() + shapeCount, _cellFill.begin());
    _shapePartners.resize(_shapePairs.size());
    for (uint32_t k = 0; k < _keptPairs; ++k) {
        const uint32_t a = _pairs[k].a, b = _pairs[k].b;
        _shapePartners[_cellFill[a]] = b;
        _shapePairs[_cellFill[a]++] = k;
        _shapePartners[_cellFill[b]] = a;
        _shapePairs[_cellFill[b]++] = k;
    }
    AssignGrowing(_pairSolver, _keptPairs, kNone);
    for (uint32_t s = 0; s < _keptSolver; ++s) _pairSolver[_solver[s].pair] = s;
    AssignGrowing(_bodyShapeStart, size_t(_listBodies) + 2, 0);
    for (const PairItem& item : _items) ++_bodyShapeStart[item.body + 1];
    for (size_t i = 0; i + 1 < _bodyShapeStart.size(); ++i) _bodyShapeStart[i + 1] += _bodyShapeStart[i];
    _bodyShapes.resize(_items.size());
    _cellFill.resize(std::max(_cellFill.size(), _bodyShapeStart.size()));
    std::copy(_bodyShapeStart.begin(), _bodyShapeStart.end(), _cellFill.begin());
    for (const PairItem& item : _items) _bodyShapes[_cellFill[item.body]++] = item.shape;
}

void PairFinder::CollectFreshPairs() {
    // The fresh shapes where they stand now query every table they meet (whose boxes carry the
    // skin), then meet each other by a sweep along x.
    _large.clear();
    _largeGroup.clear();
    // A black hole's pile and the shapes a skill pushed are spread over the shape and body
    // records: those a few ahead are fetched early (the shape first, its body once it is in).
    constexpr size_t kShapesAhead = 8, kBodiesAhead = 4;
    const size_t freshCount = _freshShapes.size();
    for (size_t f = 0; f < freshCount; ++f) {
        if (f + kShapesAhead < freshCount) __builtin_prefetch(&_hot[_freshShapes[f + kShapesAhead]]);
        if (f + kBodiesAhead < freshCount)
            if (const uint32_t body = _hot[_freshShapes[f + kBodiesAhead]].body; body != kNone)
                __builtin_prefetch(&(*_stepBodies)[body]);
        const uint32_t shape = _freshShapes[f];
        const ShapeHot& h = _hot[shape];
        if (!(h.flags & kHotLive)) continue;
        const PairItem item = ItemOf(shape, _pairMargin);
        if (!(item.minX <= item.maxX && item.minZ <= item.maxZ)) continue;  // not a number: meets nothing
        _large.push_back(item);
        _largeGroup.push_back(uint8_t(h.layer & 31));
    }
    auto test = [&](const PairItem& p, const PairItem& q) {
        const bool hit = (p.minX <= q.maxX) & (q.minX <= p.maxX) & (p.minZ <= q.maxZ) & (q.minZ <= p.maxZ) &
                         (p.yMin < q.yMax) & (q.yMin < p.yMax) & (p.body != q.body);
        if (hit && !(Strayed(p.shape) && KeptTogether(p.shape, q.shape))) TryPair(p, q);
    };
    auto meets = [&](int g, int h) { return !((_ignoreMask[g] >> h) & 1u); };
    for (size_t l = 0; l < _large.size(); ++l) {
        const PairItem& p = _large[l];
        const int g = _largeGroup[l];
        for (uint32_t hs = _tableGroups; hs != 0; hs &= hs - 1) {
            const int h = std::countr_zero(hs);
            const PairTable& t = _tables[h];
            if (meets(g, h) && !t.Misses(p.minX, p.minZ, p.maxX, p.maxZ, p.yMin, p.yMax))
                QueryTable(p.minX, p.minZ, p.maxX, p.maxZ, h, [&](const PairItem& q) { test(p, q); });
        }
    }
    // Sorted by their left edge (ties by their place): the keys carry the edge, so the sort does
    // not reach into the items, a few hundred of them a step with the skills' triggers and piles.
    _largeOrder.resize(_large.size());
    for (uint32_t l = 0; l < _large.size(); ++l) _largeOrder[l] = {_large[l].minX, l};
    std::sort(_largeOrder.begin(), _largeOrder.end(), [](const EdgeKey& l, const EdgeKey& r) {
        return l.x < r.x || (l.x == r.x && l.index < r.index);
    });
    SweepFresh(test);
}

template <typename Test>
void PairFinder::SweepFresh(Test&& test) {
    // Each fresh shape meets those after it in the order whose left edges lie within its box.
    // A black hole's pile stands on one spot, thirty shapes of a layer that ignores itself, so
    // the shapes are listed per group (in the order) and a shape walks only the lists of the
    // groups it meets, merged back into the order: the same tests in the same order as a walk
    // of the whole order, without the pairs of groups that do not meet.
    const uint32_t n = uint32_t(_largeOrder.size());
    uint32_t start[33] = {}, cursor[32];
    for (uint32_t r = 0; r < n; ++r) ++start[_largeGroup[_largeOrder[r].index] + 1];
    uint32_t present = 0;
    for (int g = 0; g < 32; ++g) {
        if (start[g + 1] != 0) present |= 1u << g;
        start[g + 1] += start[g];
        cursor[g] = start[g];
    }
    _groupRanks.resize(n);
    for (uint32_t r = 0; r < n; ++r) _groupRanks[cursor[_largeGroup[_largeOrder[r].index]]++] = r;
    for (int g = 0; g < 32; ++g) cursor[g] = start[g];
    struct Head {
        uint32_t at, end;
    };
    Head heads[32];
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t l = _largeOrder[i].index;
        const int g = _largeGroup[l];
        ++cursor[g];  // past this shape itself
        const PairItem& p = _large[l];
        uint32_t count = 0;
        for (uint32_t hs = present & ~_ignoreMask[g]; hs != 0; hs &= hs - 1) {
            const int h = std::countr_zero(hs);
            const uint32_t at = cursor[h], end = start[h + 1];
            if (at < end && _largeOrder[_groupRanks[at]].x <= p.maxX) heads[count++] = {at, end};
        }
        while (count != 0) {
            uint32_t m = 0;
            for (uint32_t k = 1; k < count; ++k)
                if (_groupRanks[heads[k].at] < _groupRanks[heads[m].at]) m = k;
            const uint32_t r = _groupRanks[heads[m].at++];
            test(p, _large[_largeOrder[r].index]);
            const uint32_t next = heads[m].at;
            if (next == heads[m].end || !(_largeOrder[_groupRanks[next]].x <= p.maxX))
                heads[m] = heads[--count];
        }
    }
}

void PairFinder::Collect(const std::vector<SolverBody>& bodies) {
    _stepBodies = &bodies;
    if (ListNeedsRebuild()) {
        RebuildPairList();
    } else {
        _pairs.resize(_keptPairs);
        _solver.resize(_keptSolver);
        _triggers.resize(_keptTriggers);
    }
    CollectFreshPairs();
    _stepBodies = nullptr;
}

void PairFinder::SetShape(uint32_t index, const ShapeHot& hot) {
    if (index >= _hot.size()) _hot.resize(index + 1);
    _hot[index] = hot;
}

void PairFinder::IgnoreLayers(int layerA, int layerB, bool ignore) {
    if (Ignores(layerA, layerB) != ignore) Stale();
    if (ignore) {
        _ignoreMask[layerA] |= 1u << layerB;
        _ignoreMask[layerB] |= 1u << layerA;
    } else {
        _ignoreMask[layerA] &= ~(1u << layerB);
        _ignoreMask[layerB] &= ~(1u << layerA);
    }
}

}  // namespace engine
