#pragma once
// The step's solver stage: pushes overlapping solid shapes apart and stops their approach.
// It owns the flat copies of the bodies (one extra fixed slot for "no body") and the order of
// the passes over the solid pairs: each body's contact depth (level) from the immovable ones,
// kept between steps; the kept pairs sorted by level and cut into runs of four (batches), a
// run of circle pairs in which no movable body appears twice solved four at a time with the
// same result as one after the other; the fresh pairs of the step batched on their own.
//
// Pass 1 walks the pairs in their own order (eight interleaved blocks), finds which touch and
// which are near; the later passes walk the batches, the second half of them holding the inner
// body of each pair, the last one also stopping approach velocities. Box pairs and coincident
// centres go through a Separate callback of the world's narrow phase.
// Nothing is allocated per step once the arrays have grown to the scene's size.
#include "engine/physics/StepRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ContactSolver {
  public:
    using SolverPair = physics_step::SolverPair;
    using SolverBody = physics_step::SolverBody;
    using Separation = physics_step::Separation;
    // How the shapes of pair `pair` (an index into the step's Pair list) stand apart with their
    // centres at (ax, az) and (bx, bz).
    using Separate = Separation (*)(const void* context, uint32_t pair, float ax, float az, float bx,
                                    float bz);

    // Distance below which solid shapes count as touching, and the pair margin (pairs nearer
    // than it after the first pass are solved further).
    void SetGaps(float contactOffset, float pairMargin) {
        _contactOffset = contactOffset;
        _pairMargin = pairMargin;
    }

    // The bodies of the step, written by the world before Solve and read back after.
    std::vector<SolverBody>& Bodies() { return _solverBodies; }

    // One step's solve over `count` pairs, of which [0, kept) are the kept list's, the same
    // records at every step since its build number `listBuild`; the rest are fresh.
    void Solve(SolverPair* pairs, uint32_t count, uint32_t kept, uint64_t listBuild, int passes,
               Separate separate, const void* context);
    // After Solve: the touching pairs of `pairs` of which a shape reports collisions, as keys of
    // their shapes (a << 32 | b) in `keys`, sized to their count (also returned).
    size_t FindTouching(const SolverPair* pairs, uint32_t count, const physics_step::Pair* shapePairs,
                        std::vector<uint64_t>& keys, Separate separate, const void* context) const;
    // A kept pair made harmless between steps (its shapes left): its batch moves nothing either.
    void Forget(uint32_t solverPair, uint64_t listBuild, uint32_t fixedSlot);

  private:
    static constexpr uint32_t kNone = UINT32_MAX;
    void OrderPairsByLevel();
    void BuildBatches(uint32_t kept);
    void BuildFreshBatches();
    template <bool Last>
    void FirstPass();
    struct BatchPair;
    template <bool Shock, bool Last>
    void SolveBatches(const BatchPair* batches, const uint8_t* wide, size_t runs);
    template <bool Shock, bool Last>
    void SolvePass();
    template <bool Shock, bool Last>
    void SolveOne(SolverBody& ba, SolverBody& bb, const BatchPair& bp);

    float _contactOffset = 0.01f, _pairMargin = 0.05f;
    // The step being solved.
    SolverPair* _pairs = nullptr;
    uint32_t _pairCount = 0, _kept = 0;
    Separate _separate = nullptr;
    const void* _separateContext = nullptr;

    std::vector<SolverBody> _solverBodies;
    // The later passes' pairs in their order, in runs of four: bodies, the pair (with flags
    // for a box taking part and for the body a holding pass keeps still), the sum of the radii,
    // the offset of b's shape from a's beyond their bodies, and each body's share of a push.
    struct alignas(32) BatchPair {
        uint32_t bodyA, bodyB, pair;
        float radiusSum, relX, relZ, shareA, shareB;
    };
    static constexpr uint32_t kBatchBoxes = 1u << 31, kBatchHoldA = 1u << 30, kBatchHoldB = 1u << 29,
                              kBatchPairMask = kBatchHoldB - 1;
    std::vector<BatchPair> _batches, _freshBatches;
    std::vector<uint8_t> _batchWide, _freshWide;  // four circle pairs, no movable body twice
    std::vector<uint32_t> _batchStamp;
    struct LevelCut {
        uint32_t block = 1, quotient = 0, remainder = 0;
        uint64_t inverse = 0;  // 2^40 / block + 1: m / block as one multiplication
    };
    std::vector<LevelCut> _levelCuts;
    uint32_t _batchVisit = 0;
    // The solver's contact depth of each body from the immovable ones, kept between steps.
    static constexpr uint32_t kMaxLevel = 1023, kVisitStride = 8;
    std::vector<uint32_t> _bodyLevel, _levelCount, _levelStart;
    std::vector<uint16_t> _pairLevel;
    // Where each kept pair sits in the batches, and the list build they were made for.
    std::vector<uint32_t> _solverFlat;
    uint64_t _batchedList = 0;
    static constexpr uint32_t kReorderSteps = 3;
    uint32_t _stepsSinceOrder = 0;
};

}  // namespace engine
