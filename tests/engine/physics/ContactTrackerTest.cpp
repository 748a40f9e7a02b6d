#include "engine/physics/ContactTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <vector>

using namespace engine;

namespace {

std::vector<uint64_t> Minus(const std::set<uint64_t>& a, const std::set<uint64_t>& b) {
    std::vector<uint64_t> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

}  // namespace

TEST(ContactTracker, BeginsAndEndsMatchSetDifferencesOverRandomSteps) {
    // Random touching sets over many steps, with shapes dropped between steps, against plain set
    // differences: trigger enters and exits and solid begins, each in key order. Small and large
    // index ranges take both the short sort and the radix sort over two and three digits.
    for (const uint32_t shapeCount : {40u, 3000u, 60000u}) {
        SCOPED_TRACE(shapeCount);
        std::mt19937 rng(shapeCount);
        std::uniform_int_distribution<uint32_t> shape(0, shapeCount - 1);
        ContactTracker tracker;
        std::set<uint64_t> trigBefore, solidBefore;
        for (int step = 0; step < 60; ++step) {
            // Between steps: drop a shape now and then, its trigger exits at once.
            if (step % 3 == 2) {
                const uint32_t s = step % 2 ? ContactTracker::First(*trigBefore.begin()) : shape(rng);
                std::vector<uint64_t> exits, expected;
                tracker.Drop(s, exits);
                for (auto it = trigBefore.begin(); it != trigBefore.end();) {
                    if (ContactTracker::First(*it) == s || ContactTracker::Second(*it) == s) {
                        expected.push_back(*it);
                        it = trigBefore.erase(it);
                    } else {
                        ++it;
                    }
                }
                std::erase_if(solidBefore, [&](uint64_t k) {
                    return ContactTracker::First(k) == s || ContactTracker::Second(k) == s;
                });
                EXPECT_EQ(exits, expected);
                EXPECT_EQ(tracker.ContactCount(), trigBefore.size() + solidBefore.size());
            }
            // This step: most of the last step's contacts stay, some end, new ones come.
            std::set<uint64_t> trigNow, solidNow;
            auto carry = [&](const std::set<uint64_t>& before, std::set<uint64_t>& now) {
                for (const uint64_t k : before)
                    if (rng() % 5 != 0) now.insert(k);
                const int fresh = shapeCount == 40 ? 8 : 150;
                for (int i = 0; i < fresh; ++i) {
                    uint32_t a = shape(rng), b = shape(rng);
                    if (a == b) continue;
                    now.insert(ContactTracker::Key(std::min(a, b), std::max(a, b)));
                }
            };
            carry(trigBefore, trigNow);
            carry(solidBefore, solidNow);
            for (const uint64_t k : solidNow) trigNow.erase(k);  // a pair is one or the other
            std::vector<uint64_t>& triggers = tracker.TouchingTriggers();
            triggers.assign(trigNow.begin(), trigNow.end());
            std::shuffle(triggers.begin(), triggers.end(), rng);
            std::vector<uint64_t>& solids = tracker.TouchingSolids();
            solids.assign(solidNow.begin(), solidNow.end());
            std::shuffle(solids.begin(), solids.end(), rng);
            tracker.Compare(shapeCount);
            EXPECT_EQ(tracker.TriggerEnters(), Minus(trigNow, trigBefore)) << step;
            EXPECT_EQ(tracker.TriggerExits(), Minus(trigBefore, trigNow)) << step;
            EXPECT_EQ(tracker.SolidBegins(), Minus(solidNow, solidBefore)) << step;
            EXPECT_EQ(tracker.ContactCount(), trigNow.size() + solidNow.size());
            trigBefore = trigNow;
            solidBefore = solidNow;
        }
    }
}
