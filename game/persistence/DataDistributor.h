#pragma once
// DataDistributor: the counters that survive between runs, and the two
// in-memory values the race and the screens share. Every part of the game
// reads and changes them here.
//
// All fields are created together, in declaration order, the first time any
// of them is touched; each stored one then writes its default if its key is
// absent, so after the first touch all five keys exist.
//
// Every key the game writes to the preference store (keys are verbatim and
// case-sensitive):
//   "CurrentLevel"        string  ""     level name to load next
//   "PassedLevelsCount"   int     0      level starts so far
//   "LevelsLoop"          int     0      wraps of the level list
//   "LevelContinuation"   int     0      losses since the last win
//   "SavedCoins"          int     0      the banked coins
//   "Quorvi.Trundle.Data.CoinsData"        record  CoinsData{value 1}
//   "Quorvi.Trundle.UI.Screens.GiftData"   record  GiftData{ID 0, progress 0, isDefault true}
//   "UI.ShopTool.Main.Additional.ItemState" + item ID in decimal   record  ItemState Locked
//   "ToggleDebugButton" + caption ("Record mode" 0, "Coin collection" 1)   int 0/1
//   "EnumDebugButton" + caption   string: an enum member name, re-created
//       each time the graphics debug screen initialises
#include "game/persistence/ReactivePrefsValue.h"
#include "game/persistence/ReactiveValue.h"

namespace Quorvi::SDK::Systems {

class DataDistributor {
public:
    DataDistributor() = delete;

    using ReactivePrefsInt = QuorviLab::Reactive::ReactivePrefs::ReactivePrefsInt;
    using ReactivePrefsString = QuorviLab::Reactive::ReactivePrefs::ReactivePrefsString;
    using ReactiveInt = QuorviLab::Reactive::ReactiveInt;

    // Name of the level to load next; empty means the start of the list.
    static ReactivePrefsString& CurrentLevel();
    // Level starts so far (+1 when a level starts, not when it is won).
    static ReactivePrefsInt& PassedLevelsCount();
    // Times the level lookup wrapped around to the first regular level.
    static ReactivePrefsInt& LevelsLoop();
    // Losses since the last win.
    static ReactivePrefsInt& LevelContinuation();
    // The banked coin balance.
    static ReactivePrefsInt& SavedCoins();
    // The live coin balance: SavedCoins plus this race's unclaimed coins. Not stored.
    static ReactiveInt& CurrentCoins();
    // Whether a dude joining the player's car takes the animated coin path. Not stored.
    static bool& CanCollectCoins();

    // Drops every field so that the next touch creates them afresh, as a new
    // run of the app would. For test harnesses, which give each test a new
    // store; the game never calls it.
    static void ResetForTests();
};

}  // namespace Quorvi::SDK::Systems
