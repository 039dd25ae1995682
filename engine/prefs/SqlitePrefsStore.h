#pragma once
// The preference store as one SQLite database file (WAL journal).
//
// Reads come from memory: the whole table is loaded when the file opens.
// Every change is written to the file at once, in its own transaction, so it
// survives the process being killed; Flush() checkpoints the journal into the
// database with the file system synced, so changes also survive a power cut.
// Keys and values only ever reach SQLite as bound parameters.
//
// Faults, and what the store does about them:
//  - the file is not a database, is truncated, fails its integrity check or
//    its prefs table has another shape (a view, other columns, no primary
//    key, a trigger): it is renamed aside in the same folder
//    ("prefs-corrupt-20250101-120000.db", with its journal files), an error
//    naming both files is logged, and the store starts empty. A write the
//    table refuses (a constraint this store never makes) is handled the same
//    way, and the new file gets every value the session holds;
//  - an entry whose value does not fit its kind (text in an int entry, an int
//    past 32 bits): it is moved, as stored, to the side table
//    prefs_unreadable of the same file before anything can overwrite it, and
//    logged with its key and value; the game sees the key as absent;
//  - the file is read-only, or a write fails (disk full, read-only folder):
//    an error is logged, values stay readable from memory, and every change
//    not yet in the file is written by a later Flush() that succeeds. Opening
//    a read-only file leaves no journal files behind. SaveError() says what
//    is unsaved, where and why, until it is saved;
//  - the file cannot be opened at all: the store runs from memory and tries
//    to open it again on Flush(); if the file exists but could not even be
//    read, the store never writes to it, so nothing it held is overwritten.
// SQLite's transactions mean a value is in the file whole or not at all.
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefsStore final : public PrefsStore {
public:
    struct Options {
        std::string vfs;         // SQLite VFS name; empty = the default one (tests plug in faulty ones)
        int busyTimeoutMs = 250;  // how long a write waits for another process's lock
        bool readOnly = false;    // treat the file as write-protected (tests: root ignores permissions)
    };

    // An entry that holds no value of its kind, as the inspector shows it.
    struct UnreadableEntry {
        std::string key;
        std::string value;   // as stored: 7.5, "7" (text, JSON-quoted), X'00FF' (a blob), NULL
        std::string reason;  // "an int entry holding text"
        std::string keptAt;  // when it was moved to prefs_unreadable; empty while still in prefs
    };
    struct Contents {
        std::vector<std::pair<std::string, PrefsValue>> entries;  // in key order
        std::vector<UnreadableEntry> unreadable;                  // in key order
    };

    // The side table entries that could not be read are moved to.
    static constexpr const char* kUnreadableTable = "prefs_unreadable";

    // Opens or creates `path`. Never throws: faults are logged and handled as above.
    explicit SqlitePrefsStore(std::filesystem::path path);
    SqlitePrefsStore(std::filesystem::path path, Options options);
    ~SqlitePrefsStore() override;  // flushes, then closes
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    const PrefsValue* Find(std::string_view key) const override { return cache_.Find(key); }
    void Set(std::string_view key, PrefsValue value) override;
    void Delete(std::string_view key) override;
    void DeleteAll() override;
    void Flush() override;
    std::vector<std::string> Keys() const override { return cache_.Keys(); }
    std::string SaveError() const override;

    const std::filesystem::path& Path() const { return path_; }
    bool IsOpen() const { return db_ != nullptr; }
    // Changes held in memory that the file does not have yet.
    std::size_t PendingCount() const { return dirty_.size() + (clearAll_ ? 1 : 0); }
    // Where the last unreadable file was moved; empty when none was.
    const std::filesystem::path& MovedAside() const { return movedAside_; }

    // A look at a store file for tools: every entry in key order, without
    // repairing, moving, creating or locking anything, so it works on a
    // read-only file or folder and while a game has the file open. False,
    // with `error` set, when the file is missing or unreadable.
    static bool Inspect(const std::filesystem::path& path, Contents& contents, std::string& error);
    // Inspect's readable entries alone.
    static bool ReadFile(const std::filesystem::path& path, std::vector<std::pair<std::string, PrefsValue>>& entries,
                         std::string& error);

    // Runs SQLite's integrity check on a store file (for tests and tools).
    static bool CheckIntegrity(const std::filesystem::path& path, std::string& error);

private:
    enum class OpenResult { Open, Unavailable, Corrupt };

    // Opens the file; with `damage` set, first moves it aside for that reason.
    bool Connect(const std::string& damage = {});
    OpenResult TryOpen(std::string& reason);
    bool FixJournalFiles(std::string& reason);
    bool MoveAside(std::string& aside);
    void Close();
    bool WriteOne(const std::string& key, const PrefsValue* value, std::string& reason, int& rc);
    // Writes one key's cached value (its deletion when the cache has none)
    // now, or keeps it dirty for the next flush when the file cannot take it yet.
    void Persist(std::string key);
    bool WritePending(std::string& reason, int& rc);
    void ReportWriteFailure(const std::string& what, const std::string& reason);
    // A write the table refused: not this store's table. Moves it aside and
    // writes everything held in memory to a new file.
    void RecoverRefusedWrite(const std::string& reason);

    std::filesystem::path path_;
    Options options_;
    MemoryPrefsStore cache_;
    std::set<std::string, std::less<>> dirty_;  // keys whose memory state the file lacks
    bool clearAll_ = false;                     // a DeleteAll the file has not seen
    bool writable_ = true;                      // false: never touch the file again this session
    bool failing_ = false;                      // a write failure was logged and not yet cured
    bool loaded_ = false;                       // the file's contents are in memory (or there was no file)
    std::filesystem::path movedAside_;
    std::string lastError_;                     // the cause of the latest failure, for SaveError()
    std::set<std::string, std::less<>> reportedUnreadable_;  // logged once each

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

}  // namespace engine
