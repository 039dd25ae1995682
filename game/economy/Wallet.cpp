/*
 * Moves coins between two shared balances held by DataDistributor, keeping no state of its own.
 * Purchases and cash change both balances by the same amount, so the gap between them, the race's
 * earnings, normally survives.
 */
#include "game/economy/Wallet.h"

#include <algorithm>
#include <limits>

#include "game/persistence/DataDistributor.h"

namespace Quorvi::Trundle::Economy {

using Quorvi::SDK::Systems::DataDistributor;

int Wallet::SaturatingAdd(int a, std::int64_t b) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    // Clamp b first so the 64-bit sum itself cannot overflow.
    const std::int64_t sum = static_cast<std::int64_t>(a) + std::clamp<std::int64_t>(b, 2 * lo, 2 * hi);
    // INT_MAX plus 1 is 2147483648 in 64 bits and comes back as 2147483647.
    return static_cast<int>(std::clamp(sum, lo, hi));
}

void Wallet::ResetForLevel() { DataDistributor::CurrentCoins().SetValue(DataDistributor::SavedCoins().Value()); }

void Wallet::Earn(int coins) {
    auto& current = DataDistributor::CurrentCoins();
    current.SetValue(SaturatingAdd(current.Value(), coins));
}

void Wallet::Claim() { DataDistributor::SavedCoins().SetValue(DataDistributor::CurrentCoins().Value()); }

bool Wallet::TryBuy(int price) {
    auto& current = DataDistributor::CurrentCoins();
    if (price < 0 || current.Value() < price) return false;
    auto& saved = DataDistributor::SavedCoins();
    current.SetValue(current.Value() - price);  // cannot overflow: price <= current
    // The banked balance may drop below 0 until a claim: with 150 current and 100 saved, a price
    // of 120 leaves 30 and -20, and Earned() is still 50.
    saved.SetValue(SaturatingAdd(saved.Value(), -static_cast<std::int64_t>(price)));
    return true;
}

void Wallet::AddCash(int amount) {
    auto& current = DataDistributor::CurrentCoins();
    auto& saved = DataDistributor::SavedCoins();
    current.SetValue(SaturatingAdd(current.Value(), amount));
    saved.SetValue(SaturatingAdd(saved.Value(), amount));
}

int Wallet::Earned() {
    // Widened before negating, since -INT_MIN does not fit in an int.
    return SaturatingAdd(DataDistributor::CurrentCoins().Value(),
                         -static_cast<std::int64_t>(DataDistributor::SavedCoins().Value()));
}

}  // namespace Quorvi::Trundle::Economy
