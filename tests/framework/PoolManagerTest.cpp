// The object pool: first in first out, reactivation, destroyed objects, age rules.
#include <chrono>
#include <vector>

#include "framework/PoolManager.h"
#include "framework/TimeManager.h"
#include "tests/framework/FrameworkFixture.h"

namespace {

using Quorva::PoolManager;

// Checks the object pool, which keeps a queue for each sign: Add switches an object off and stamps
// it with the time, and GetObjectBySign takes the oldest and switches it on again. The constructor
// gives TimeManager a clock that reads the field now, so tests move time by changing that field
// instead of waiting. Cleaning destroys objects at the end of the frame, so a Step has to come
// before the Refs are checked.
class PoolManagerTest : public framework_test::FrameworkTest {
  protected:
    PoolManagerTest() {
        // The clock reads now at each call, so later changes count at once. It holds the fixture
        // by pointer and must not be called after the fixture is gone.
        Quorva::TimeManager::Instance()->SetClock(
            [this] { return std::chrono::system_clock::time_point(now); });
    }
    engine::GameObject* Make(const char* name) { return engine::GameObject::Create(name); }

    std::chrono::seconds now{1'700'000'000};
    PoolManager& pool = *PoolManager::Instance();
};

TEST_F(PoolManagerTest, OldestComesBackFirstAndActiveAgain) {
    engine::GameObject* a = Make("a");
    engine::GameObject* b = Make("b");
    pool.Add("enemySlime", a);
    pool.Add("enemySlime", b);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(pool.Items("enemySlime")[0].time, 1'700'000'000u);

    EXPECT_EQ(pool.GetObjectBySign("enemySlime"), a);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(pool.GetObjectBySign("enemySlime"), b);
    // Both objects are out, and an empty queue gives null rather than a new object.
    EXPECT_EQ(pool.GetObjectBySign("enemySlime"), nullptr);

    EXPECT_FALSE(pool.HasSign("itemCoin"));
    EXPECT_EQ(pool.GetObjectBySign("itemCoin"), nullptr);
    // The failed lookup itself adds the sign, so HasSign does not tell whether an object is
    // waiting.
    EXPECT_TRUE(pool.HasSign("itemCoin"));
}

TEST_F(PoolManagerTest, DestroyedPooledObjectComesBackAsNone) {
    engine::GameObject* a = Make("a");
    engine::GameObject* b = Make("b");
    pool.Add("hurt", a);
    pool.Add("hurt", b);
    engine::Destroy(a);
    runtime.Step(0.02f);
    // The destroyed object still uses up its turn: this call gives null although b is waiting, so
    // null does not prove that the queue is empty.
    EXPECT_EQ(pool.GetObjectBySign("hurt"), nullptr);
    EXPECT_EQ(pool.GetObjectBySign("hurt"), b);
}

TEST_F(PoolManagerTest, OrderHoldsAcrossLongUse) {
    // Enough traffic that the list's taken part is compacted several times.
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < 300; ++i) objects.push_back(Make("o"));
    std::size_t next = 0, expected = 0;
    // Each round adds 50 and takes 40, so six rounds add 300, take 240 and leave 60 waiting.
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 50; ++i) pool.Add("enemyBat", objects[next++]);
        for (int i = 0; i < 40; ++i) ASSERT_EQ(pool.GetObjectBySign("enemyBat"), objects[expected++]);
    }
    EXPECT_EQ(pool.Count("enemyBat"), next - expected);
    while (expected < next) ASSERT_EQ(pool.GetObjectBySign("enemyBat"), objects[expected++]);
    EXPECT_EQ(pool.GetObjectBySign("enemyBat"), nullptr);
}

TEST_F(PoolManagerTest, CleanTimeoutItemDestroysItemsAtLeastThatOld) {
    engine::Ref<engine::GameObject> tenAgo = Make("tenAgo");
    pool.Add("enemySlime", tenAgo.get());
    now += std::chrono::seconds(1);
    engine::Ref<engine::GameObject> nineAgo = Make("nineAgo");
    pool.Add("itemGem", nineAgo.get());
    // A stamp later than now (the clock was set back) counts as very old.
    now += std::chrono::seconds(20);
    engine::Ref<engine::GameObject> future = Make("future");
    pool.Add("itemGem", future.get());
    now -= std::chrono::seconds(11);

    // With the start as 0, the stamps are 0, 1 and 21, and now stands at 1 + 20 - 11 = 10. The
    // ages are 10, 9 and -11, so a limit of 10 removes the first and the last and keeps the one
    // aged 9.
    pool.CleanTimeoutItem(10);
    runtime.Step(0.02f);
    EXPECT_FALSE(tenAgo.Alive());
    EXPECT_FALSE(future.Alive());
    EXPECT_TRUE(nineAgo.Alive());
    EXPECT_EQ(pool.Count("enemySlime"), 0u);
    EXPECT_EQ(pool.Count("itemGem"), 1u);
    EXPECT_EQ(pool.GetObjectBySign("itemGem"), nineAgo.get());
}

TEST_F(PoolManagerTest, CleanBySignAndPurge) {
    engine::Ref<engine::GameObject> a = Make("a");
    engine::Ref<engine::GameObject> b = Make("b");
    pool.Add("enemySlime", a.get());
    pool.Add("hurt", b.get());
    pool.CleanPoolBySign("enemySlime");
    runtime.Step(0.02f);
    EXPECT_FALSE(a.Alive());
    EXPECT_TRUE(b.Alive());
    // Cleaning by sign empties the queue but keeps the sign, while PurgePool below drops the signs
    // too.
    EXPECT_TRUE(pool.HasSign("enemySlime"));

    pool.PurgePool();
    runtime.Step(0.02f);
    EXPECT_FALSE(b.Alive());
    EXPECT_FALSE(pool.HasSign("enemySlime"));
    EXPECT_FALSE(pool.HasSign("hurt"));
}

}  // namespace
