/*
 * Keeps a coin total in memory and writes it back after each change. Init must run first, because
 * until it has read the record `saving` is false and changes stay in memory.
 */
#include "game/economy/CoinsManager.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/economy/Wallet.h"
#include "game/persistence/PrefsSaver.h"

namespace Quorvi::SDK::Systems {

using Quorvi::Trundle::Data::CoinsData;

void CoinsManager::Init() {
    try {
        coins = PrefsSaver::Deserialize<CoinsData>();
        // Reached only if reading did not throw, so a failed read can never turn saving on.
        saving = true;
    } catch (const std::exception& e) {  // RecordError, or anything else the stored text trips
        coins = CoinsData{};
        saving = false;
        engine::Log::Error("CoinsManager: the stored record \"" + PrefsSaver::GetPrefsName<CoinsData>() +
                           "\" cannot be read (" + e.what() + "); it is kept as stored, the wallet holds " +
                           std::to_string(coins.value) + " this run and saves nothing");
    }
}

bool CoinsManager::CanSpend(int value) const { return value >= 0 && value <= coins.value; }

bool CoinsManager::TrySpend(int value) {
    if (!CanSpend(value)) return false;
    // The check bounds `value` between 0 and the total, so the result cannot go negative.
    coins.value -= value;
    OnValueChanged.Raise(coins.value);
    Store();
    return true;
}

void CoinsManager::Add(int value) {
    coins.value = Quorvi::Trundle::Economy::Wallet::SaturatingAdd(coins.value, value);
    // Listeners run before the write, so they see the new total while the store still holds the
    // old one.
    OnValueChanged.Raise(coins.value);
    Store();
    engine::Log::Info(fmt::format("{}- Coins {}", coins.value, engine::Time::time));
}

void CoinsManager::Store() {
    if (saving) PrefsSaver::Serialize(coins);
}

void CoinsManager::ExposeState(engine::Json& out) const { out["Value"] = coins.value; }

}  // namespace Quorvi::SDK::Systems
