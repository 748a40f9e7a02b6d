#include "engine/physics/PairFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

using namespace engine;
using namespace engine::physics_step;

namespace {

// A scene of shape records and solver bodies as the world hands them to the finder.
struct Scene {
    std::vector<ShapeHot> shapes;
    std::vector<SolverBody> bodies;  // the last one is the fixed slot
    float Cx(const ShapeHot& h) const { return (h.body == kNoIndex ? 0.0f : bodies[h.body].x) + h.offsetX; }
    float Cz(const ShapeHot& h) const { return (h.body == kNoIndex ? 0.0f : bodies[h.body].z) + h.offsetZ; }
    bool Moves(const ShapeHot& h) const { return h.body != kNoIndex && bodies[h.body].inverseMass > 0.0f; }
};

// Every pair the finder must list, by brute force over all pairs of shapes: layers that meet,
// different bodies, heights overlapping, within the pair margin (circles by their distance,
// anything with a box by the boxes), and for solid pairs something that moves.
std::map<std::pair<uint32_t, uint32_t>, bool> MustFind(const Scene& s, const PairFinder& f) {
    std::map<std::pair<uint32_t, uint32_t>, bool> out;  // -> trigger
    const float margin = f.PairMargin();
    for (uint32_t i = 0; i < s.shapes.size(); ++i) {
        for (uint32_t j = i + 1; j < s.shapes.size(); ++j) {
            const ShapeHot &a = s.shapes[i], &b = s.shapes[j];
            if (!(a.flags & kHotLive) || !(b.flags & kHotLive) || f.Ignores(a.layer, b.layer)) continue;
            if (a.body == b.body) continue;  // one body, or both static
            const bool trigger = (a.flags | b.flags) & kHotTrigger;
            if (!trigger && !s.Moves(a) && !s.Moves(b)) continue;
            const float dx = s.Cx(b) - s.Cx(a), dz = s.Cz(b) - s.Cz(a);
            bool near;
            if ((a.flags | b.flags) & kHotBox)
                near = std::abs(dx) < a.extentX + b.extentX + 2 * margin &&
                       std::abs(dz) < a.extentZ + b.extentZ + 2 * margin;
            else
                near = std::sqrt(dx * dx + dz * dz) < a.radius + b.radius + margin;
            if (near) out[{i, j}] = trigger;
        }
    }
    return out;
}

}  // namespace

TEST(PairFinder, ListsEveryBruteForcePairOnceAsTheCrowdMoves) {
    // Circles and boxes of four layers (one pair of layers ignored), dynamic, kinematic and
    // static, some wider than half a cell; the bodies drift, some past the skin, over many
    // steps. Each step must list every brute-force pair exactly once with its trigger flag and,
    // for a solid pair, one solver pair of its bodies; nothing of layers that do not meet.
    for (const float skin : {0.0f, 0.2f}) {
        SCOPED_TRACE(skin);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-12.0f, 12.0f), size(0.1f, 0.6f), jitter(-0.02f, 0.02f);
        Scene s;
        for (int i = 0; i < 300; ++i)
            s.bodies.push_back({pos(rng), pos(rng), 0, 0, i % 10 == 0 ? 0.0f : 1.0f, 0, 0});
        s.bodies.push_back({0, 0, 0, 0, 0, 0, 0});
        PairFinder finder;
        finder.SetCellSize(1.5f);
        finder.SetSkin(skin);
        finder.IgnoreLayers(1, 2, true);
        for (uint32_t i = 0; i < 450; ++i) {
            ShapeHot h;
            h.body = i < 400 ? i % 300 : kNoIndex;
            h.layer = uint8_t(i % 4);
            const bool box = i % 5 == 0, large = i % 37 == 0;
            h.flags = uint8_t(kHotLive | (i % 3 == 0 ? kHotTrigger : 0) | (box ? kHotBox : 0));
            h.radius = large ? 2.5f : size(rng);
            h.extentX = box ? size(rng) : h.radius;
            h.extentZ = box ? size(rng) : h.radius;
            h.halfY = 1.0f;
            if (h.body == kNoIndex) {
                h.offsetX = pos(rng);
                h.offsetZ = pos(rng);
            }
            s.shapes.push_back(h);
            finder.SetShape(i, h);
        }
        for (int step = 0; step < 40; ++step) {
            SCOPED_TRACE(step);
            for (size_t b = 0; b + 1 < s.bodies.size(); ++b) {
                SolverBody& body = s.bodies[b];
                body.x += jitter(rng) + (b % 17 == 0 ? 0.05f : 0.0f);  // a few walk past the skin
                body.z += jitter(rng);
            }
            finder.Collect(s.bodies);
            const auto expected = MustFind(s, finder);
            std::map<std::pair<uint32_t, uint32_t>, uint32_t> listed;  // -> index
            const std::vector<PairFinder::Pair>& pairs = finder.Pairs();
            for (uint32_t k = 0; k < pairs.size(); ++k) {
                ASSERT_LT(pairs[k].a, pairs[k].b);
                EXPECT_TRUE(listed.emplace(std::make_pair(pairs[k].a, pairs[k].b), k).second)
                    << "listed twice";
                // Only shapes that may meet (a strayed body keeps its kept pairs wherever it goes,
                // so far pairs are allowed).
                const ShapeHot &a = s.shapes[pairs[k].a], &b = s.shapes[pairs[k].b];
                EXPECT_FALSE(finder.Ignores(a.layer, b.layer));
                EXPECT_NE(a.body, b.body);
            }
            std::map<uint32_t, int> solverOf;
            for (const SolverPair& sp : finder.SolverPairs()) ++solverOf[sp.pair];
            for (const auto& [key, trigger] : expected) {
                const auto it = listed.find(key);
                ASSERT_NE(it, listed.end()) << key.first << "," << key.second;
                EXPECT_EQ(pairs[it->second].trigger, trigger);
                EXPECT_EQ(solverOf[it->second], trigger ? 0 : 1);
            }
            for (const SolverPair& sp : finder.SolverPairs()) {
                const PairFinder::Pair& p = pairs[sp.pair];
                const auto slot = [&](uint32_t shape) {
                    const uint32_t body = s.shapes[shape].body;
                    return body == kNoIndex ? uint32_t(s.bodies.size() - 1) : body;
                };
                EXPECT_FALSE(p.trigger);
                EXPECT_EQ(sp.bodyA, slot(p.a));
                EXPECT_EQ(sp.bodyB, slot(p.b));
            }
        }
        if (skin > 0.0f) {
            EXPECT_LT(finder.Builds(), 40u);  // the list was kept between steps
        }
    }
}
