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
#include "engine/physics/StepRecords.h"

#include <cstddef>
#include <cstdint>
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
    float PairMargin() const { return _pairMargin; }
    // Layers 0..31, symmetric.
    void IgnoreLayers(int layerA, int layerB, bool ignore);
    bool Ignores(int layerA, int layerB) const { return (_ignoreMask[layerA] >> layerB) & 1u; }

    // --- shapes and the kept list between steps ---
    void SetShape(uint32_t index, const ShapeHot& hot);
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
    uint64_t Builds() const { return _listRebuilds; }
    size_t FreshShapeCount() const { return _freshShapes.size(); }
    // Kept solver pairs made harmless since the last call, for the solver's batches.
    struct Forgotten {
        uint32_t solverPair, fixedSlot;
        uint64_t build;
    };
    std::vector<Forgotten>& TakeForgotten() { return _forgotten; }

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
    };
    int32_t PairCell(float v, float inverseCell) const;
    template <typename Visit>
    void QueryTable(const PairItem& item, int group, Visit&& visit) const;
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
    void PairsFromCandidates(size_t found);
    void JoinGroups();
    void IndexKeptList(size_t shapeCount);
    void CollectFreshPairs();
    bool KeptTogether(uint32_t stray, uint32_t other) const;

    float _cellSize = 1.5f, _skin = 0.2f;
    // Pairs within this gap are handed to the solver, which moves bodies a little.
    float _pairMargin = 0.05f;
    uint32_t _ignoreMask[32] = {};
    std::vector<ShapeHot> _hot;                            // parallel to the world's shapes
    const std::vector<SolverBody>* _stepBodies = nullptr;  // during Collect

    PairTable _tables[32];
    uint32_t _tableGroups = 0, _tableBuckets = 0;
    std::vector<PairItem> _items, _staging, _large;
    std::vector<uint32_t> _stagingBucket, _cellStart, _cellFill, _largeOrder;
    std::vector<uint8_t> _largeGroup;
    std::vector<uint64_t> _candidates;
    std::vector<Pair> _pairs;
    std::vector<SolverPair> _solver;
    std::vector<Forgotten> _forgotten;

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

}  // namespace engine
