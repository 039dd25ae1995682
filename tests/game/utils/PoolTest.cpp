/*
 * Exercises the component pool through its public calls against live engine objects. The fixture
 * makes a prototype and a separate parent, each test builds its own pool over them, and results
 * are read back from the parent's children, the idle count and the identity of the returned
 * pointers. Idle instances form a first-in, first-out queue, so the order of Get and Release calls
 * decides which pointer comes next.
 */
#include <gmock/gmock.h>

#include "game/utils/Pool.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;
using QuorviLab::Pool::Pool;
using ::testing::ElementsAreArray;

namespace {

struct Coin : Behaviour {};

class Pools : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The prototype stays outside the parent, so child counts there see only the pool's
        // copies.
        prototype = MakeWith<Coin>("Coin");
        parent = Make("Coins")->transform();
    }
    int ActiveChildren() {
        int n = 0;
        for (Transform* c : parent->children()) n += c->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    Coin* prototype = nullptr;
    Transform* parent = nullptr;
};

}  // namespace

TEST_F(Pools, StartsWithInactiveCopiesUnderTheParent) {
    Pool<Coin> pool(prototype, 3, parent);
    EXPECT_EQ(parent->childCount(), 3);
    EXPECT_EQ(ActiveChildren(), 0);
    EXPECT_EQ(pool.IdleCount(), 3u);
}

TEST_F(Pools, GetHandsOutTheOldestAndGrowsWhenEmpty) {
    Pool<Coin> pool(prototype, 3, parent);
    Coin* first = pool.Get(false);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->transform()->parent(), parent);
    // With first already out, two more calls drain the three copies and the last one finds the
    // queue empty.
    std::vector<Coin*> used{first, pool.Get(), pool.Get(), pool.Get()};
    EXPECT_EQ(parent->childCount(), 4) << "a fourth was made";
    EXPECT_EQ(pool.IdleCount(), 0u);
    for (Coin* c : used) EXPECT_TRUE(pool.Release(c));
    EXPECT_EQ(pool.IdleCount(), 4u);
    EXPECT_EQ(ActiveChildren(), 0);
    EXPECT_EQ(pool.Get(), first);
}

TEST_F(Pools, ReleasingTwiceIsRefusedTheSecondTime) {
    Pool<Coin> pool(prototype, 1, parent);
    Coin* c = pool.Get();
    EXPECT_TRUE(pool.Release(c));
    EXPECT_FALSE(pool.Release(c));
    EXPECT_EQ(pool.IdleCount(), 1u);
    EXPECT_FALSE(pool.Release(nullptr));
}

TEST_F(Pools, ResetFromListReturnsEveryElementInListOrder) {
    Pool<Coin> pool(prototype, 0, parent);
    std::vector<Coin*> inUse;
    for (int i = 0; i < 5; ++i) inUse.push_back(pool.Get());
    // ResetFromList empties the list it is given, so the expected order is copied beforehand.
    std::vector<Coin*> order = inUse;
    pool.ResetFromList(inUse);
    EXPECT_TRUE(inUse.empty());
    std::vector<Coin*> back;
    for (int i = 0; i < 5; ++i) back.push_back(pool.Get());
    EXPECT_THAT(back, ElementsAreArray(order));
}

TEST_F(Pools, ResetFromListByIndexOrItem) {
    Pool<Coin> pool(prototype, 0, parent);
    std::vector<Coin*> inUse{pool.Get(), pool.Get(), pool.Get()};
    Coin* second = inUse[1];
    pool.ResetFromList(inUse, 1);
    EXPECT_EQ(inUse.size(), 2u);
    EXPECT_FALSE(second->gameObject()->activeSelf());
    EXPECT_THROW(pool.ResetFromList(inUse, 5), std::out_of_range);
    // The only idle instance is the one just returned, so stranger is second again: active, but no
    // longer in inUse.
    Coin* stranger = pool.Get();
    pool.ResetFromList(inUse, stranger);  // not in the list: nothing
    EXPECT_TRUE(stranger->gameObject()->activeSelf());
    pool.ResetFromList(inUse, inUse[0]);
    EXPECT_EQ(inUse.size(), 1u);
}

TEST_F(Pools, AnIdleInstanceDestroyedMeanwhileIsSkipped) {
    Pool<Coin> pool(prototype, 2, parent);
    Coin* doomed = pool.Get();
    pool.Release(doomed);  // queue: the other one, then doomed
    Coin* other = pool.Get();
    pool.Release(other);   // queue: doomed, other
    // Destroyed at the head of the queue, so the next Get has to pass over it to reach other.
    DestroyImmediate(doomed->gameObject());
    EXPECT_EQ(pool.Get(), other);
}
