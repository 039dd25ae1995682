#include "engine/prefs/SqlitePrefsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// kind ("int", "float" or "string") is spelled out so the file reads plainly
// in the sqlite3 shell. It has no CHECK constraint: one makes every upsert
// several times slower, and rows are checked when they are loaded anyway.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL,"
    " value) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

bool IsCorruption(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (text.empty()) text = sqlite3_errstr(rc);
    return text;
}

// Runs a statement that returns no rows or whose rows are not needed.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a one-column query and collects its rows as text.
int Query(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        rows.emplace_back(text ? text : "");
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Each row of the table as a key and a value. Rows that do not hold a
// well-formed value (a hand-edited file, say) are passed to `bad`.
int ForEachRow(sqlite3* db, const std::function<void(std::string, PrefsValue)>& row,
               const std::function<void(const std::string&)>& bad) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const std::string kind = kindText ? kindText : "";
        const int type = sqlite3_column_type(st, 2);
        if (kind == "int" && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(st, 2);
            if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
                row(std::move(key), PrefsValue::Int(static_cast<std::int32_t>(v)));
                continue;
            }
        } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            row(std::move(key), PrefsValue::Float(static_cast<float>(sqlite3_column_double(st, 2))));
            continue;
        } else if (kind == "float" && type == SQLITE_NULL) {
            // SQLite stores NaN as NULL.
            row(std::move(key), PrefsValue::Float(std::numeric_limits<float>::quiet_NaN()));
            continue;
        } else if (kind == "string" && type == SQLITE_TEXT) {
            const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            row(std::move(key), PrefsValue::String(std::string(s ? s : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 2)))));
            continue;
        }
        bad(key);
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Opens an existing store file without creating or changing it. A WAL file
// needs its shared-memory index; a read-only connection may be refused one,
// so a read-write connection that is told to stay query-only is the fallback.
sqlite3* OpenExisting(const fs::path& path, std::string& error) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = "no preference store at " + path.string();
        return nullptr;
    }
    for (int flags : {SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE}) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
        if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA query_only = 1");
        if (rc == SQLITE_OK) rc = Exec(db, "SELECT count(*) FROM sqlite_schema");
        if (rc == SQLITE_OK) return db;
        error = ErrorText(db, rc);
        sqlite3_close_v2(db);
        if (IsCorruption(rc)) break;
    }
    return nullptr;
}

std::string Timestamp() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof(buf), "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

SqlitePrefsStore::SqlitePrefsStore(fs::path path) : SqlitePrefsStore(std::move(path), Options{}) {}

SqlitePrefsStore::SqlitePrefsStore(fs::path path, Options options) : path_(std::move(path)), options_(std::move(options)) {
    Connect();
}

SqlitePrefsStore::~SqlitePrefsStore() {
    Flush();
    Close();
}

void SqlitePrefsStore::Close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    upsert_ = delete_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::TryOpen(std::string& reason) {
    std::error_code ec;
    if (path_.has_parent_path()) {
        fs::create_directories(path_.parent_path(), ec);
        if (ec) {
            reason = "cannot create " + path_.parent_path().string() + ": " + ec.message();
            return OpenResult::Unavailable;
        }
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             options_.vfs.empty() ? nullptr : options_.vfs.c_str());
    auto fail = [&](int code, OpenResult result) {
        reason = ErrorText(db, code);
        for (auto* st : {upsert_, delete_}) sqlite3_finalize(st);
        upsert_ = delete_ = nullptr;
        sqlite3_close_v2(db);
        return result;
    };
    auto failRc = [&](int code) { return fail(code, IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Unavailable); };
    if (rc != SQLITE_OK) return failRc(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, options_.busyTimeoutMs);

    // Nothing is changed in the file until it has shown itself to be a sound
    // preference store: the first statement that reads it is where a
    // non-database or a truncated one shows itself.
    std::vector<std::string> rows;
    if ((rc = Query(db, "PRAGMA integrity_check", rows)) != SQLITE_OK) return failRc(rc);
    if (rows.size() != 1 || rows[0] != "ok") {
        reason = "integrity check failed: " + (rows.empty() ? std::string("no result") : rows[0]);
        sqlite3_close_v2(db);
        return OpenResult::Corrupt;
    }
    rows.clear();
    if ((rc = Query(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", rows)) != SQLITE_OK)
        return failRc(rc);
    if (!rows.empty() && rows[0] != "0") {
        // A table called prefs with other columns: someone else's database.
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, kSelectAll, -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) return fail(rc, OpenResult::Corrupt);
    }
    rows.clear();
    if ((rc = Query(db, "PRAGMA journal_mode = WAL", rows)) != SQLITE_OK) return failRc(rc);
    if (rows.empty() || rows[0] != "wal")
        Log::WarningF("prefs: {} does not support a WAL journal; using {}", path_.string(), rows.empty() ? "?" : rows[0]);
    if ((rc = Exec(db, "PRAGMA synchronous = NORMAL")) != SQLITE_OK) return failRc(rc);
    if ((rc = Exec(db, kCreateTable)) != SQLITE_OK) return failRc(rc);

    int bad = 0;
    rc = ForEachRow(
        db,
        [this](std::string key, PrefsValue value) {
            // Changes made while the file was out of reach win over what it holds.
            if (clearAll_ || dirty_.count(key)) return;
            cache_.Set(key, std::move(value));
        },
        [&](const std::string& key) {
            ++bad;
            Log::WarningF("prefs: ignoring entry \"{}\" in {}: its value does not match its kind", key, path_.string());
        });
    if (rc != SQLITE_OK) return failRc(rc);

    if ((rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr)) != SQLITE_OK)
        return failRc(rc);
    if ((rc = sqlite3_prepare_v3(db, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr)) != SQLITE_OK)
        return failRc(rc);
    db_ = db;
    loaded_ = true;
    return OpenResult::Open;
}

bool SqlitePrefsStore::Connect() {
    if (!writable_) return false;
    std::error_code ec;
    const bool existed = fs::exists(path_, ec);
    std::string reason;
    OpenResult result = TryOpen(reason);
    if (result == OpenResult::Open) return true;

    if (result == OpenResult::Corrupt) {
        std::string aside;
        if (!MoveAside(aside)) {
            writable_ = false;
            Log::ErrorF("prefs: {} is not a usable preference store ({}) and could not be moved aside ({}); "
                        "running from memory and leaving the file untouched",
                        path_.string(), reason, aside);
            return false;
        }
        movedAside_ = aside;
        Log::ErrorF("prefs: {} is not a usable preference store ({}); moved it to {} and started with an empty store",
                    path_.string(), reason, aside);
        // Whatever this session holds in memory (nothing, unless the file
        // went bad while the store was running) belongs in the new file.
        for (std::string& key : cache_.Keys()) dirty_.insert(std::move(key));
        result = TryOpen(reason);
        if (result == OpenResult::Open) return true;
        if (result == OpenResult::Corrupt) {
            writable_ = false;
            Log::ErrorF("prefs: a new store at {} cannot be created ({}); running from memory", path_.string(), reason);
            return false;
        }
    }

    // Unavailable. Never overwrite a file whose contents were never read.
    if (existed && !loaded_) {
        std::vector<std::pair<std::string, PrefsValue>> entries;
        std::string readError;
        if (!ReadFile(path_, entries, readError)) {
            writable_ = false;
            Log::ErrorF("prefs: cannot open {} ({}); running from memory, and this session's changes will not be "
                        "saved to it",
                        path_.string(), reason);
            return false;
        }
        for (auto& [key, value] : entries)
            if (!clearAll_ && !dirty_.count(key)) cache_.Set(key, std::move(value));
        loaded_ = true;
    }
    if (!existed) loaded_ = true;  // nothing there to lose
    if (!failing_)
        Log::ErrorF("prefs: cannot open {} for writing ({}); changes are kept in memory and written when it opens",
                    path_.string(), reason);
    failing_ = true;
    return false;
}

bool SqlitePrefsStore::MoveAside(std::string& aside) {
    std::error_code ec;
    const std::string stem = path_.stem().string();
    const std::string ext = path_.extension().string();
    const std::string stamp = Timestamp();
    fs::path target;
    for (int n = 1; n < 1000; ++n) {
        fs::path candidate =
            path_.parent_path() / (stem + "-corrupt-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ext);
        if (!fs::exists(candidate, ec) && !fs::exists(candidate.string() + "-wal", ec)) {
            target = candidate;
            break;
        }
    }
    if (target.empty()) {
        aside = "no free name";
        return false;
    }
    fs::rename(path_, target, ec);
    if (ec) {
        aside = ec.message();
        return false;
    }
    aside = target.string();
    // The journal files belong to the old file: left behind, SQLite would
    // replay them into the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path from = path_.string() + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, target.string() + suffix, ec);
        if (ec) fs::remove(from, ec);
        if (ec) {
            aside = "cannot remove " + from.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

bool SqlitePrefsStore::WriteOne(const std::string& key, const PrefsValue* value, std::string& reason) {
    sqlite3_stmt* st = value ? upsert_ : delete_;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        sqlite3_bind_text(st, 2, KindName(value->kind), -1, SQLITE_STATIC);
        switch (value->kind) {
            case PrefsValue::Kind::Int: sqlite3_bind_int(st, 3, value->i); break;
            case PrefsValue::Kind::Float: sqlite3_bind_double(st, 3, value->f); break;
            case PrefsValue::Kind::String:
                sqlite3_bind_text64(st, 3, value->s.data(), value->s.size(), SQLITE_STATIC, SQLITE_UTF8);
                break;
        }
    }
    const int rc = sqlite3_step(st);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) reason = ErrorText(db_, rc);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
}

bool SqlitePrefsStore::WritePending(std::string& reason) {
    int rc = Exec(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        reason = ErrorText(db_, rc);
        return false;
    }
    bool ok = true;
    if (clearAll_) {
        rc = Exec(db_, kDeleteAll);
        ok = rc == SQLITE_OK;
        if (!ok) reason = ErrorText(db_, rc);
        for (const std::string& key : cache_.Keys()) {
            if (!ok) break;
            ok = WriteOne(key, cache_.Find(key), reason);
        }
    } else {
        for (const std::string& key : dirty_) {
            if (!ok) break;
            ok = WriteOne(key, cache_.Find(key), reason);
        }
    }
    if (ok) {
        rc = Exec(db_, "COMMIT");
        ok = rc == SQLITE_OK;
        if (!ok) reason = ErrorText(db_, rc);
    }
    if (!ok) {
        // A failed COMMIT may leave the transaction open; ROLLBACK ends it.
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        return false;
    }
    dirty_.clear();
    clearAll_ = false;
    return true;
}

void SqlitePrefsStore::ReportWriteFailure(const std::string& what, const std::string& reason) {
    if (failing_) return;  // one line per spell of failures, not one per write
    failing_ = true;
    Log::ErrorF("prefs: could not write {} to {} ({}); kept in memory and written again on the next flush", what,
                path_.string(), reason);
}

void SqlitePrefsStore::Set(std::string_view key, PrefsValue value) {
    cache_.Set(key, std::move(value));
    Persist(std::string(key));
}

void SqlitePrefsStore::Delete(std::string_view key) {
    if (!cache_.Find(key)) return;
    cache_.Delete(key);
    Persist(std::string(key));
}

void SqlitePrefsStore::Persist(std::string key) {
    if (!writable_) return;
    if (!db_ || clearAll_) {
        dirty_.insert(std::move(key));
        return;
    }
    std::string reason;
    const PrefsValue* value = cache_.Find(key);  // none: the key was deleted
    if (WriteOne(key, value, reason)) {
        dirty_.erase(key);
    } else {
        dirty_.insert(key);
        ReportWriteFailure(!value ? "the deletion of \"" + key + "\"" : "\"" + key + "\"", reason);
    }
}

void SqlitePrefsStore::DeleteAll() {
    cache_.DeleteAll();
    dirty_.clear();
    if (!writable_) return;
    clearAll_ = true;
    if (!db_) return;
    const int rc = Exec(db_, kDeleteAll);
    if (rc == SQLITE_OK)
        clearAll_ = false;
    else
        ReportWriteFailure("the deletion of every key", ErrorText(db_, rc));
}

void SqlitePrefsStore::Flush() {
    if (!writable_) return;
    if (!db_ && !Connect()) return;
    if (PendingCount() > 0) {
        const std::size_t count = PendingCount();
        std::string reason;
        if (!WritePending(reason)) {
            failing_ = true;
            Log::ErrorF("prefs: could not save {} change(s) to {} ({}); kept in memory and written again on the next flush",
                        count, path_.string(), reason);
            return;
        }
        if (failing_) Log::InfoF("prefs: saved {} change(s) kept in memory to {}", count, path_.string());
    }
    failing_ = false;
    // Copies the journal into the database, syncing both: durable from here.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Log::WarningF("prefs: could not checkpoint {} ({}); changes are saved but not yet synced", path_.string(),
                      ErrorText(db_, rc));
}

bool SqlitePrefsStore::ReadFile(const fs::path& path, std::vector<std::pair<std::string, PrefsValue>>& entries,
                                std::string& error) {
    sqlite3* db = OpenExisting(path, error);
    if (!db) return false;
    std::vector<std::pair<std::string, PrefsValue>> rows;
    std::string badKey;
    const int rc = ForEachRow(
        db, [&](std::string key, PrefsValue value) { rows.emplace_back(std::move(key), std::move(value)); },
        [&](const std::string&) {});
    if (rc != SQLITE_OK) error = ErrorText(db, rc);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) return false;
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    entries = std::move(rows);
    return true;
}

bool SqlitePrefsStore::CheckIntegrity(const fs::path& path, std::string& error) {
    sqlite3* db = OpenExisting(path, error);
    if (!db) return false;
    std::vector<std::string> rows;
    const int rc = Query(db, "PRAGMA integrity_check", rows);
    if (rc != SQLITE_OK) error = ErrorText(db, rc);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) return false;
    if (rows.size() != 1 || rows[0] != "ok") {
        error = rows.empty() ? "no result" : rows[0];
        return false;
    }
    return true;
}

}  // namespace engine
