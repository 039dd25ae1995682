/*
 * Checks the shared store of progress and coins against an in-memory preferences store. The first
 * access to any counter is expected to create the stored keys, after which the stored counters
 * read and write through the preferences while the race's coin counter has no key of its own. Each
 * test therefore needs an empty store and a reset distributor before its first access.
 */
#include "game/persistence/DataDistributor.h"

#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"

namespace {

using Quorvi::SDK::Systems::DataDistributor;
using engine::Prefs;

class DataDistributorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The empty store goes in before the reset, so the next access creates its keys there and
        // not in a store left by another test.
        Prefs::UseInMemory();
        DataDistributor::ResetForTests();
    }
    void TearDown() override { DataDistributor::ResetForTests(); }
};

TEST_F(DataDistributorTest, TheFirstTouchCreatesEveryStoredKey) {
    EXPECT_TRUE(Prefs::Store().Keys().empty());
    EXPECT_EQ(DataDistributor::CurrentCoins().Value(), 0);
    // The counter that was touched, CurrentCoins, is not among the five keys.
    EXPECT_EQ(Prefs::Store().Keys(), (std::vector<std::string>{"CurrentLevel", "LevelContinuation", "LevelsLoop",
                                                               "PassedLevelsCount", "SavedCoins"}));
    EXPECT_EQ(Prefs::GetString("CurrentLevel", "absent"), "");
    for (const char* key : {"PassedLevelsCount", "LevelsLoop", "LevelContinuation", "SavedCoins"})
        EXPECT_EQ(Prefs::GetInt(key, -1), 0) << key;
    EXPECT_TRUE(DataDistributor::CanCollectCoins());
}

TEST_F(DataDistributorTest, StoredCountersReadThroughToTheStore) {
    // Written before the distributor is first touched, so creating the keys must leave existing
    // entries alone.
    Prefs::SetInt("SavedCoins", 100);
    Prefs::SetString("CurrentLevel", "Level 3");
    EXPECT_EQ(DataDistributor::SavedCoins().Value(), 100);
    EXPECT_EQ(DataDistributor::CurrentLevel().Value(), "Level 3");

    // A race: the counter copies the bank, six dudes pay 5, the claim banks it.
    DataDistributor::CurrentCoins().SetValue(DataDistributor::SavedCoins().Value());
    // Six payments of 5 raise the copy from 100 to 130 while the bank stays at 100, hence the
    // difference of 30 below.
    for (int i = 0; i < 6; ++i) DataDistributor::CurrentCoins().SetValue(DataDistributor::CurrentCoins().Value() + 5);
    EXPECT_EQ(DataDistributor::CurrentCoins().Value() - DataDistributor::SavedCoins().Value(), 30);
    DataDistributor::SavedCoins().SetValue(DataDistributor::CurrentCoins().Value());
    EXPECT_EQ(Prefs::GetInt("SavedCoins"), 130);
}

}  // namespace
