#pragma once
// A cheap stand-in for the contact solver between the members of one crowd: a pass or two over
// a grid pushes overlapping circles apart by their overlap, shared by inverse mass.
// Members meet only here (no pairs, no contacts, no events between them); everything else they
// meet goes through the pair finder and the solver as before. Each step the members are
// counted-sorted into a table of cells two of the largest radii wide around the crowd's middle
// (numbered row by row); the first pass walks the cells ring by ring outwards, each against itself
// and its four forward neighbours, pushing overlapping pairs apart and listing the pairs near
// enough to meet, and the second walks that list holding each pair's inner member, so pushes
// run outwards. The order is fixed by the members' order, so a seeded run repeats. Its cost is
// linear in the crowd: one table sweep and a few pushes per member, no ordering or batching.
//
// Members are kept in structure-of-arrays form (body slot, offset, radius); the world adds and
// removes them as their shapes change. Nothing is allocated per step once the arrays have grown.
#include "engine/physics/StepRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class CrowdSeparation {
  public:
    using SolverBody = physics_step::SolverBody;
    static constexpr uint32_t kNone = physics_step::kNoIndex;

    // The passes over the crowd per step. Each costs about the same; a packed crowd pressing
    // on its middle needs two (the second holds each pair's inner member) to stay apart.
    void SetPasses(int passes) { _passes = passes; }

    // --- members (one per shape; `member` is the shape's index in the world) ---
    // Adds or updates the member: a circle of `radius` at `offset` from body slot `slot`.
    void Set(uint32_t member, uint32_t slot, float offsetX, float offsetZ, float radius);
    void Remove(uint32_t member);
    void Clear();
    size_t MemberCount() const { return _member.size(); }
    bool Contains(uint32_t member) const { return member < _indexOf.size() && _indexOf[member] != kNone; }

    // Moves the members' movable bodies (inverse mass > 0) apart.
    void Separate(std::vector<SolverBody>& bodies);

    // What the last pass found: the overlapping pairs, and the sum of their overlaps over the
    // sum of their radii (0 with none), before the push.
    size_t Overlaps() const { return _overlaps; }
    float MeanOverlapRatio() const { return _overlaps ? float(_overlapRatioSum / double(_overlaps)) : 0.0f; }

  private:
    // The table's cell dx, dz cells from the middle one (each within _rings).
    uint32_t RowCell(int32_t dx, int32_t dz) const;
    void SortIntoCells(const std::vector<SolverBody>& bodies);
    template <typename Meet>
    void VisitPairs(Meet&& meet);

    // The part of a pair's overlap one push removes: all of it.
    static constexpr float kStiffness = 1.0f;
    int _passes = 2;
    // Pairs this far apart (a part of the cell) may still meet within the step's passes.
    static constexpr float kNearMargin = 0.125f;
    struct NearPair {
        uint32_t inner, outer;  // outer: the member further from the crowd's middle
    };
    std::vector<NearPair> _pairs;
    // Members in the order they came (removal moves the last into the gap).
    std::vector<uint32_t> _member, _slot, _indexOf;
    std::vector<float> _offsetX, _offsetZ, _radius;
    // The passes' copy in cell order (the wide members last): each member's circle (centre,
    // radius and inverse mass in one 16-byte record, so meeting a neighbour reads one line), shape
    // offsets, body slots; the table's cell starts and size.
    struct Circle {
        float x, z, r, w;
    };
    std::vector<Circle> _circle;
    std::vector<float> _ox, _oz;
    std::vector<uint32_t> _bodyOf, _cellStart, _cellOf;
    uint32_t _cells = 0;
    int32_t _rings = 0;  // the table's reach from the middle cell, in cells
    float _cell = 1.0f;
    float _centerX = 0.0f, _centerZ = 0.0f;  // the crowd's middle and its cell
    int32_t _middleX = 0, _middleZ = 0;
    size_t _overlaps = 0;
    double _overlapRatioSum = 0.0;
};

}  // namespace engine
