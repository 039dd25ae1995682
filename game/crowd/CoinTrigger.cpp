#include "game/crowd/CoinTrigger.h"

#include "game/persistence/DataDistributor.h"

namespace Quorvi::Trundle::ProjectSpecific::GameplayContent {

void CoinTrigger::CollectCoin() {
    auto& coins = Quorvi::SDK::Systems::DataDistributor::CurrentCoins();
    coins.SetValue(coins.Value() + coinPerDude);
}

}  // namespace Quorvi::Trundle::ProjectSpecific::GameplayContent
