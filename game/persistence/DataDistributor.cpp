/*
 * Keeps all shared game values in one lazily created struct, reached through static accessors.
 * Each accessor goes through Get(), which builds the struct if Holder() is empty, so no start-up
 * call is needed. ResetForTests() empties the holder, and the next access builds a new struct.
 */
#include "game/persistence/DataDistributor.h"

#include <memory>

namespace Quorvi::SDK::Systems {
namespace {

struct Fields {
    DataDistributor::ReactivePrefsString CurrentLevel{"", "CurrentLevel"};
    DataDistributor::ReactivePrefsInt PassedLevelsCount{0, "PassedLevelsCount"};
    DataDistributor::ReactivePrefsInt LevelsLoop{0, "LevelsLoop"};
    DataDistributor::ReactivePrefsInt LevelContinuation{0, "LevelContinuation"};
    DataDistributor::ReactivePrefsInt SavedCoins{0, "SavedCoins"};
    // Starts at 0 whatever SavedCoins holds; nothing in this struct copies the banked balance into
    // it.
    DataDistributor::ReactiveInt CurrentCoins{0};
    bool CanCollectCoins = true;
};

std::unique_ptr<Fields>& Holder() {
    static std::unique_ptr<Fields> fields;
    return fields;
}

Fields& Get() {
    auto& fields = Holder();
    if (!fields) fields = std::make_unique<Fields>();
    return *fields;
}

}  // namespace

DataDistributor::ReactivePrefsString& DataDistributor::CurrentLevel() { return Get().CurrentLevel; }
DataDistributor::ReactivePrefsInt& DataDistributor::PassedLevelsCount() { return Get().PassedLevelsCount; }
DataDistributor::ReactivePrefsInt& DataDistributor::LevelsLoop() { return Get().LevelsLoop; }
DataDistributor::ReactivePrefsInt& DataDistributor::LevelContinuation() { return Get().LevelContinuation; }
DataDistributor::ReactivePrefsInt& DataDistributor::SavedCoins() { return Get().SavedCoins; }
DataDistributor::ReactiveInt& DataDistributor::CurrentCoins() { return Get().CurrentCoins; }
bool& DataDistributor::CanCollectCoins() { return Get().CanCollectCoins; }

// References handed out by the accessors earlier die with the struct, so they must be fetched
// again after this call.
void DataDistributor::ResetForTests() { Holder().reset(); }

}  // namespace Quorvi::SDK::Systems
