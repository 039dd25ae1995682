/*
 * Checks that the first I() call creates the instance of a type, later calls share it, and I()
 * after Dispose() makes a new one. The tests keep the old handles, so the old object stays alive
 * while its address is compared with the new one. Both end with a Dispose(), since the registered
 * instance would otherwise outlast the test.
 */
#include <gtest/gtest.h>

#include "game/core/NSSingleton.h"

using QuorviLab::Utility::Singleton::NSSingleton;

namespace {

struct Publisher : NSSingleton<Publisher> {
    int value = 0;
};

struct Storage : NSSingleton<Storage> {
    static inline int disposals = 0;
    void Dispose() override {
        ++disposals;
        // Unregistering is done by the base, so without this call the next I() would return the
        // same object.
        NSSingleton::Dispose();
    }
};

}  // namespace

TEST(NSSingletonTest, MadeOnFirstUseAndAgainAfterDispose) {
    auto first = Publisher::I();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Publisher::I(), first);
    first->value = 7;

    first->Dispose();
    auto second = Publisher::I();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->value, 0) << "a new object from the parameterless constructor";
    EXPECT_EQ(first->value, 7) << "a caller that kept the old one still has a live object";

    first->Dispose();
    EXPECT_EQ(Publisher::I(), second) << "disposing the old one again leaves the new one registered";
    second->Dispose();
}

TEST(NSSingletonTest, AnOverriddenDisposeStillUnregistersThroughTheBase) {
    auto first = Storage::I();
    Storage::I()->Dispose();
    EXPECT_EQ(Storage::disposals, 1);
    EXPECT_NE(Storage::I(), first);
    Storage::I()->Dispose();
}
