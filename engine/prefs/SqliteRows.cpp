/*
 * Supports a preferences table kept in SQLite: it sorts result codes into classes, runs small
 * statements, turns a row into a typed value and checks that the table has a usable layout. The
 * row readers work on a statement the caller has already stepped to a row, and they neither step
 * nor finalize it. Query and CheckShape prepare and finalize their own statements. CheckShape
 * reports on two channels: the return code says whether SQLite could answer, and the problem text
 * says what is wrong with the table.
 */
#include "engine/prefs/SqliteRows.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

namespace engine::sqlite_rows {
namespace {

// toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes, hence
// the cast to unsigned char.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Text in the database may not be valid UTF-8. The replace handler puts U+FFFD in place of bad
// bytes, where the default handler would throw.
std::string Quoted(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char* TypeWords(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "a whole number";
        case SQLITE_FLOAT: return "a real number";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        default: return "NULL";
    }
}

}  // namespace

bool IsCorruption(int rc) {
    // The low byte of an extended result code is its primary code: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xFF gives 11, SQLITE_CORRUPT. Both plain and extended codes are therefore accepted.
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsAccessFault(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_PERM:
        case SQLITE_NOLFS:
            return true;
        default:
            return false;
    }
}

// With a connection the message is that of its most recent failed call, so ask before using db
// again. Without one, as when opening gave no handle, the text comes from rc alone.
std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (text.empty()) text = sqlite3_errstr(rc);
    // The system's word says more than "disk I/O error": "File too large".
    const int primary = rc & 0xFF;
    if (db && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN)) {
        if (const int e = sqlite3_system_errno(db)) text += std::string(" (") + std::strerror(e) + ")";
    }
    return text;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The text is fetched before its length because the fetch may convert the value, and the byte
// count must be that of the converted form. Passing the length keeps embedded zero bytes. NULL
// becomes an empty string, so callers that must tell the two apart check the column type first.
std::string ColumnText(sqlite3_stmt* st, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// Rows are appended to what the vector already holds, and those read before a failure stay in it.
// SQLITE_DONE is turned into SQLITE_OK, so callers have one success code to test.
int Query(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) rows.push_back(ColumnText(st, 0));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ValueLiteral(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
        case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(st, col));
        case SQLITE_FLOAT: return fmt::format("{}", sqlite3_column_double(st, col));
        case SQLITE_TEXT: return Quoted(ColumnText(st, col));
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(st, col));
            const int n = sqlite3_column_bytes(st, col);
            std::string hex = "X'";
            // At most 32 bytes are written out: a 40-byte blob shows 64 hex digits followed by (40
            // bytes).
            for (int i = 0; i < std::min(n, 32); ++i) hex += fmt::format("{:02X}", bytes[i]);
            hex += "'";
            if (n > 32) hex += fmt::format(" ({} bytes)", n);
            return hex;
        }
        default: return "NULL";
    }
}

// Writes out only when it returns true and reason only when it returns false. The stored type must
// suit the kind: text "5" under kind int is refused as "an int entry holding text", not converted.
bool ValueOf(sqlite3_stmt* st, int kindCol, int valueCol, PrefsValue& out, std::string& reason) {
    const bool hasKind = sqlite3_column_type(st, kindCol) == SQLITE_TEXT;
    const std::string kind = hasKind ? ColumnText(st, kindCol) : std::string();
    // Read before any accessor touches the value column, since an accessor may convert the value
    // and the reported type is then no longer dependable.
    const int type = sqlite3_column_type(st, valueCol);
    if (kind == "int") {
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(st, valueCol);
            // SQLite integers have 64 bits. The test is made on the wide value, so 2147483648 is
            // refused and does not wrap to a negative number in the cast.
            if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
                out = PrefsValue::Int(static_cast<std::int32_t>(v));
                return true;
            }
            reason = "an int entry holding a whole number past 32 bits";
            return false;
        }
    } else if (kind == "float") {
        // A whole number is a valid float too: a stored 3 is read as 3.0.
        if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
            out = PrefsValue::Float(static_cast<float>(sqlite3_column_double(st, valueCol)));
            return true;
        }
        if (type == SQLITE_NULL) {  // SQLite stores NaN as NULL
            out = PrefsValue::Float(std::numeric_limits<float>::quiet_NaN());
            return true;
        }
    } else if (kind == "string") {
        if (type == SQLITE_TEXT) {
            out = PrefsValue::String(ColumnText(st, valueCol));
            return true;
        }
    } else {
        reason = hasKind ? "an entry of unknown kind " + Quoted(kind) : std::string("an entry without a kind");
        return false;
    }
    reason = std::string(kind == "int" ? "an " : "a ") + kind + " entry holding " + TypeWords(type);
    return false;
}

// The checks run from coarse to fine and stop at the first problem. The string must be empty on
// entry, because it is never cleared here and old text would end the check early. A missing table
// gives SQLITE_OK and no problem.
int CheckShape(sqlite3* db, std::string& problem) {
    sqlite3_stmt* st = nullptr;
    // Names in SQLite are case-insensitive: "PREFS" is the same table.
    int rc = sqlite3_prepare_v2(db, "SELECT type, coalesce(sql, '') FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE",
                                -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool found = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        found = true;
        const std::string type = ColumnText(st, 0);
        if (type != "table")
            problem = "\"prefs\" is a " + type + ", not a table";
        else if (Upper(ColumnText(st, 1)).rfind("CREATE VIRTUAL", 0) == 0)
            problem = "\"prefs\" is a virtual table";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return rc;
    if (!found || !problem.empty()) return SQLITE_OK;

    struct Column {
        std::string name, type;
        bool notNull;
        // pk is the column's 1-based place in the primary key, or 0 outside it; hidden is nonzero
        // for generated columns.
        int pk, hidden;
    };
    std::vector<Column> columns;
    // table_xinfo is used because table_info leaves out generated columns, which would then escape
    // the column count and the hidden test.
    rc = sqlite3_prepare_v2(db, "SELECT name, upper(type), \"notnull\", pk, hidden FROM pragma_table_xinfo('prefs') ORDER BY cid",
                            -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        columns.push_back({Upper(ColumnText(st, 0)), ColumnText(st, 1), sqlite3_column_int(st, 2) != 0,
                           sqlite3_column_int(st, 3), sqlite3_column_int(st, 4)});
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return rc;
    std::string names;
    for (const Column& c : columns) names += (names.empty() ? "" : ", ") + c.name;
    // Names were upper-cased when read, so lookups use capitals. The pointers returned point into
    // columns, which must not change while they are in use.
    auto find = [&](const char* name) -> const Column* {
        for (const Column& c : columns)
            if (c.name == name) return &c;
        return nullptr;
    };
    const Column* key = find("KEY");
    const Column* kind = find("KIND");
    const Column* value = find("VALUE");
    const std::string what = "its prefs table ";
    // Comes first because the later branches dereference all three pointers.
    if (columns.size() != 3 || !key || !kind || !value) {
        problem = what + "has the columns (" + names + "), not (key, kind, value)";
    } else if (key->pk != 1 || kind->pk != 0 || value->pk != 0) {
        problem = what + "does not have key alone as its primary key";
    } else if (key->type != "TEXT") {
        // Only an empty type or BLOB leaves values as they were bound. An INTEGER column, for one,
        // would turn the text "5" into the number 5, and ValueOf would then refuse a string entry.
        problem = what + "declares key as \"" + key->type + "\", not TEXT";
    } else if (!value->type.empty() && value->type != "BLOB") {
        problem = what + "declares value as \"" + value->type + "\", which converts what is stored";
    } else if (value->notNull) {
        problem = what + "does not accept NULL values";
    } else if (key->hidden || kind->hidden || value->hidden) {
        problem = what + "has generated columns";
    }
    if (!problem.empty()) return SQLITE_OK;

    // Keys compare byte for byte; a unique index of its own would refuse writes.
    rc = sqlite3_prepare_v2(db,
                            "SELECT l.name, l.origin, l.\"unique\","
                            " (SELECT group_concat(x.coll) FROM pragma_index_xinfo(l.name) x WHERE x.key = 1)"
                            " FROM pragma_index_list('prefs') l",
                            -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    // The step runs before the problem test, so after a find the loop may end with rc still at
    // SQLITE_ROW. That is why the check below accepts this code as well as SQLITE_DONE.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW && problem.empty()) {
        const std::string origin = ColumnText(st, 1);
        if (origin == "pk" && Upper(ColumnText(st, 3)) != "BINARY")
            problem = what + "compares keys with the collation " + ColumnText(st, 3);
        else if (origin != "pk" && sqlite3_column_int(st, 2) != 0)
            problem = what + "has the unique index \"" + ColumnText(st, 0) + "\"";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return rc;
    if (!problem.empty()) return SQLITE_OK;

    std::vector<std::string> triggers;
    // Only the first trigger is named in the message, though one of them is enough to refuse the
    // table.
    rc = Query(db, "SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = 'prefs' COLLATE NOCASE", triggers);
    if (rc == SQLITE_OK && !triggers.empty()) problem = what + "has the trigger \"" + triggers[0] + "\"";
    return rc;
}

}  // namespace engine::sqlite_rows
