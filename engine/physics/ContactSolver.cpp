#include "engine/physics/ContactSolver.h"

#include "engine/physics/Float4.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_step;

namespace {

// assign() sizes a vector to exactly the count given; the capacity grows in doublings instead.
template <typename Vector, typename Value>
void AssignGrowing(Vector& v, std::size_t count, const Value& value) {
    if (count > v.capacity()) v.reserve(std::max(count, 2 * v.capacity()));
    v.assign(count, value);
}

// x and z of four bodies (the first two floats of each record), one Float4 each, and back.
template <typename Body>
inline void LoadXZ(Body* const* b, Float4& x, Float4& z) {
    const float* const p[4] = {&b[0]->x, &b[1]->x, &b[2]->x, &b[3]->x};
    Float4::LoadPairs(p, x, z);
}
template <typename Body>
inline void StoreXZ(Body* const* b, Float4 x, Float4 z) {
    float* const p[4] = {&b[0]->x, &b[1]->x, &b[2]->x, &b[3]->x};
    Float4::StorePairs(p, x, z);
}

// Four solver pairs side by side. Each record starts with its two body slots and the offsets
// of its first shape, then the offsets of its second shape and the sum of the radii.
struct FourPairs {
    Float4 slotA, slotB;    // the body slots (as bits), for the check that no body appears twice
    Float4 ax, az, bx, bz;  // where the bodies stand
    Float4 dx, dz, d2;      // from the first centre to the second, and its square length
    Float4 radiusSum;
};
template <typename Record, typename Body>
inline void GatherPairs(Record* const* sp, Body* bodies, Body** A, Body** B, FourPairs& f) {
    Float4 l0 = Float4::Load(sp[0]), l1 = Float4::Load(sp[1]), l2 = Float4::Load(sp[2]),
           l3 = Float4::Load(sp[3]);
    Float4::Transpose(l0, l1, l2, l3);  // slots of a and b, offsets of a
    Float4 h0 = Float4::Load(&sp[0]->offsetBx), h1 = Float4::Load(&sp[1]->offsetBx);
    Float4 h2 = Float4::Load(&sp[2]->offsetBx), h3 = Float4::Load(&sp[3]->offsetBx);
    Float4::Transpose(h0, h1, h2, h3);  // offsets of b, sum of the radii
    f.slotA = l0;
    f.slotB = l1;
    for (int lane = 0; lane < 4; ++lane) {
        A[lane] = &bodies[sp[lane]->bodyA];
        B[lane] = &bodies[sp[lane]->bodyB];
    }
    LoadXZ(A, f.ax, f.az);
    LoadXZ(B, f.bx, f.bz);
    f.dx = (f.bx + h0) - (f.ax + l2);
    f.dz = (f.bz + h1) - (f.az + l3);
    f.d2 = f.dx * f.dx + f.dz * f.dz;
    f.radiusSum = h2;
}

// Whether any body slot appears twice among four pairs' eight.
inline bool AnySlotTwice(Float4 a, Float4 b) {
    const Float4 inA = Or(SameBits(a, a.Rotate<1>()), SameBits(a, a.Rotate<2>()));
    const Float4 inB = Or(SameBits(b, b.Rotate<1>()), SameBits(b, b.Rotate<2>()));
    const Float4 across =
        Or(Or(SameBits(a, b.Rotate<1>()), SameBits(a, b.Rotate<2>())), SameBits(a, b.Rotate<3>()));
    return Or(Or(inA, inB), across).Mask() != 0;
}

// Whether all four lanes are longer than the length below which a direction is made up.
inline bool AllApart(Float4 d2) {
    return Greater(d2, Float4::Splat(1e-12f)).Mask() == Float4::kAll;
}

}  // namespace

void ContactSolver::Solve(SolverPair* pairs, uint32_t count, uint32_t kept, uint64_t listBuild, int passes,
                          Separate separate, const void* context) {
    _pairs = pairs;
    _pairCount = count;
    _kept = kept;
    _separate = separate;
    _separateContext = context;
    // The first pass also finds which pairs touch; those order the later passes (inner rings
    // first), and the second half of the passes hold the inner body of each pair, so that
    // pushes run outwards through a crowd instead of back into the hero. The last pass also
    // stops touching bodies closing in on each other (no bounce). The later passes walk the
    // level-sorted copy level by level.
    if (passes <= 1) {
        FirstPass<true>();
    } else {
        FirstPass<false>();
        // The kept pairs' order and batches are made at each build of the list and again every
        // few steps: an order left stale for longer lets a pressing crowd sink visibly deeper
        // into itself, while redoing it every step costs a sixth of the step.
        if (_batchedList != listBuild || ++_stepsSinceOrder >= kReorderSteps) {
            _stepsSinceOrder = 0;
            OrderPairsByLevel();
            _batchedList = listBuild;
        }
        BuildFreshBatches();
        for (int iteration = 1; iteration < passes; ++iteration) {
            const bool shock = iteration >= passes / 2;
            const bool last = iteration == passes - 1;
            if (last)
                SolvePass<true, true>();
            else if (shock)
                SolvePass<true, false>();
            else
                SolvePass<false, false>();
        }
    }
    _pairs = nullptr;
}

size_t ContactSolver::FindTouching(const SolverPair* pairs, uint32_t count, const Pair* shapePairs,
                                   std::vector<uint64_t>& keys, Separate separate,
                                   const void* context) const {
    // Written out and counted without a branch: about a third of a crowd's pairs are apart.
    keys.resize(count);
    size_t touching = 0;
    auto one = [&](const SolverPair& sp) {
        if (!sp.reports) return;
        const Pair& pair = shapePairs[sp.pair];
        float distance;
        const SolverBody& ba = _solverBodies[sp.bodyA];
        const SolverBody& bb = _solverBodies[sp.bodyB];
        const float dx = (bb.x + sp.offsetBx) - (ba.x + sp.offsetAx);
        const float dz = (bb.z + sp.offsetBz) - (ba.z + sp.offsetAz);
        const float d2 = dx * dx + dz * dz;
        if (sp.circles && d2 > 1e-12f) {
            distance = std::sqrt(d2) - sp.radiusSum;
        } else {
            distance = separate(context, sp.pair, ba.x + sp.offsetAx, ba.z + sp.offsetAz, bb.x + sp.offsetBx,
                                bb.z + sp.offsetBz)
                           .distance;
        }
        keys[touching] = uint64_t(pair.a) << 32 | pair.b;
        touching += (distance < _contactOffset) & sp.reports;
    };
    size_t next = 0;
    // Four pairs of circles at a time, by the same arithmetic.
    for (; next + 4 <= count; next += 4) {
        const SolverPair* sp = pairs + next;
        // Only pairs someone listens to are followed; a crowd of enemies mostly is not.
        if (!(sp[0].reports | sp[1].reports | sp[2].reports | sp[3].reports)) continue;
        if (!(sp[0].circles & sp[1].circles & sp[2].circles & sp[3].circles)) {
            for (int lane = 0; lane < 4; ++lane) one(sp[lane]);
            continue;
        }
        const SolverPair* const four[4] = {sp, sp + 1, sp + 2, sp + 3};
        const SolverBody* A[4];
        const SolverBody* B[4];
        FourPairs f;
        GatherPairs(four, static_cast<const SolverBody*>(_solverBodies.data()), A, B, f);
        if (!AllApart(f.d2)) {
            for (int lane = 0; lane < 4; ++lane) one(sp[lane]);
            continue;
        }
        const Float4 distance = Sqrt(f.d2) - f.radiusSum;
        const int touch = Less(distance, Float4::Splat(_contactOffset)).Mask();
        for (int lane = 0; lane < 4; ++lane) {
            const Pair& pair = shapePairs[sp[lane].pair];
            keys[touching] = uint64_t(pair.a) << 32 | pair.b;
            touching += ((touch >> lane) & 1) & sp[lane].reports;
        }
    }
    for (; next < count; ++next) one(pairs[next]);
    keys.resize(touching);
    return touching;
}

void ContactSolver::Forget(uint32_t solverPair, uint64_t listBuild, uint32_t fixedSlot) {
    if (_batchedList != listBuild || solverPair >= _solverFlat.size() || _solverFlat[solverPair] == kNone)
        return;
    _batches[_solverFlat[solverPair]] = BatchPair{fixedSlot, fixedSlot, 0, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
}

void ContactSolver::OrderPairsByLevel() {
    // Level 0: immovable (no body, kinematic). Level n: dynamic bodies n touching contacts
    // away from one. Pairs are then solved inner first, so one sweep carries a push from the
    // hero through every ring of a crowd. Instead of a breadth-first walk each step (which
    // cost as much as the solver), the touching pairs are relaxed once against this step's
    // and the last step's levels: a crowd changes little between steps, a new contact lowers
    // a level at once, a lost one raises it by a ring or more per step.
    const uint32_t slots = uint32_t(_solverBodies.size());  // includes the fixed slot
    if (_bodyLevel.size() < slots) _bodyLevel.resize(slots, kMaxLevel);
    for (uint32_t i = 0; i < slots; ++i) {
        SolverBody& b = _solverBodies[i];
        b.level = b.inverseMass > 0.0f ? kMaxLevel : 0;
    }
    // Branch-free: whether a pair touches is a coin toss in a crowd. Immovable bodies stay
    // at 0 through the min.
    // Taken in 8 interleaved blocks like the first pass, so that consecutive pairs (which in pair
    // order share a body) do not wait on each other's stores.
    const uint32_t pairCount = _pairCount;
    const uint32_t stride = (pairCount + kVisitStride - 1) / kVisitStride;
    for (uint32_t i = 0; i < stride; ++i) {
        for (uint32_t m = i; m < pairCount; m += stride) {
            const SolverPair& sp = _pairs[m];
            SolverBody& a = _solverBodies[sp.bodyA];
            SolverBody& b = _solverBodies[sp.bodyB];
            const uint32_t apart = sp.touching ? 1u : kMaxLevel;
            const uint32_t la = std::min(a.level, _bodyLevel[sp.bodyA]);
            const uint32_t lb = std::min(b.level, _bodyLevel[sp.bodyB]);
            a.level = std::min(a.level, std::min(lb + apart, kMaxLevel));
            b.level = std::min(b.level, std::min(la + apart, kMaxLevel));
        }
    }
    for (uint32_t i = 0; i < slots; ++i) _bodyLevel[i] = _solverBodies[i].level;

    // Counting sort of the kept pairs by their inner level. All of them are batched, as they
    // stay for several steps: those that are apart now push nothing. Fresh pairs are batched
    // each step on their own.
    const uint32_t n = _kept;
    _pairLevel.resize(n);
    _levelCount.assign(kMaxLevel + 2, 0);
    const uint32_t kept = n;
    for (uint32_t k = 0; k < n; ++k) {
        const SolverPair& sp = _pairs[k];
        const uint32_t level = std::min(_solverBodies[sp.bodyA].level, _solverBodies[sp.bodyB].level);
        _pairLevel[k] = uint16_t(level);
        ++_levelCount[level + 1];
    }
    for (size_t l = 1; l < _levelCount.size(); ++l) _levelCount[l] += _levelCount[l - 1];
    _levelStart.assign(_levelCount.begin(), _levelCount.end());
    BuildBatches(kept);
}

void ContactSolver::BuildBatches(uint32_t kept) {
    // The order of the later passes: level by level, inner first, each level cut into 8 blocks
    // taken in turn (pair m of a level of c pairs in blocks of b: the (m mod b)-th block, its
    // (m / b)-th pair), so that consecutive pairs come from far apart in the crowd. Runs of
    // four consecutive pairs are stored side by side and written in one sweep over the pairs;
    // a run of circle pairs in which no movable body appears twice is solved four at a time
    // (the same result as one after the other).
    const uint32_t fixedSlot = uint32_t(_solverBodies.size()) - 1;
    const uint32_t batches = (kept + 3) / 4;
    _batches.resize(size_t(batches) * 4);
    _batchWide.resize(batches);
    _levelCuts.resize(_levelStart.size() - 1);
    for (size_t l = 0; l + 1 < _levelStart.size(); ++l) {
        const uint32_t count = _levelStart[l + 1] - _levelStart[l];
        if (count == 0) continue;
        const uint32_t block = (count + kVisitStride - 1) / kVisitStride;
        _levelCuts[l] = {block, count / block, count % block, (uint64_t(1) << 40) / block + 1};
    }
    _solverFlat.resize(_kept);
    for (uint32_t k = 0; k < _kept; ++k) {
        const SolverPair& sp = _pairs[k];
        const uint32_t level = _pairLevel[k];
        const uint32_t first = _levelStart[level];
        const uint32_t m = _levelCount[level]++ - first;
        const LevelCut& cut = _levelCuts[level];
        // Exact while m * block < 2^40, far beyond any crowd.
        const uint32_t row = uint32_t((uint64_t(m) * cut.inverse) >> 40);
        const uint32_t column = m - row * cut.block;
        const uint32_t flat = first + column * cut.quotient + std::min(column, cut.remainder) + row;
        _solverFlat[k] = flat;
        const SolverBody& ba = _solverBodies[sp.bodyA];
        const SolverBody& bb = _solverBodies[sp.bodyB];
        // The weights here, turned into shares below. Shock passes hold the inner body of a
        // pair of movable bodies on different levels.
        const float wa = ba.inverseMass, wb = bb.inverseMass;
        const bool both = (wa > 0.0f) & (wb > 0.0f);
        BatchPair& bp = _batches[flat];
        bp.bodyA = sp.bodyA;
        bp.bodyB = sp.bodyB;
        bp.pair = sp.pair | (sp.circles ? 0u : kBatchBoxes) |
                  (both && ba.level < bb.level ? kBatchHoldA : 0u) |
                  (both && bb.level < ba.level ? kBatchHoldB : 0u);
        bp.radiusSum = sp.radiusSum;
        bp.relX = sp.offsetBx - sp.offsetAx;
        bp.relZ = sp.offsetBz - sp.offsetAz;
        bp.shareA = wa;
        bp.shareB = wb;
    }
    // Padding: pairs of the fixed slot with itself, one unit apart, that move nothing.
    for (uint32_t flat = kept; flat < batches * 4; ++flat)
        _batches[flat] = BatchPair{fixedSlot, fixedSlot, 0, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    if (_batchStamp.size() < _solverBodies.size()) _batchStamp.resize(_solverBodies.size(), 0);
    for (uint32_t g = 0; g < batches; ++g) {
        BatchPair* run = &_batches[size_t(g) * 4];
        if (++_batchVisit == 0) {  // wrapped: start the stamps afresh
            std::fill(_batchStamp.begin(), _batchStamp.end(), 0u);
            _batchVisit = 1;
        }
        // Movable bodies may appear once per run; the immovable ones are never written.
        bool wide = true;
        for (int lane = 0; lane < 4; ++lane) {
            const BatchPair& bp = run[lane];
            wide &= !(bp.pair & kBatchBoxes);
            if (bp.shareA > 0.0f) {
                wide &= _batchStamp[bp.bodyA] != _batchVisit;
                _batchStamp[bp.bodyA] = _batchVisit;
            }
            if (bp.shareB > 0.0f) {
                wide &= _batchStamp[bp.bodyB] != _batchVisit;
                _batchStamp[bp.bodyB] = _batchVisit;
            }
        }
        _batchWide[g] = wide;
        // Shares of a push: each weight over the pair's sum, nothing when neither body moves.
        Float4 r0 = Float4::Load(&run[0].relX), r1 = Float4::Load(&run[1].relX);
        Float4 r2 = Float4::Load(&run[2].relX), r3 = Float4::Load(&run[3].relX);
        Float4::Transpose(r0, r1, r2, r3);  // relX, relZ, weight A, weight B
        const Float4 sum = r2 + r3;
        const Float4 inv = And(Greater(sum, Float4::Zero()), Float4::Splat(1.0f) / sum);
        r2 = r2 * inv;
        r3 = r3 * inv;
        Float4::Transpose(r0, r1, r2, r3);
        r0.Store(&run[0].relX);
        r1.Store(&run[1].relX);
        r2.Store(&run[2].relX);
        r3.Store(&run[3].relX);
    }
}

void ContactSolver::BuildFreshBatches() {
    // This step's fresh pairs that the first pass left near go before the kept ones (most are
    // a kinematic hero's, the innermost of a crowd), solved one at a time.
    const uint32_t fixedSlot = uint32_t(_solverBodies.size()) - 1;
    _freshBatches.clear();
    for (uint32_t k = _kept, n = _pairCount; k < n; ++k) {
        const SolverPair& sp = _pairs[k];
        if (!sp.near) continue;
        const float wa = _solverBodies[sp.bodyA].inverseMass, wb = _solverBodies[sp.bodyB].inverseMass;
        const float sum = wa + wb;
        const float inv = sum > 0.0f ? 1.0f / sum : 0.0f;
        const bool both = (wa > 0.0f) & (wb > 0.0f);
        const uint32_t la = _bodyLevel[sp.bodyA], lb = _bodyLevel[sp.bodyB];
        BatchPair bp;
        bp.bodyA = sp.bodyA;
        bp.bodyB = sp.bodyB;
        bp.pair = sp.pair | (sp.circles ? 0u : kBatchBoxes) | (both && la < lb ? kBatchHoldA : 0u) |
                  (both && lb < la ? kBatchHoldB : 0u);
        bp.radiusSum = sp.radiusSum;
        bp.relX = sp.offsetBx - sp.offsetAx;
        bp.relZ = sp.offsetBz - sp.offsetAz;
        bp.shareA = wa * inv;
        bp.shareB = wb * inv;
        _freshBatches.push_back(bp);
    }
    while (_freshBatches.size() % 4 != 0)
        _freshBatches.push_back(BatchPair{fixedSlot, fixedSlot, 0, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f});
    AssignGrowing(_freshWide, _freshBatches.size() / 4, 0);
}

template <bool Last>
void ContactSolver::FirstPass() {
    // In pair order cut into 8 blocks taken in turn, so that consecutive updates come from far
    // apart in the crowd and rarely wait on each other's stores. Also finds which pairs touch
    // and which are near. Four pairs of circles a block apart that share no body are solved
    // side by side (the same result as one after the other).
    SolverPair* pairs = _pairs;
    const uint32_t count = _pairCount;
    const uint32_t block = (count + kVisitStride - 1) / kVisitStride;
    auto one = [&](SolverPair& sp) {
        SolverBody& ba = _solverBodies[sp.bodyA];
        SolverBody& bb = _solverBodies[sp.bodyB];
        // Static shapes keep their world centre in the offset; the fixed slot sits at 0.
        const float ax = ba.x + sp.offsetAx, az = ba.z + sp.offsetAz;
        const float bx = bb.x + sp.offsetBx, bz = bb.z + sp.offsetBz;
        const float wa = ba.inverseMass, wb = bb.inverseMass;
        const float sum = wa + wb;
        float nx, nz, distance;
        const float dx = bx - ax, dz = bz - az;
        const float d2 = dx * dx + dz * dz;
        if (sp.circles && d2 > 1e-12f) {
            // Two circles, the bulk of a crowd: straight-line code.
            const float d = std::sqrt(d2);
            const float inv = 1.0f / d;
            nx = dx * inv;
            nz = dz * inv;
            distance = d - sp.radiusSum;
        } else {
            const Separation sep = _separate(_separateContext, sp.pair, ax, az, bx, bz);
            nx = sep.nx;
            nz = sep.nz;
            distance = sep.distance;
        }
        sp.touching = distance < _contactOffset;
        sp.near = distance < _pairMargin;
        if (sum <= 0.0f) return;
        const float push = std::max(0.0f, -distance) / sum;
        ba.x -= nx * push * wa;
        ba.z -= nz * push * wa;
        bb.x += nx * push * wb;
        bb.z += nz * push * wb;
        if constexpr (Last) {
            if (distance < _contactOffset) {
                const float closing = std::min(0.0f, (bb.vx - ba.vx) * nx + (bb.vz - ba.vz) * nz);
                const float j = -closing / sum;
                ba.vx -= nx * j * wa;
                ba.vz -= nz * j * wa;
                bb.vx += nx * j * wb;
                bb.vz += nz * j * wb;
            }
        }
    };
    for (uint32_t i = 0; i < block; ++i) {
        uint32_t m = i;
        if constexpr (!Last) {
            for (; m + 3 * block < count; m += 4 * block) {
                SolverPair* sp[4] = {pairs + m, pairs + m + block, pairs + m + 2 * block,
                                     pairs + m + 3 * block};
                if (!(sp[0]->circles & sp[1]->circles & sp[2]->circles & sp[3]->circles)) {
                    for (SolverPair* q : sp) one(*q);
                    continue;
                }
                SolverBody* A[4];
                SolverBody* B[4];
                FourPairs f;
                GatherPairs(sp, _solverBodies.data(), A, B, f);
                // No body twice among the four (a shared immovable one also takes the slow way).
                if (AnySlotTwice(f.slotA, f.slotB) || !AllApart(f.d2)) {
                    for (SolverPair* q : sp) one(*q);
                    continue;
                }
                const Float4 zero = Float4::Zero();
                const Float4 wa =
                    Float4::Lanes(A[0]->inverseMass, A[1]->inverseMass, A[2]->inverseMass, A[3]->inverseMass);
                const Float4 wb =
                    Float4::Lanes(B[0]->inverseMass, B[1]->inverseMass, B[2]->inverseMass, B[3]->inverseMass);
                const Float4 sum = wa + wb;
                const Float4 d = Sqrt(f.d2);
                const Float4 inv = Float4::Splat(1.0f) / d;
                const Float4 nx = f.dx * inv, nz = f.dz * inv;
                const Float4 distance = d - f.radiusSum;
                const int touching = Less(distance, Float4::Splat(_contactOffset)).Mask();
                const int near = Less(distance, Float4::Splat(_pairMargin)).Mask();
                const Float4 push = And(Greater(sum, zero), Max(zero - distance, zero) / sum);
                const Float4 px = nx * push, pz = nz * push;
                StoreXZ(A, f.ax - px * wa, f.az - pz * wa);
                StoreXZ(B, f.bx + px * wb, f.bz + pz * wb);
                for (int lane = 0; lane < 4; ++lane) {
                    sp[lane]->touching = (touching >> lane) & 1;
                    sp[lane]->near = (near >> lane) & 1;
                }
            }
        }
        for (; m < count; m += block) one(pairs[m]);
    }
}

template <bool Shock, bool Last>
void ContactSolver::SolveOne(SolverBody& ba, SolverBody& bb, const BatchPair& bp) {
    // One pair of a run, by the same arithmetic as the four-wide path.
    const float dx = (bb.x - ba.x) + bp.relX, dz = (bb.z - ba.z) + bp.relZ;
    const float d2 = dx * dx + dz * dz;
    float nx, nz, distance;
    if (!(bp.pair & kBatchBoxes) && d2 > 1e-12f) {
        const float d = std::sqrt(d2);
        const float inv = 1.0f / d;
        nx = dx * inv;
        nz = dz * inv;
        distance = d - bp.radiusSum;
    } else {
        // Only where the shapes stand relative to each other matters here.
        const Separation sep = _separate(_separateContext, bp.pair & kBatchPairMask, 0.0f, 0.0f, dx, dz);
        nx = sep.nx;
        nz = sep.nz;
        distance = sep.distance;
    }
    float shareA = bp.shareA, shareB = bp.shareB;
    if constexpr (Shock) {
        if (bp.pair & kBatchHoldA) {
            shareA = 0.0f;
            shareB = 1.0f;
        } else if (bp.pair & kBatchHoldB) {
            shareA = 1.0f;
            shareB = 0.0f;
        }
    }
    const float push = std::max(0.0f, -distance);
    const float px = nx * push, pz = nz * push;
    ba.x -= px * shareA;
    ba.z -= pz * shareA;
    bb.x += px * shareB;
    bb.z += pz * shareB;
    if constexpr (Last) {
        if (distance < _contactOffset) {
            const float closing = std::min(0.0f, (bb.vx - ba.vx) * nx + (bb.vz - ba.vz) * nz);
            const float jx = nx * -closing, jz = nz * -closing;
            ba.vx -= jx * shareA;
            ba.vz -= jz * shareA;
            bb.vx += jx * shareB;
            bb.vz += jz * shareB;
        }
    }
}

template <bool Shock, bool Last>
void ContactSolver::SolveBatches(const BatchPair* batches, const uint8_t* wide, size_t runs) {
    SolverBody* bodies = _solverBodies.data();
    for (size_t g = 0; g < runs; ++g) {
        const BatchPair* run = batches + g * 4;
        if (wide[g]) {
            SolverBody* A[4] = {bodies + run[0].bodyA, bodies + run[1].bodyA, bodies + run[2].bodyA,
                                bodies + run[3].bodyA};
            SolverBody* B[4] = {bodies + run[0].bodyB, bodies + run[1].bodyB, bodies + run[2].bodyB,
                                bodies + run[3].bodyB};
            // x, z (and for the last pass vx, vz) of four bodies, one Float4 per field.
            Float4 ax, az, avx, avz, bx, bz, bvx, bvz;
            if constexpr (Last) {
                ax = Float4::Load(&A[0]->x), az = Float4::Load(&A[1]->x);
                avx = Float4::Load(&A[2]->x), avz = Float4::Load(&A[3]->x);
                Float4::Transpose(ax, az, avx, avz);
                bx = Float4::Load(&B[0]->x), bz = Float4::Load(&B[1]->x);
                bvx = Float4::Load(&B[2]->x), bvz = Float4::Load(&B[3]->x);
                Float4::Transpose(bx, bz, bvx, bvz);
            } else {
                LoadXZ(A, ax, az);
                LoadXZ(B, bx, bz);
            }
            // The pairs' own fields: (bodies, pair, radii) and (offsets, shares).
            Float4 l0 = Float4::Load(&run[0]), l1 = Float4::Load(&run[1]);
            Float4 l2 = Float4::Load(&run[2]), l3 = Float4::Load(&run[3]);
            Float4::Transpose(l0, l1, l2, l3);  // l2: pair bits, l3: sum of the radii
            Float4 relX = Float4::Load(&run[0].relX), relZ = Float4::Load(&run[1].relX);
            Float4 sa = Float4::Load(&run[2].relX), sb = Float4::Load(&run[3].relX);
            Float4::Transpose(relX, relZ, sa, sb);
            const Float4 dx = (bx - ax) + relX;
            const Float4 dz = (bz - az) + relZ;
            const Float4 d2 = dx * dx + dz * dz;
            if (AllApart(d2)) {
                const Float4 zero = Float4::Zero(), one = Float4::Splat(1.0f);
                if constexpr (Shock) {
                    // A held body takes no share of the push, its partner all of it.
                    const Float4 holdA = HasBits(l2, kBatchHoldA), holdB = HasBits(l2, kBatchHoldB);
                    const Float4 held = Or(holdA, holdB);
                    sa = Or(And(holdB, one), AndNot(held, sa));
                    sb = Or(And(holdA, one), AndNot(held, sb));
                }
                const Float4 d = Sqrt(d2);
                const Float4 inv = one / d;
                const Float4 nx = dx * inv, nz = dz * inv;
                const Float4 distance = d - l3;
                const Float4 push = Max(zero - distance, zero);
                const Float4 px = nx * push, pz = nz * push;
                ax = ax - px * sa;
                az = az - pz * sa;
                bx = bx + px * sb;
                bz = bz + pz * sb;
                if constexpr (Last) {
                    // Touching bodies stop closing in on each other.
                    const Float4 touching = Less(distance, Float4::Splat(_contactOffset));
                    const Float4 along = (bvx - avx) * nx + (bvz - avz) * nz;
                    const Float4 j = And(touching, zero - Min(along, zero));
                    const Float4 jx = nx * j, jz = nz * j;
                    avx = avx - jx * sa;
                    avz = avz - jz * sa;
                    bvx = bvx + jx * sb;
                    bvz = bvz + jz * sb;
                    Float4::Transpose(ax, az, avx, avz);
                    ax.Store(&A[0]->x);
                    az.Store(&A[1]->x);
                    avx.Store(&A[2]->x);
                    avz.Store(&A[3]->x);
                    Float4::Transpose(bx, bz, bvx, bvz);
                    bx.Store(&B[0]->x);
                    bz.Store(&B[1]->x);
                    bvx.Store(&B[2]->x);
                    bvz.Store(&B[3]->x);
                } else {
                    StoreXZ(A, ax, az);
                    StoreXZ(B, bx, bz);
                }
                continue;
            }
        }
        for (int lane = 0; lane < 4; ++lane)
            SolveOne<Shock, Last>(bodies[run[lane].bodyA], bodies[run[lane].bodyB], run[lane]);
    }
}

template <bool Shock, bool Last>
void ContactSolver::SolvePass() {
    SolveBatches<Shock, Last>(_freshBatches.data(), _freshWide.data(), _freshWide.size());
    SolveBatches<Shock, Last>(_batches.data(), _batchWide.data(), _batchWide.size());
}

}  // namespace engine
