#pragma once
// Wallet: every way coins move through the player's pair of balances, in one
// place. The pair lives in DataDistributor:
//   SavedCoins    the banked coins (stored under "SavedCoins")
//   CurrentCoins  banked coins plus this race's unclaimed earnings (not stored)
//
//   ResetForLevel()  CurrentCoins <- SavedCoins      (the race HUD's counter, at level start)
//   Earn(n)          CurrentCoins += n               (a dude's coin)
//   Claim()          SavedCoins <- CurrentCoins      (the finish screen's claim)
//   TryBuy(price)    both -= price, if CurrentCoins covers it  (the shop)
//   AddCash(a)       both += a                       (the shop's cash bonus)
//
// Only Claim banks race earnings: a level that is restarted, lost or left
// drops them, because the next level's counter resets CurrentCoins. Sums
// saturate at the 32-bit limits instead of wrapping round.
#include <cstdint>

namespace Quorvi::Trundle::Economy {

class Wallet {
public:
    Wallet() = delete;

    static void ResetForLevel();
    static void Earn(int coins);
    static void Claim();
    // False, and nothing changes, for a price above CurrentCoins or below 0
    // (a negative price would pay the player for buying). The live balance
    // decides, not the banked one.
    static bool TryBuy(int price);
    static void AddCash(int amount);
    // CurrentCoins - SavedCoins: what this race has earned so far.
    static int Earned();

    // a + b, clamped to [INT_MIN, INT_MAX].
    static int SaturatingAdd(int a, std::int64_t b);
};

}  // namespace Quorvi::Trundle::Economy
