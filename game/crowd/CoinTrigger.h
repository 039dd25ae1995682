#pragma once
// CoinTrigger: the coins a dude is worth to the player's car it joins.
//
// CollectCoin() credits them to the race's coin value at once. The flying
// coin icon and the floating "+N" text come with the coin effects; until
// then CollectionFeedback() shows nothing.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"

namespace Quorvi::Trundle::ProjectSpecific::GameplayContent {

class CoinTrigger : public engine::Behaviour {
public:
    int coinPerDude = 0;  // coins this dude is worth

    // CurrentCoins += coinPerDude.
    void CollectCoin();
    void CollectionFeedback() {}

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("coinPerDude", &CoinTrigger::coinPerDude);
    }
};

}  // namespace Quorvi::Trundle::ProjectSpecific::GameplayContent
