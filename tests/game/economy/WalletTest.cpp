// The coin pair's rules: level start, earning, claiming, buying, cash bonus.
#include "game/economy/Wallet.h"

#include <climits>

#include "engine/prefs/Prefs.h"
#include "game/persistence/DataDistributor.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::SDK::Systems::DataDistributor;
using Quorvi::Trundle::Economy::Wallet;

class WalletTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The balances are reached through static calls and belong to no test object, so they are
        // reset before each test.
        DataDistributor::ResetForTests();
    }
    static void Pair(int saved, int current) {
        DataDistributor::SavedCoins().SetValue(saved);
        DataDistributor::CurrentCoins().SetValue(current);
    }
    static int Saved() { return DataDistributor::SavedCoins().Value(); }
    static int Current() { return DataDistributor::CurrentCoins().Value(); }
};

TEST_F(WalletTest, AFirstRunStartsTheLevelFromTheStoredDefault) {
    // The reset copies the saved balance into the current one; on a first run it also leaves the
    // default 0 in the store.
    Wallet::ResetForLevel();
    EXPECT_TRUE(engine::Prefs::HasKey("SavedCoins"));
    EXPECT_EQ(Saved(), 0);
    EXPECT_EQ(Current(), 0);
}

// Three coins of 5 are earned; a restart drops them, a claim banks them.
TEST_F(WalletTest, OnlyAClaimBanksTheRacesEarnings) {
    for (bool claim : {false, true}) {
        // The current balance starts at 0, not 100, so the 115 below also proves that the reset
        // copied the saved 100 before the three coins were added.
        Pair(100, 0);
        Wallet::ResetForLevel();
        for (int i = 0; i < 3; ++i) Wallet::Earn(5);
        EXPECT_EQ(Current(), 115);
        EXPECT_EQ(Saved(), 100);
        EXPECT_EQ(Wallet::Earned(), 15);
        if (claim) Wallet::Claim();
        // Current is overwritten with Saved: unclaimed, 115 falls back to 100; after a claim Saved
        // is already 115 and nothing is lost.
        Wallet::ResetForLevel();  // the next level scene's counter
        EXPECT_EQ(Saved(), claim ? 115 : 100) << claim;
        EXPECT_EQ(Current(), Saved()) << claim;
        EXPECT_EQ(engine::Prefs::GetInt("SavedCoins"), Saved()) << claim;
    }
}

TEST_F(WalletTest, APurchaseNeedsTheLiveBalanceAndTakesFromBoth) {
    struct Case {
        int saved, current, price;
        bool bought;
        int savedAfter, currentAfter;
    } cases[] = {
        {60, 40, 40, true, 20, 0},    // exactly the live value: 0 left
        {60, 40, 41, false, 60, 40},  // one more: refused, nothing changes
        {60, 40, 50, false, 60, 40},  // the banked 60 would cover it; the live 40 decides
        {60, 40, 0, true, 60, 40},
        {60, 40, -1, false, 60, 40},  // a negative price would pay the player
    };
    // A purchase takes the price from both balances, so the gap between them, which is what Earned
    // reports, stays the same: 40 - 60 and 0 - 20 are both -20.
    for (const Case& c : cases) {
        Pair(c.saved, c.current);
        EXPECT_EQ(Wallet::TryBuy(c.price), c.bought) << c.price;
        EXPECT_EQ(Saved(), c.savedAfter) << c.price;
        EXPECT_EQ(Current(), c.currentAfter) << c.price;
    }
}

TEST_F(WalletTest, CashGoesToBothBalancesAndKeepsTheRacesEarnings) {
    Pair(60, 75);
    Wallet::AddCash(500);
    // Earned is Current less Saved: 75 - 60 before, 575 - 560 after. Adding the cash to one
    // balance alone would change the 15.
    EXPECT_EQ(Saved(), 560);
    EXPECT_EQ(Current(), 575);
    EXPECT_EQ(Wallet::Earned(), 15);
}

TEST_F(WalletTest, SumsStopAtThe32BitLimits) {
    struct Case {
        int a;
        long long b;
        int sum;
    } cases[] = {
        {INT_MAX - 1, 5, INT_MAX},
        {INT_MIN + 1, -5, INT_MIN},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, -static_cast<long long>(INT_MAX) - 1, INT_MIN},
        {INT_MAX, LLONG_MIN, INT_MIN},
        {-7, 10, 3},
    };
    // The second operand is 64 bits wide, so even LLONG_MIN is clamped by its true value and not
    // cut to 32 bits first. Sums in range, such as -7 + 10, pass unchanged.
    for (const Case& c : cases) EXPECT_EQ(Wallet::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;

    // Each balance stops at the limit on its own: Earn fills only Current, and AddCash then fills
    // Saved while Current stays where it is.
    Pair(INT_MAX - 2, INT_MAX - 1);
    Wallet::Earn(10);
    EXPECT_EQ(Current(), INT_MAX);
    Wallet::AddCash(10);
    EXPECT_EQ(Saved(), INT_MAX);
    EXPECT_EQ(Current(), INT_MAX);

    Pair(INT_MIN + 1, 5);  // a damaged stored balance far below zero
    EXPECT_TRUE(Wallet::TryBuy(5));
    EXPECT_EQ(Saved(), INT_MIN);
    // The purchase leaves Current at 0, and 0 - INT_MIN is one more than an int can hold, so the
    // difference is clamped as well.
    EXPECT_EQ(Wallet::Earned(), INT_MAX);
}

}  // namespace
