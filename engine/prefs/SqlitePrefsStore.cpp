#include "engine/prefs/SqlitePrefsStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/prefs/SaveFolderLock.h"
#include "engine/prefs/SqliteRows.h"

namespace engine {
namespace fs = std::filesystem;

using namespace sqlite_rows;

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

// Entries that held no value of their kind, copied as they were stored, with
// why and when. Made only when there is one to keep; other builds ignore it.
constexpr const char* kCreateUnreadable =
    "CREATE TABLE IF NOT EXISTS prefs_unreadable("
    " key TEXT NOT NULL, kind, value, reason TEXT NOT NULL, kept TEXT NOT NULL)";
constexpr const char* kKeepUnreadable =
    "INSERT INTO prefs_unreadable(key, kind, value, reason, kept)"
    " SELECT key, kind, value, ?2, datetime('now') FROM prefs WHERE key = ?1";
constexpr const char* kSelectUnreadable = "SELECT key, kind, value, reason, kept FROM prefs_unreadable";

struct BadRow {
    std::string key, value, reason;
};

// Each row of the table as a key and a value; rows that hold no value of
// their kind (a hand-edited file, another build's) go to `bad`.
int ForEachRow(sqlite3* db, const std::function<void(std::string, PrefsValue)>& row,
               const std::function<void(BadRow)>& bad) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key = ColumnText(st, 0);
        PrefsValue value;
        std::string reason;
        if (ValueOf(st, 1, 2, value, reason))
            row(std::move(key), std::move(value));
        else
            bad({std::move(key), ValueLiteral(st, 2), std::move(reason)});
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// ---- reading a file without changing anything beside it --------------------

// "file:" URI of a path, for SQLite's URI parameters.
std::string FileUri(const fs::path& path, const char* query) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    std::string uri = "file:";
    for (unsigned char c : (ec ? path : absolute).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~')
            uri += static_cast<char>(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri + "?" + query;
}

// A reading connection, and the temporary copy it may read from.
struct Reader {
    sqlite3* db = nullptr;
    fs::path copy;
    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() {
        if (db) sqlite3_close_v2(db);
        std::error_code ec;
        if (!copy.empty()) fs::remove_all(copy, ec);
    }
};

bool OpenAndProbe(const std::string& name, int flags, Reader& r, std::string& error) {
    int rc = sqlite3_open_v2(name.c_str(), &r.db, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(r.db, 1);
        // A game writing at the same moment holds its lock for a moment at most.
        sqlite3_busy_timeout(r.db, 2000);
        rc = Exec(r.db, "SELECT count(*) FROM sqlite_schema");
    }
    if (rc == SQLITE_OK) return true;
    error = ErrorText(r.db, rc);
    sqlite3_close_v2(r.db);
    r.db = nullptr;
    return false;
}

// Opens an existing store file for reading. A read-only connection to a WAL
// database makes the journal and its index when they are missing, and
// cannot remove them again: left over, and made read-only like the file,
// they keep every later write failing. So:
//  - no journal with anything in it: the file is all there is, and is read
//    as it stands (immutable), with no locks and nothing made beside it;
//  - a journal and its index, as a running game has them: an ordinary
//    read-only connection, which shares them;
//  - otherwise (a crashed run's journal, or one this user may not share):
//    a copy in the temporary folder, where SQLite may replay it.
bool OpenForReading(const fs::path& path, Reader& r, std::string& error) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = "no preference store at " + path.string();
        return false;
    }
    auto holdsData = [&](const char* suffix) {
        std::error_code e;
        const auto size = fs::file_size(path.string() + suffix, e);
        return !e && size > 0;
    };
    const bool walData = holdsData("-wal");
    const bool journalData = holdsData("-journal");
    if (!walData && !journalData)
        return OpenAndProbe(FileUri(path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, r, error);
    if (walData && fs::exists(path.string() + "-shm", ec) &&
        OpenAndProbe(FileUri(path, "mode=ro"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, r, error))
        return true;

    std::string pattern = (fs::temp_directory_path(ec) / "trundle-prefs-read-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        error = "cannot make a temporary copy to read its journal: " + std::string(std::strerror(errno));
        return false;
    }
    r.copy = pattern;
    const fs::path copy = r.copy / "prefs.db";
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const fs::path from = path.string() + suffix;
        if (*suffix && !fs::exists(from, ec)) continue;
        fs::copy_file(from, copy.string() + suffix, ec);
        if (ec) {
            error = "cannot copy " + from.string() + " to read it: " + ec.message();
            return false;
        }
    }
    return OpenAndProbe(copy.string(), SQLITE_OPEN_READWRITE, r, error);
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

bool SqlitePrefsStore::FixJournalFiles(std::string& reason) {
    // Journal files this user cannot write, left by a connection that could
    // not remove them (a look at the file while it was read-only), make every
    // write fail even once the file is writable. While this process holds the
    // folder's lock no other game has them open: the index (-shm) is rebuilt
    // by SQLite from the journal, and an empty journal holds nothing.
    std::error_code ec;
    if (options_.readOnly || (fs::exists(path_, ec) && ::access(path_.c_str(), W_OK) != 0)) return true;
    const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    for (const char* suffix : {"-shm", "-wal"}) {
        const std::string file = path_.string() + suffix;
        if (!fs::exists(file, ec) || ::access(file.c_str(), W_OK) == 0) continue;
        if (!SaveFolderLock::HeldHere(folder)) {
            reason = file + " is read-only";
            return false;
        }
        const bool index = std::string_view(suffix) == "-shm";
        if (index || fs::file_size(file, ec) == 0) {
            fs::remove(file, ec);
            if (ec) {
                reason = file + " is read-only and cannot be removed: " + ec.message();
                return false;
            }
            Log::WarningF("prefs: removed {}, which an earlier look at the store left read-only", file);
            continue;
        }
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
        if (ec || ::access(file.c_str(), W_OK) != 0) {
            reason = file + " is read-only" + (ec ? ": " + ec.message() : std::string());
            return false;
        }
        Log::WarningF("prefs: made {} writable again; an earlier look at the store had left it read-only", file);
    }
    return true;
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
    if (!FixJournalFiles(reason)) return OpenResult::Unavailable;

    sqlite3* db = nullptr;
    const int mode = options_.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path_.c_str(), &db, mode | SQLITE_OPEN_NOMUTEX,
                             options_.vfs.empty() ? nullptr : options_.vfs.c_str());
    auto close = [&](OpenResult result) {
        for (auto* st : {upsert_, delete_}) sqlite3_finalize(st);
        upsert_ = delete_ = nullptr;
        sqlite3_close_v2(db);
        return result;
    };
    auto fail = [&](int code, OpenResult result) {
        reason = ErrorText(db, code);
        return close(result);
    };
    auto failRc = [&](int code) { return fail(code, IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Unavailable); };
    if (rc != SQLITE_OK) return failRc(rc);
    if (sqlite3_db_readonly(db, "main") == 1) {
        // Closed before the first read: only reading makes SQLite create the
        // journal files, which this connection could not remove again.
        reason = "the file is read-only";
        return close(OpenResult::Unavailable);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, options_.busyTimeoutMs);

    // Nothing is changed in the file until it has shown itself to be a sound
    // preference store: the first statement that reads it is where a
    // non-database or a truncated one shows itself.
    std::vector<std::string> rows;
    if ((rc = Query(db, "PRAGMA integrity_check", rows)) != SQLITE_OK) return failRc(rc);
    if (rows.size() != 1 || rows[0] != "ok") {
        reason = "integrity check failed: " + (rows.empty() ? std::string("no result") : rows[0]);
        return close(OpenResult::Corrupt);
    }
    std::string shape;
    if ((rc = CheckShape(db, shape)) != SQLITE_OK) return failRc(rc);
    if (!shape.empty()) {
        reason = shape;
        return close(OpenResult::Corrupt);
    }
    rows.clear();
    if ((rc = Query(db, "PRAGMA journal_mode = WAL", rows)) != SQLITE_OK) return failRc(rc);
    if (rows.empty() || rows[0] != "wal")
        Log::WarningF("prefs: {} does not support a WAL journal; using {}", path_.string(), rows.empty() ? "?" : rows[0]);
    if ((rc = Exec(db, "PRAGMA synchronous = NORMAL")) != SQLITE_OK) return failRc(rc);
    if ((rc = Exec(db, kCreateTable)) != SQLITE_OK) return failRc(rc);

    std::vector<BadRow> bad;
    rc = ForEachRow(
        db,
        [this](std::string key, PrefsValue value) {
            // Changes made while the file was out of reach win over what it holds.
            if (clearAll_ || dirty_.count(key)) return;
            cache_.Set(key, std::move(value));
        },
        [&](BadRow row) { bad.push_back(std::move(row)); });
    if (rc != SQLITE_OK) return failRc(rc);

    if (!bad.empty()) {
        for (const BadRow& row : bad) {
            if (!reportedUnreadable_.insert(row.key).second) continue;
            Log::WarningF("prefs: entry \"{}\" in {} is unreadable ({}: {}); the game uses its default, and the stored "
                          "value is kept in the table {} of that file",
                          row.key, path_.string(), row.reason, row.value, kUnreadableTable);
        }
        // Moved, as stored, out of the way of the default the game will
        // write: in one transaction, so each entry is in one table or the other.
        rc = Exec(db, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) rc = Exec(db, kCreateUnreadable);
        sqlite3_stmt* keep = nullptr;
        sqlite3_stmt* drop = nullptr;
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kKeepUnreadable, -1, &keep, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kDelete, -1, &drop, nullptr);
        for (const BadRow& row : bad) {
            if (rc != SQLITE_OK) break;
            sqlite3_bind_text(keep, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
            sqlite3_bind_text(keep, 2, row.reason.data(), static_cast<int>(row.reason.size()), SQLITE_STATIC);
            rc = sqlite3_step(keep);
            sqlite3_reset(keep);
            if (rc != SQLITE_DONE) break;
            sqlite3_bind_text(drop, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
            rc = sqlite3_step(drop);
            sqlite3_reset(drop);
            if (rc != SQLITE_DONE) break;
            rc = SQLITE_OK;
        }
        sqlite3_finalize(keep);
        sqlite3_finalize(drop);
        if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
        if (rc != SQLITE_OK) {
            reason = "cannot move its unreadable entries to the table " + std::string(kUnreadableTable) + ": " +
                     ErrorText(db, rc);
            if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
            // A full disk may pass; a side table that refuses them is not ours.
            return close(IsAccessFault(rc) ? OpenResult::Unavailable : OpenResult::Corrupt);
        }
    }

    if ((rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr)) != SQLITE_OK)
        return failRc(rc);
    if ((rc = sqlite3_prepare_v3(db, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr)) != SQLITE_OK)
        return failRc(rc);
    db_ = db;
    loaded_ = true;
    return OpenResult::Open;
}

bool SqlitePrefsStore::Connect(const std::string& damage) {
    if (!writable_) return false;
    std::error_code ec;
    const bool existed = fs::exists(path_, ec);
    std::string reason = damage;
    OpenResult result = damage.empty() ? TryOpen(reason) : OpenResult::Corrupt;
    if (result == OpenResult::Open) return true;

    if (result == OpenResult::Corrupt) {
        std::string aside;
        if (!MoveAside(aside)) {
            writable_ = false;
            lastError_ = "it is not a usable preference store (" + reason + ") and could not be moved aside (" + aside + ")";
            Log::ErrorF("prefs: {} is not a usable preference store ({}) and could not be moved aside ({}); "
                        "running from memory and leaving the file untouched",
                        path_.string(), reason, aside);
            return false;
        }
        movedAside_ = aside;
        Log::ErrorF("prefs: {} is not a usable preference store ({}); moved it to {} and started a new store{}",
                    path_.string(), reason, aside, cache_.Keys().empty() ? "" : " with the values held in memory");
        // Whatever this session holds in memory (nothing, unless the file
        // went bad while the store was running) belongs in the new file.
        for (std::string& key : cache_.Keys()) dirty_.insert(std::move(key));
        reportedUnreadable_.clear();
        result = TryOpen(reason);
        if (result == OpenResult::Open) return true;
        if (result == OpenResult::Corrupt) {
            writable_ = false;
            lastError_ = "a new store cannot be created (" + reason + ")";
            Log::ErrorF("prefs: a new store at {} cannot be created ({}); running from memory", path_.string(), reason);
            return false;
        }
    }

    // Unavailable. Never overwrite a file whose contents were never read.
    lastError_ = reason;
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
        Log::ErrorF("prefs: cannot open {} for writing ({}); changes are kept in memory and saved once it can be written",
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

bool SqlitePrefsStore::WriteOne(const std::string& key, const PrefsValue* value, std::string& reason, int& rc) {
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
    rc = sqlite3_step(st);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) reason = ErrorText(db_, rc);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
}

bool SqlitePrefsStore::WritePending(std::string& reason, int& rc) {
    rc = Exec(db_, "BEGIN IMMEDIATE");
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
            ok = WriteOne(key, cache_.Find(key), reason, rc);
        }
    } else {
        for (const std::string& key : dirty_) {
            if (!ok) break;
            ok = WriteOne(key, cache_.Find(key), reason, rc);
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
    lastError_ = reason;
    if (failing_) return;  // one line per spell of failures, not one per write or retry
    failing_ = true;
    Log::ErrorF("prefs: could not write {} to {} ({}); kept in memory and saved once it can be written", what,
                path_.string(), reason);
}

void SqlitePrefsStore::RecoverRefusedWrite(const std::string& reason) {
    Close();
    if (!Connect("its prefs table refused a write: " + reason)) return;
    std::string again;
    int rc = SQLITE_OK;
    if (!WritePending(again, rc)) ReportWriteFailure("the values held in memory", again);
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
    // Kept dirty also when the file is never to be written again, so that
    // SaveError() counts what this session could not save.
    if (!writable_ || !db_ || clearAll_) {
        dirty_.insert(std::move(key));
        return;
    }
    std::string reason;
    int rc = SQLITE_OK;
    const PrefsValue* value = cache_.Find(key);  // none: the key was deleted
    if (WriteOne(key, value, reason, rc)) {
        dirty_.erase(key);
        return;
    }
    dirty_.insert(key);
    // A constraint this store's own table does not have: someone else's table.
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) return RecoverRefusedWrite(reason);
    ReportWriteFailure(!value ? "the deletion of \"" + key + "\"" : "\"" + key + "\"", reason);
}

void SqlitePrefsStore::DeleteAll() {
    cache_.DeleteAll();
    dirty_.clear();
    clearAll_ = true;
    if (!writable_ || !db_) return;
    const int rc = Exec(db_, kDeleteAll);
    if (rc == SQLITE_OK)
        clearAll_ = false;
    else if ((rc & 0xFF) == SQLITE_CONSTRAINT)
        RecoverRefusedWrite(ErrorText(db_, rc));
    else
        ReportWriteFailure("the deletion of every key", ErrorText(db_, rc));
}

void SqlitePrefsStore::Flush() {
    if (!writable_) return;
    if (!db_ && !Connect()) return;
    if (PendingCount() > 0) {
        const std::size_t count = PendingCount();
        std::string reason;
        int rc = SQLITE_OK;
        if (!WritePending(reason, rc)) {
            if ((rc & 0xFF) == SQLITE_CONSTRAINT) return RecoverRefusedWrite(reason);
            lastError_ = reason;
            if (!failing_)
                Log::ErrorF("prefs: could not save {} change(s) to {} ({}); kept in memory and saved once it can be written",
                            count, path_.string(), reason);
            failing_ = true;
            return;
        }
        if (failing_) Log::InfoF("prefs: saved {} change(s) kept in memory to {}", count, path_.string());
    }
    failing_ = false;
    lastError_.clear();
    // Copies the journal into the database, syncing both: durable from here.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Log::WarningF("prefs: could not checkpoint {} ({}); changes are saved but not yet synced", path_.string(),
                      ErrorText(db_, rc));
}

std::string SqlitePrefsStore::SaveError() const {
    const std::string cause = lastError_.empty() ? std::string("cause unknown") : lastError_;
    if (const std::size_t n = PendingCount(); n > 0)
        return fmt::format("{} change(s) not saved to {}: {}", n, path_.string(), cause);
    if (!db_) return fmt::format("{} cannot be written: {}", path_.string(), cause);
    return {};
}

bool SqlitePrefsStore::Inspect(const fs::path& path, Contents& contents, std::string& error) {
    Reader r;
    if (!OpenForReading(path, r, error)) return false;
    Contents found;
    // A new file has no table yet: it holds nothing.
    std::vector<std::string> tables;
    int rc = Query(r.db,
                   "SELECT lower(name) FROM sqlite_schema WHERE type IN ('table', 'view')"
                   " AND lower(name) IN ('prefs', 'prefs_unreadable')",
                   tables);
    auto has = [&](const char* name) { return std::find(tables.begin(), tables.end(), name) != tables.end(); };
    if (rc == SQLITE_OK && has("prefs")) {
        rc = ForEachRow(
            r.db, [&](std::string key, PrefsValue value) { found.entries.emplace_back(std::move(key), std::move(value)); },
            [&](BadRow row) { found.unreadable.push_back({std::move(row.key), std::move(row.value), std::move(row.reason), {}}); });
    }
    if (rc != SQLITE_OK) {
        error = ErrorText(r.db, rc);
        return false;
    }
    // Entries the game moved out of the way. A side table of another shape
    // (a file someone else made) is not ours to show.
    sqlite3_stmt* st = nullptr;
    if (has("prefs_unreadable") && sqlite3_prepare_v2(r.db, kSelectUnreadable, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            found.unreadable.push_back({ColumnText(st, 0), ValueLiteral(st, 2), ColumnText(st, 3), ColumnText(st, 4)});
        sqlite3_finalize(st);
    }
    std::stable_sort(found.entries.begin(), found.entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(found.unreadable.begin(), found.unreadable.end(),
                     [](const UnreadableEntry& a, const UnreadableEntry& b) { return a.key < b.key; });
    contents = std::move(found);
    return true;
}

bool SqlitePrefsStore::ReadFile(const fs::path& path, std::vector<std::pair<std::string, PrefsValue>>& entries,
                                std::string& error) {
    Contents contents;
    if (!Inspect(path, contents, error)) return false;
    entries = std::move(contents.entries);
    return true;
}

bool SqlitePrefsStore::CheckIntegrity(const fs::path& path, std::string& error) {
    Reader r;
    if (!OpenForReading(path, r, error)) return false;
    std::vector<std::string> rows;
    const int rc = Query(r.db, "PRAGMA integrity_check", rows);
    if (rc != SQLITE_OK) {
        error = ErrorText(r.db, rc);
        return false;
    }
    if (rows.size() != 1 || rows[0] != "ok") {
        error = rows.empty() ? "no result" : rows[0];
        return false;
    }
    return true;
}

}  // namespace engine
