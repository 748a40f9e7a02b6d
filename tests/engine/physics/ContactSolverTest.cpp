#include "engine/physics/ContactSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace engine;
using namespace engine::physics_step;

namespace {

constexpr float kContactOffset = 0.01f, kMargin = 0.05f;

// Circles on bodies, each pair one solver pair; the callback answers for the "box" pairs (here
// circles as well) and for coincident centres.
struct Crowd {
    std::vector<SolverBody> start;  // the last one is the fixed slot
    std::vector<float> radius;      // per body
    std::vector<Pair> pairs;
    std::vector<SolverPair> solver;

    static Separation Separate(const void* context, uint32_t pair, float ax, float az, float bx, float bz) {
        const Crowd& c = *static_cast<const Crowd*>(context);
        const SolverPair& sp = c.solver[pair];
        const float dx = bx - ax, dz = bz - az, d = std::sqrt(dx * dx + dz * dz);
        Separation s{};
        s.nx = d > 1e-6f ? dx / d : 1.0f;
        s.nz = d > 1e-6f ? dz / d : 0.0f;
        s.distance = d - sp.radiusSum;
        return s;
    }
    // The summed overlap of pairs of which something moves.
    float Overlap(const std::vector<SolverBody>& b) const {
        float sum = 0.0f;
        for (const SolverPair& sp : solver) {
            if (start[sp.bodyA].inverseMass > 0.0f || start[sp.bodyB].inverseMass > 0.0f)
                sum += std::max(0.0f, -Distance(b, sp));
        }
        return sum;
    }
    float Distance(const std::vector<SolverBody>& b, const SolverPair& sp) const {
        const float dx = b[sp.bodyB].x - b[sp.bodyA].x, dz = b[sp.bodyB].z - b[sp.bodyA].z;
        return std::sqrt(dx * dx + dz * dz) - sp.radiusSum;
    }
};

Crowd MakeCrowd(int bodies, uint32_t seed) {
    Crowd c;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-6.0f, 6.0f), r(0.3f, 0.5f);
    for (int i = 0; i < bodies; ++i) {
        // Every tenth body is immovable (a kinematic one); two share a point.
        const float x = i == 1 ? c.start[0].x : pos(rng), z = i == 1 ? c.start[0].z : pos(rng);
        c.start.push_back({x, z, pos(rng), pos(rng), i % 10 == 9 ? 0.0f : (i % 3 == 0 ? 0.5f : 1.0f), 0, 0});
        c.radius.push_back(r(rng));
    }
    c.start.push_back({0, 0, 0, 0, 0, 0, 0});
    for (int i = 0; i < bodies; ++i) {
        for (int j = i + 1; j < bodies; ++j) {
            const float dx = c.start[j].x - c.start[i].x, dz = c.start[j].z - c.start[i].z;
            if (std::sqrt(dx * dx + dz * dz) > c.radius[i] + c.radius[j] + 0.5f) continue;
            SolverPair sp;
            sp.bodyA = uint32_t(i);
            sp.bodyB = uint32_t(j);
            sp.offsetAx = sp.offsetAz = sp.offsetBx = sp.offsetBz = 0.0f;
            sp.radiusSum = c.radius[i] + c.radius[j];
            sp.pair = uint32_t(c.pairs.size());
            sp.reports = (i + j) % 2;
            sp.circles = (i * 7 + j) % 23 != 0;  // a few take the callback's way
            sp.touching = 0;
            sp.near = 0;
            c.solver.push_back(sp);
            c.pairs.emplace_back(uint32_t(2 * i), uint32_t(2 * j), false);
        }
    }
    return c;
}

}  // namespace

TEST(ContactSolver, PushesApartReportsBruteForceContactsAndNeverMovesTheImmovable) {
    // A random overlapping heap (with coincident centres and pairs that need the callback),
    // solved with 1, 2 and 4 passes over several steps: the immovable bodies stay, the overlap
    // shrinks to a fifth, and the touching pairs found after each step are exactly the reporting pairs a
    // brute-force distance check finds.
    for (const int passes : {1, 2, 4}) {
        SCOPED_TRACE(passes);
        Crowd c = MakeCrowd(300, 3);
        ASSERT_GT(c.solver.size(), 300u);
        ContactSolver solver;
        solver.SetGaps(kContactOffset, kMargin);
        std::vector<SolverBody>& bodies = solver.Bodies();
        bodies = c.start;
        const float overlapBefore = c.Overlap(bodies);
        std::vector<uint64_t> keys;
        for (int step = 0; step < 6; ++step) {
            SCOPED_TRACE(step);
            const uint32_t kept = uint32_t(c.solver.size()) - 20;  // the last few are "fresh"
            solver.Solve(c.solver.data(), uint32_t(c.solver.size()), kept, 1, passes, &Crowd::Separate, &c);
            for (size_t b = 0; b + 1 < bodies.size(); ++b) {
                if (c.start[b].inverseMass > 0.0f) continue;
                EXPECT_EQ(bodies[b].x, c.start[b].x);
                EXPECT_EQ(bodies[b].z, c.start[b].z);
            }
            solver.FindTouching(c.solver.data(), uint32_t(c.solver.size()), c.pairs.data(), keys,
                                &Crowd::Separate, &c);
            std::vector<uint64_t> expected;
            for (const SolverPair& sp : c.solver) {
                if (sp.reports && c.Distance(bodies, sp) < kContactOffset)
                    expected.push_back(uint64_t(c.pairs[sp.pair].a) << 32 | c.pairs[sp.pair].b);
            }
            std::sort(keys.begin(), keys.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(keys, expected);
        }
        EXPECT_LT(c.Overlap(bodies), 0.2f * overlapBefore);
    }
}
