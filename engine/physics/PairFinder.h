#pragma once
// The step's broad phase: the pairs of shapes whose boxes come within the pair margin, with the
// layer matrix applied, and a solver copy of each solid pair of which something moves.
//
// Each layer in use gets a table of cells sized to its largest small shape, and every small
// shape is counted-sorted once into the cell of its centre, so a shape meets only the shapes of
// the cell pairs next to its own and each table is swept in memory order. Shapes of kinematic
// bodies and shapes wider than half the cell size (a hero's sensor, big boxes) are paired afresh
// each step: they query the tables by range and meet each other by a sweep along x.
//
// The pair list is kept from step to step: it is built with every box widened by a skin, and
// stays a superset of the pairs within the pair margin while no body has strayed further than
// the skin from where it stood at the build. Shapes created or moved past the skin since the
// build are paired afresh against the kept tables; a change to the shapes' geometry, bodies or
// layers, or too many fresh shapes, rebuilds the list. A kept pair that ends early keeps its
// slots, made harmless; the solver is told through Forgotten().
// Nothing is allocated per step once the arrays have grown to the scene's size.
//
// The scene queries read the same tables (see "the tables as the queries read them" below), so
// the world keeps one index of its shapes.
#include "engine/physics/StepRecords.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

class PairFinder {
  public:
    using ShapeHot = physics_step::ShapeHot;
    using Pair = physics_step::Pair;
    using SolverPair = physics_step::SolverPair;
    using SolverBody = physics_step::SolverBody;

    // --- settings (each makes the next step build the list afresh) ---
    // Shapes wider than half of it are paired afresh each step.
    void SetCellSize(float cellSize) {
        _cellSize = cellSize;
        Stale();
    }
    void SetSkin(float skin) {
        _skin = skin;
        Stale();
    }
    float CellSize() const { return _cellSize; }
    float PairMargin() const { return _pairMargin; }
    // Layers 0..31, symmetric.
    void IgnoreLayers(int layerA, int layerB, bool ignore);
    bool Ignores(int layerA, int layerB) const { return (_ignoreMask[layerA] >> layerB) & 1u; }

    // --- shapes and the kept list between steps ---
    void SetShape(uint32_t index, const ShapeHot& hot);
    // What the step knows of a shape (its body, layer, flags, offset and circle radius).
    const ShapeHot& Hot(uint32_t index) const { return _hot[index]; }
    // The next step builds the list afresh.
    void Stale() { _listStale = true; }
    // The shape (new or enabled) is paired afresh until the next build.
    void AddFresh(uint32_t shape);
    // The shape's item stops meeting anything. A shape that only strayed keeps its kept pairs;
    // otherwise they are made harmless. `fresh`: it is paired afresh from now on.
    void LeaveList(uint32_t shape, bool fresh, bool strayed = false);

    // --- the step ---
    // Finds the pairs of this step; `bodies` are the solver's, the last one the fixed slot.
    void Collect(const std::vector<SolverBody>& bodies);
    std::vector<Pair>& Pairs() { return _pairs; }
    const std::vector<Pair>& Pairs() const { return _pairs; }
    std::vector<SolverPair>& SolverPairs() { return _solver; }
    const std::vector<SolverPair>& SolverPairs() const { return _solver; }
    // Solver pairs [0, KeptSolverPairs()) are the kept list's, the same records since build
    // number Builds().
    uint32_t KeptSolverPairs() const { return _keptSolver; }
    // The places in Pairs() of this step's trigger pairs, in order; a kept one may have been made
    // harmless since (its trigger flag cleared).
    const std::vector<uint32_t>& TriggerPairs() const { return _triggers; }
    uint64_t Builds() const { return _listRebuilds; }
    size_t FreshShapeCount() const { return _freshShapes.size(); }
    // Whether the shape is paired afresh each step until the next build.
    bool IsFresh(uint32_t shape) const {
        return !_listStale && shape < _freshMark.size() && _freshMark[shape] != 0;
    }
    // Kept solver pairs made harmless since the last call, for the solver's batches.
    struct Forgotten {
        uint32_t solverPair, fixedSlot;
        uint64_t build;
    };
    std::vector<Forgotten>& TakeForgotten() { return _forgotten; }

    // --- the tables as the queries read them ---
    // A shape in the tables is found through its item, the box of the build widened by the
    // pair margin and the skin, as long as its body stands within the skin of where it stood at
    // the build: its box now lies inside its item. AppendOutsiders lists the rest. While the
    // list is stale the tables may not match the shapes at all; the queries then lay them out
    // where the shapes stand now (BuildForQueries). The next step builds the list afresh
    // anyway, so this changes nothing the step finds.
    using PlaneBox = physics_step::PlaneBox;
    bool IsStale() const { return _listStale; }
    void BuildForQueries(const std::vector<SolverBody>& bodies);
    // Appends the live shapes the tables leave out: the fresh ones and, after a step's build,
    // those of bodies that now stand further than the skin from where they stood at the build
    // (`at(body, x, z)` gives a body's position now). A shape may be listed and in the tables.
    template <typename At>
    void AppendOutsiders(At&& at, std::vector<uint32_t>& out) const;
    // Bit g set: group (layer) g has a table.
    uint32_t TableGroups() const { return _tableGroups; }
    // The shape of every item of the groups in `groups` whose box overlaps `box`, each once.
    template <typename Visit>
    void VisitItems(const PlaneBox& box, uint32_t groups, Visit&& visit) const;
    // The shape of every item of a group's table, each once.
    template <typename Visit>
    void VisitGroup(int group, Visit&& visit) const;
    // A group's cell size, its item count, and the union of its items' boxes (inverted when
    // it has none).
    float CellOfGroup(int group) const { return 1.0f / _tables[group].inverseCell; }
    uint32_t ItemsOfGroup(int group) const { return _tables[group].items; }
    PlaneBox BoundsOfGroup(int group) const;

  private:
    static constexpr uint32_t kNone = physics_step::kNoIndex;
    static constexpr uint8_t kHotLive = physics_step::kHotLive, kHotTrigger = physics_step::kHotTrigger,
                             kHotBox = physics_step::kHotBox, kHotReports = physics_step::kHotReports;

    struct PairItem {
        float minX, minZ, maxX, maxZ, yMin, yMax;
        uint32_t shape, body;  // body: the solver slot (the fixed slot for static shapes)
        float offsetX, offsetZ, radius;
        uint32_t flags;  // the shape's kHotTrigger | kHotBox, and kItemMoves for a movable body
    };
    static constexpr uint32_t kItemMoves = 8;
    struct PairTable {
        uint32_t base = 0, count = 0, maskX = 0, maskZ = 0, shiftZ = 0;
        float inverseCell = 1.0f, reach = 0.0f;  // reach: the largest half extent in the table
        uint32_t items = 0;
        // The box and the heights its items span (the build's; inverted when it has none): a
        // shape beside, above or below them all (the ground under the crowd, a black hole's
        // pile far from the gems) meets none of them.
        float minX = std::numeric_limits<float>::infinity(), minZ = std::numeric_limits<float>::infinity();
        float maxX = -std::numeric_limits<float>::infinity(), maxZ = -std::numeric_limits<float>::infinity();
        float yMin = std::numeric_limits<float>::infinity(), yMax = -std::numeric_limits<float>::infinity();
        bool Misses(float x0, float z0, float x1, float z1, float y0, float y1) const {
            return !((x0 <= maxX) & (minX <= x1) & (z0 <= maxZ) & (minZ <= z1) & (y0 < yMax) & (yMin < y1));
        }
    };
    int32_t PairCell(float v, float inverseCell) const;
    // Visits the items of a group's table whose centres lie within its reach of the box.
    template <typename Visit>
    void QueryTable(float minX, float minZ, float maxX, float maxZ, int group, Visit&& visit) const;
    // A solver pair for two overlapping items (a the lower shape), `flags` both of theirs.
    static void FillSolverPair(SolverPair& sp, const PairItem& a, const PairItem& b, uint32_t flags,
                               uint32_t pair);
    void TryPair(const PairItem& p, const PairItem& q);
    bool InTables(const ShapeHot& h) const;
    PairItem ItemOf(uint32_t shape, float widen) const;
    void LayOutPairTables();
    void BuildPairTables();
    bool ListNeedsRebuild();
    void RebuildPairList();
    // The build's parts: the overlaps within each group's table as candidates (their count),
    // those into pairs, the groups that meet each other, and the per-shape and per-body index.
    size_t SweepGroups();
    // The sweep's steps: one group's table, the cells a cell meets besides itself (its right
    // neighbour and the three cells of the next row, as ranges of items), room for the cell's
    // candidates, and the cell's items against itself and those ranges. Each returns the
    // candidate count so far.
    struct ForwardCells {
        uint32_t side[2];
        bool sideNext;  // the right neighbour follows the cell in memory
        uint32_t rows[3][2];
        uint32_t rowCount;
    };
    size_t SweepTable(const PairTable& t, size_t found);
    ForwardCells ForwardOf(const PairTable& t, uint32_t local) const;
    void ReserveCandidates(size_t found, uint32_t own, const ForwardCells& f);
    size_t SweepCell(uint32_t s, uint32_t e, const ForwardCells& f, float listReach, size_t found);
    void PairsFromCandidates(size_t found);
    void JoinGroups();
    void IndexKeptList(size_t shapeCount);
    void CollectFreshPairs();
    template <typename Test>
    void SweepFresh(Test&& test);
    bool KeptTogether(uint32_t stray, uint32_t other) const;
    bool Strayed(uint32_t shape) const { return shape < _strayed.size() && _strayed[shape]; }

    float _cellSize = 1.5f, _skin = 0.2f;
    // Pairs within this gap are handed to the solver, which moves bodies a little.
    float _pairMargin = 0.05f;
    uint32_t _ignoreMask[32] = {};
    std::vector<ShapeHot> _hot;                            // parallel to the world's shapes
    const std::vector<SolverBody>* _stepBodies = nullptr;  // during Collect

    PairTable _tables[32];
    uint32_t _tableGroups = 0, _tableBuckets = 0;
    std::vector<PairItem> _items, _staging, _large;
    std::vector<uint32_t> _stagingBucket, _cellStart, _cellFill;
    struct EdgeKey {
        float x;  // the item's minX
        uint32_t index;
    };
    std::vector<EdgeKey> _largeOrder;  // the fresh shapes by their left edge
    std::vector<uint8_t> _largeGroup;
    std::vector<uint32_t> _groupRanks;  // places in _largeOrder, listed by group
    std::vector<uint64_t> _candidates;
    std::vector<Pair> _pairs;
    std::vector<SolverPair> _solver;
    std::vector<Forgotten> _forgotten;
    std::vector<uint32_t> _triggers;  // the trigger pairs' places, the kept list's first
    uint32_t _keptTriggers = 0;

    // The kept list: pairs [0, _keptPairs) and solver pairs [0, _keptSolver) come from the last
    // build, the rest from this step's fresh shapes. Per shape: its kept pairs, its item in the
    // tables (kNone: not in them), whether it left the tables (and kept its pairs, having only
    // strayed) and whether it is fresh; per body: where it stood at the build and its shapes in
    // the tables.
    bool _listStale = true;
    uint64_t _listRebuilds = 0;
    uint32_t _keptPairs = 0, _keptSolver = 0, _listBodies = 0, _freshLimit = 0;
    std::vector<uint32_t> _shapePairStart, _shapePairs, _shapePartners, _pairSolver, _itemOf;
    std::vector<uint32_t> _bodyShapeStart, _bodyShapes, _freshShapes;
    std::vector<uint8_t> _leftList, _strayed, _freshMark, _bodyLeft;
    static constexpr uint8_t kBodyStrayed = 1, kBodyCleared = 2;  // _bodyLeft: 0 in the tables
    struct Anchor {
        float x, y, z;
    };
    std::vector<Anchor> _anchors;
};

template <typename Visit>
void PairFinder::QueryTable(float minX, float minZ, float maxX, float maxZ, int group, Visit&& visit) const {
    // Items of the table overlap the box only if their centres lie within the table's reach
    // of it. A range wider than the wrapped table visits each bucket once.
    const PairTable& t = _tables[group];
    const int32_t x0 = PairCell(minX - t.reach, t.inverseCell);
    const int32_t z0 = PairCell(minZ - t.reach, t.inverseCell);
    int32_t x1 = PairCell(maxX + t.reach, t.inverseCell);
    int32_t z1 = PairCell(maxZ + t.reach, t.inverseCell);
    if (int64_t(x1) - x0 > int64_t(t.maskX)) x1 = x0 + int32_t(t.maskX);
    if (int64_t(z1) - z0 > int64_t(t.maskZ)) z1 = z0 + int32_t(t.maskZ);
    for (int32_t z = z0; z <= z1; ++z) {
        const uint32_t row = t.base + ((uint32_t(z) & t.maskZ) << t.shiftZ);
        for (int32_t x = x0; x <= x1; ++x) {
            const uint32_t b = row + (uint32_t(x) & t.maskX);
            for (uint32_t k = _cellStart[b], end = _cellStart[b + 1]; k < end; ++k) visit(_items[k]);
        }
    }
}

template <typename At>
void PairFinder::AppendOutsiders(At&& at, std::vector<uint32_t>& out) const {
    for (const uint32_t shape : _freshShapes) {
        if (_hot[shape].flags & kHotLive) out.push_back(shape);
    }
    if (_listStale) return;  // laid out for the queries where the shapes stand now
    // Bodies the step has not taken out of the tables yet: those the solver pushed or a
    // teleport moved past the skin since the step's check.
    const float reach2 = _skin * _skin;
    for (uint32_t i = 0; i < _listBodies; ++i) {
        if (_bodyLeft[i] != 0 || _bodyShapeStart[i] == _bodyShapeStart[i + 1]) continue;
        float x, z;
        at(i, x, z);
        const float dx = x - _anchors[i].x, dz = z - _anchors[i].z;
        if (dx * dx + dz * dz <= reach2) continue;
        for (uint32_t k = _bodyShapeStart[i]; k < _bodyShapeStart[i + 1]; ++k) out.push_back(_bodyShapes[k]);
    }
}

template <typename Visit>
void PairFinder::VisitItems(const PlaneBox& box, uint32_t groups, Visit&& visit) const {
    for (uint32_t gs = groups & _tableGroups; gs != 0; gs &= gs - 1) {
        QueryTable(box.minX, box.minZ, box.maxX, box.maxZ, std::countr_zero(gs), [&](const PairItem& item) {
            // An item whose shape left the tables has an inverted box and overlaps nothing.
            if ((box.minX <= item.maxX) & (item.minX <= box.maxX) & (box.minZ <= item.maxZ) &
                (item.minZ <= box.maxZ))
                visit(item.shape);
        });
    }
}

template <typename Visit>
void PairFinder::VisitGroup(int group, Visit&& visit) const {
    if (!((_tableGroups >> group) & 1u)) return;
    const PairTable& t = _tables[group];
    for (uint32_t k = _cellStart[t.base], end = _cellStart[t.base + t.count]; k < end; ++k) {
        if (_items[k].minX <= _items[k].maxX) visit(_items[k].shape);
    }
}

}  // namespace engine
