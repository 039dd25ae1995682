#pragma once
// `trundle prefs ...`: the save inspector.
//
//   list                  every key with its kind and value; records decoded
//   get KEY               one value (records as JSON)
//   decode TYPE BASE64    a stored record's members as JSON, names as stored
//   encode TYPE JSON      the Base64 text of the record the JSON describes
//
// TYPE is a record type's full name ("Quorvi.Trundle.UI.Screens.GiftData")
// or its last part ("GiftData"). list and get read the store in
// Application::DataDir() without changing it or leaving anything beside it,
// even when it is damaged, read-only, or in use by a running game. list also
// shows the entries that hold no value of their kind as "unreadable", with
// the reason, including those the game moved to prefs_unreadable.
// Returns 0 on success; 1 with a message on `err` for an unknown key or
// type, bad input or an unreadable store; 2 with the usage for a bad
// command line (no verb, an unknown one, the wrong number of arguments).
#include <ostream>
#include <string>
#include <vector>

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
