#pragma once
// `trundle prefs ...`: the save inspector.
//
//   list                  every key with its kind and value; records decoded
//   get KEY               one value (records as JSON)
//   set KEY VALUE         stores one value, flushed to disk, and prints it as list does
//   decode TYPE BASE64    a stored record's members as JSON, names as stored
//   encode TYPE JSON      the Base64 text of the record the JSON describes
//
// TYPE is a record type's full name ("Quorvi.Trundle.UI.Screens.GiftData")
// or its last part ("GiftData"). list and get read the store in
// Application::DataDir() without changing it or leaving anything beside it,
// even when it is damaged, read-only, or in use by a running game. list also
// shows the entries that hold no value of their kind as "unreadable", with
// the reason, including those the game moved to prefs_unreadable.
//
// set gives the game's own keys the kind the game reads them as: an int that
// fits 32 bits for the counters ("SavedCoins", ...), 0 or 1 for the
// "ToggleDebugButton" keys, text as typed for "CurrentLevel" and the
// "EnumDebugButton" keys, and for a record key (its type's name, then any
// suffix, as "UI.ShopTool.Main.Additional.ItemState3") the record as JSON,
// which is encoded, or as Base64, which is stored as typed once it reads as
// that type. Any other key gets an int when the text is a whole number that
// fits 32 bits, else a float when it is a finite number a float holds, else
// the text. A value its key cannot take changes nothing. set refuses while a
// running game holds the data folder (it would write its own values back),
// and leaves a store it cannot read as it is rather than starting a new one.
// Returns 0 on success; 1 with a message on `err` for an unknown key or
// type, bad input, an unreadable store, a game holding the folder (set) or a
// change that could not be saved (set); 2 with the usage for a bad
// command line (no verb, an unknown one, the wrong number of arguments).
#include <ostream>
#include <string>
#include <vector>

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
