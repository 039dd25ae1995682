#pragma once
// CoinsManager: a stand-alone coin wallet kept as one record in the
// preference store ("Quorvi.Trundle.Data.CoinsData"). The start-up sequence
// initialises it first; the game's own coins move through Wallet (the
// SavedCoins / CurrentCoins pair), not through this manager.
//
//   Init()          loads the record; with none stored, a new one (value 1)
//                   is stored at once
//   CanSpend(v)     0 <= v <= Value()
//   TrySpend(v)     false for v < 0 or v > Value(); else subtracts, raises
//                   OnValueChanged, stores
//   Add(v)          adds (either sign, saturating at the 32-bit limits),
//                   raises OnValueChanged, stores, logs
//                   "<total>- Coins <engine seconds>"
//
// A stored record that cannot be read is logged with its key and left in the
// store exactly as it is: the manager then holds value 1 in memory and saves
// nothing this run, so the player's data is never overwritten by a guess.
#include "engine/core/Event.h"
#include "game/core/SingleManager.h"
#include "game/persistence/StoredRecords.h"

namespace Quorvi::SDK::Systems {

class CoinsManager : public QuorviLab::GameCore::Manager::SingleManager<CoinsManager> {
public:
    Quorvi::Trundle::Data::CoinsData coins;  // the wallet record, loaded by Init
    engine::Event<int> OnValueChanged;       // the new total, after every change

    int Value() const { return coins.value; }

    void Init() override;
    bool CanSpend(int value) const;
    bool TrySpend(int value);
    void Add(int value);

    // Whether changes are being stored (false after an unreadable record).
    bool Saving() const { return saving; }

    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }

private:
    void Store();
    bool saving = false;  // set by Init once the stored record was read or created
};

}  // namespace Quorvi::SDK::Systems
