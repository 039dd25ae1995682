#pragma once
// What the preference store needs of SQLite beyond its own statements:
// error classes and texts, small query helpers, reading one row's value, and
// the check that the prefs table has the shape the store writes.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"

namespace engine::sqlite_rows {

// The file is not a database, or a damaged one.
bool IsCorruption(int rc);
// Faults of the medium or of access rights: the file itself may be fine.
bool IsAccessFault(int rc);
// SQLite's message, with the system's reason for I/O faults ("File too large").
std::string ErrorText(sqlite3* db, int rc);

// Runs a statement that returns no rows or whose rows are not needed.
int Exec(sqlite3* db, const char* sql);
std::string ColumnText(sqlite3_stmt* st, int col);
// Runs a one-column query and collects its rows as text.
int Query(sqlite3* db, const char* sql, std::vector<std::string>& rows);

// A stored value as the inspector shows it: numbers as they are, text
// JSON-quoted, a blob in SQL's hex form.
std::string ValueLiteral(sqlite3_stmt* st, int col);
// The value of a row's `kind` and `value` columns, or false with why it has none.
bool ValueOf(sqlite3_stmt* st, int kindCol, int valueCol, PrefsValue& out, std::string& reason);

// Whether the prefs table is one the store can read and write as it
// expects. Returns an SQLite code; a table of another shape sets `problem`.
int CheckShape(sqlite3* db, std::string& problem);

}  // namespace engine::sqlite_rows
