/*
 * Exercises the SQLite-backed store on real files in a temporary folder: what a write leaves on
 * disk, what survives failed writes, and which files are moved aside. A typical test builds or
 * damages a file, opens a store on it, changes values, and reads the result back through a second
 * store, ReadFile or a raw SQLite connection. Write failures come from FaultyVfs, an SQLite VFS
 * steered by one static flag that the fixture clears around each test. The inner blocks matter: a
 * store closes at the closing brace, which moves its changes from the WAL into the database file.
 */
#include "engine/prefs/SqlitePrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "tests/engine/prefs/TempDir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using engine::PrefsValue;
using engine::SqlitePrefsStore;
namespace fs = std::filesystem;

// ---- a VFS whose writes can be made to fail, as on a full disk ----------

struct FaultyVfs {
    // Read on every write, truncate and sync, so flipping it also affects files that are already
    // open. A store can thus be opened normally and then run out of space.
    static inline bool failWrites = false;
    static inline sqlite3_vfs vfs{};
    // Null until Name() first runs, which makes it the guard against setting up and registering
    // twice.
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_io_methods io{};

    // SQLite allocates szOsFile bytes per file and hands them over as a sqlite3_file. base must
    // stay the first member so that the pointer can be cast to File; the real VFS's own file
    // object lies directly behind this struct in the same block.
    struct File {
        sqlite3_file base;
        sqlite3_file* inner;
    };
    // The methods below forward with the inner file, because the real methods expect their own
    // object and not the wrapper.
    static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

    // Registers the VFS on the first call and returns its name, so passing Name() in the store's
    // options is all the setup a test needs. The VFS and its method table are static because
    // SQLite keeps pointers to them after registration.
    static const char* Name() {
        if (!real) {
            real = sqlite3_vfs_find(nullptr);
            // Starting from a copy keeps the real VFS's other entries, such as xDelete and
            // xAccess; only the name, the per-file size and xOpen are replaced.
            vfs = *real;
            vfs.zName = "trundle-faulty";
            // Room for the wrapper plus the real file object: with a 16-byte File and a real size
            // of 120, SQLite would allocate 136 bytes per file.
            vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
            vfs.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
                auto* file = reinterpret_cast<File*>(f);
                file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
                const int rc = real->xOpen(real, name, file->inner, flags, out);
                // SQLite calls xClose even after a failed open if pMethods is set, so it stays
                // null when the real open left the inner file without methods.
                file->base.pMethods = file->inner->pMethods ? &io : nullptr;
                return rc;
            };
            // Version 3 tells SQLite that the shared-memory methods (version 2) and xFetch and
            // xUnfetch (version 3) are present. WAL mode normally depends on the shared-memory
            // ones.
            io.iVersion = 3;
            io.xClose = [](sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); };
            io.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Inner(f)->pMethods->xRead(Inner(f), b, n, o); };
            // SQLITE_FULL is SQLite's code for a disk without space. It is returned before the
            // real write is reached, so the file's bytes stay as they were.
            io.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                return failWrites ? SQLITE_FULL : Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
            };
            io.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
                return failWrites ? SQLITE_IOERR_TRUNCATE : Inner(f)->pMethods->xTruncate(Inner(f), s);
            };
            io.xSync = [](sqlite3_file* f, int fl) {
                return failWrites ? SQLITE_IOERR_FSYNC : Inner(f)->pMethods->xSync(Inner(f), fl);
            };
            // The remaining calls pass straight through even while writes fail, so a store can
            // still read and lock its database.
            io.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return Inner(f)->pMethods->xFileSize(Inner(f), s); };
            io.xLock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); };
            io.xUnlock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xUnlock(Inner(f), l); };
            io.xCheckReservedLock = [](sqlite3_file* f, int* r) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), r); };
            io.xFileControl = [](sqlite3_file* f, int op, void* a) { return Inner(f)->pMethods->xFileControl(Inner(f), op, a); };
            io.xSectorSize = [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); };
            io.xDeviceCharacteristics = [](sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); };
            io.xShmMap = [](sqlite3_file* f, int p, int s, int e, void volatile** m) { return Inner(f)->pMethods->xShmMap(Inner(f), p, s, e, m); };
            io.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return Inner(f)->pMethods->xShmLock(Inner(f), o, n, fl); };
            io.xShmBarrier = [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); };
            io.xShmUnmap = [](sqlite3_file* f, int d) { return Inner(f)->pMethods->xShmUnmap(Inner(f), d); };
            io.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Inner(f)->pMethods->xFetch(Inner(f), o, n, p); };
            io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Inner(f)->pMethods->xUnfetch(Inner(f), o, p); };
            // The 0 leaves the platform's VFS as the default, so only connections that ask for
            // this one by name can be made to fail.
            sqlite3_vfs_register(&vfs, 0);
        }
        return vfs.zName;
    }
};

// Each test gets its own folder and its own log capture. Expected errors are counted in the
// capture, so stderr can be silenced without losing them.
class SqlitePrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        FaultyVfs::failWrites = false;
    }
    void TearDown() override {
        FaultyVfs::failWrites = false;
        // TearDown runs before dir is destroyed, so Prefs has let go of a file store opened by the
        // test before the folder is removed.
        Prefs::UseInMemory();
        engine::Log::SetStderrEnabled(true);
    }

    fs::path File() const { return dir / "prefs.db"; }
    // rfind with position 0 is a starts-with test. The extension check leaves out companions such
    // as a .db-wal file, so one moved store counts once.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (auto& e : fs::directory_iterator(dir.Path()))
            if (e.path().filename().string().rfind("prefs-corrupt-", 0) == 0 && e.path().extension() == ".db")
                found.push_back(e.path());
        return found;
    }

    prefs_test::TempDir dir;
    LogCapture log;
};

// Binary mode keeps the bytes unchanged for comparison. A file that cannot be opened reads as an
// empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The stream closes when the function returns, so the bytes are in the
// file before a store opens it.
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a file the way another program would, for building hostile files.
void Sql(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free, and the connection is closed before the
    // assertion, because a failed ASSERT returns at once. It ends only this helper, not the
    // calling test.
    const std::string text = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text << "\n" << sql;
}

// The first column of a query's rows as text, each row's columns joined by '|'; "error: ..." when it fails.
std::vector<std::string> Rows(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    // Opened read-only, so querying a file that was moved aside cannot change its rows.
    sqlite3_open_v2(("file:" + p.string() + "?mode=ro").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // A NULL column gives a null pointer, shown here as the word NULL. A row with kind
                // int and value 0 becomes "int|0".
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                row += (i ? "|" : "") + std::string(t ? t : "NULL");
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// Lists names without descending into subfolders. A set makes comparisons independent of the
// unspecified order of directory iteration.
std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// WAL mode is recorded in the database file itself, so a fresh connection reports the mode the
// store left behind. The result is empty when the query gives no row.
std::string JournalMode(const fs::path& p) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    std::string mode = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return mode;
}

// What the database file alone holds, ignoring its WAL: changes show here
// only once they have been checkpointed, that is flushed.
std::optional<std::int64_t> CheckpointedInt(const fs::path& p, const std::string& key) {
    sqlite3* db = nullptr;
    // immutable=1 makes SQLite assume that nothing can change the file, so it takes no locks and
    // ignores the WAL even while a store has the file open.
    const std::string uri = "file:" + p.string() + "?immutable=1";
    sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* st = nullptr;
    // Stays empty when the key is absent, and also when the query cannot be prepared, for example
    // because the table itself is still only in the WAL.
    std::optional<std::int64_t> v;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

// The first store is gone before the checks, so what the second one finds can only have come from
// the file.
TEST_F(SqlitePrefsStoreTest, ValuesSurviveReopeningInWalMode) {
    {
        SqlitePrefsStore store(File());
        ASSERT_TRUE(store.IsOpen());
        store.Set("i", PrefsValue::Int(-42));
        store.Set("f", PrefsValue::Float(0.1f));
        // SQLite stores a bound NaN as NULL; the entry still has to come back as a NaN and not as
        // an absent key.
        store.Set("nan", PrefsValue::Float(std::nanf("")));
        // The text up to the x is 27 characters including the inner NUL; the 28th is the literal's
        // own terminator. The value therefore both contains a NUL and ends in one, and its quote
        // and semicolons would break SQL built by pasting it in.
        store.Set("s", PrefsValue::String(std::string("it's; DROP TABLE prefs;--\0x", 28)));
        store.Set("gone", PrefsValue::Int(1));
        store.Delete("gone");
        store.Set("i", PrefsValue::Int(42));  // replaced in place
    }
    EXPECT_EQ(JournalMode(File()), "wal");
    SqlitePrefsStore store(File());
    EXPECT_EQ(store.Find("i")->i, 42);
    EXPECT_EQ(store.Find("f")->f, 0.1f);
    EXPECT_TRUE(std::isnan(store.Find("nan")->f));
    EXPECT_EQ(store.Find("s")->s, std::string("it's; DROP TABLE prefs;--\0x", 28));
    EXPECT_EQ(store.Find("gone"), nullptr);
    // Keys come back in key order, not in the order they were set, where i came first.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"f", "i", "nan", "s"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Tells two stages apart: a Set is visible at once to another connection, such as the one ReadFile
// uses, while the database file without its WAL shows the value only after Flush.
TEST_F(SqlitePrefsStoreTest, WritesReachTheFileAtOnceAndTheDatabaseOnFlush) {
    SqlitePrefsStore store(File());
    store.Set("a", PrefsValue::Int(1));
    std::vector<std::pair<std::string, PrefsValue>> entries;
    std::string error;
    ASSERT_TRUE(SqlitePrefsStore::ReadFile(File(), entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].second.i, 1);
    EXPECT_FALSE(CheckpointedInt(File(), "a"));
    store.Flush();
    EXPECT_EQ(CheckpointedInt(File(), "a"), 1);
    store.DeleteAll();
    // The vector still holds the entry from the first call, so this passes only if ReadFile clears
    // it.
    ASSERT_TRUE(SqlitePrefsStore::ReadFile(File(), entries, error));
    EXPECT_TRUE(entries.empty());
}

TEST_F(SqlitePrefsStoreTest, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty) {
    // A store with enough rows to span several pages, the raw material of the damaged cases.
    {
        SqlitePrefsStore good(File());
        // 200 values of 100 characters are at least 20,000 bytes, well over the two 4096-byte
        // pages that the assertion below asks for.
        for (int i = 0; i < 200; ++i) good.Set("key" + std::to_string(i), PrefsValue::String(std::string(100, 'v')));
    }
    // Read after the store has closed and its WAL has been folded into the file, so these bytes
    // alone are the whole database.
    const std::string valid = ReadAll(File());
    ASSERT_GT(valid.size(), 8192u);

    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // Truncation keeps the header but drops half of the content. The damaged page keeps the first
    // 4104 bytes and overwrites 4104 to 8191, so the file still begins like a database. The last
    // case is a sound database whose prefs table lacks the store's columns.
    const Case cases[] = {
        {"garbage", [&] { WriteAll(File(), std::string(5000, 'x')); }},
        {"truncated", [&] { WriteAll(File(), valid.substr(0, valid.size() / 2)); }},
        {"damaged page", [&] {
             std::string bytes = valid;
             for (std::size_t i = 4096 + 8; i < 8192; ++i) bytes[i] = '\x5A';
             WriteAll(File(), bytes);
         }},
        {"another program's database", [&] {
             sqlite3* db = nullptr;
             sqlite3_open(File().c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs(x); INSERT INTO prefs VALUES(1)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the files moved aside by earlier cases would break the count of exactly
        // one below.
        for (auto& f : AsideFiles()) fs::remove(f);
        fs::remove(File());
        c.damage();
        // Taken before the store opens, since opening is what moves the file.
        const std::string damaged = ReadAll(File());
        log.Clear();
        {
            SqlitePrefsStore store(File());
            EXPECT_TRUE(store.IsOpen());
            EXPECT_TRUE(store.Keys().empty());
            ASSERT_EQ(AsideFiles().size(), 1u);
            EXPECT_EQ(store.MovedAside(), AsideFiles()[0]);
            EXPECT_TRUE(ReadAll(AsideFiles()[0]) == damaged);  // kept, byte for byte
            const auto errors = log.Lines(LogLevel::Error);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(File().string()), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(AsideFiles()[0].string()), std::string::npos) << errors[0];
            store.Set("fresh", PrefsValue::Int(1));
        }
        // The replacement at the old path must be usable: it holds the value set after the move
        // and none of the old keys.
        SqlitePrefsStore reopened(File());
        EXPECT_EQ(reopened.Keys(), std::vector<std::string>{"fresh"});
    }
}

TEST_F(SqlitePrefsStoreTest, AnEmptyFileIsAnEmptyStore) {
    // SQLite accepts a file of zero bytes as an empty database, so it must not be taken for damage
    // and moved aside.
    WriteAll(File(), "");
    SqlitePrefsStore store(File());
    EXPECT_TRUE(store.IsOpen());
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SqlitePrefsStoreTest, FailedWritesStayReadableAndAreWrittenOnTheNextFlush) {
    {
        // The flag is still false here, so opening and the first two writes succeed; the failure
        // begins with the store already in use.
        SqlitePrefsStore store(File(), {FaultyVfs::Name(), 50});
        ASSERT_TRUE(store.IsOpen());
        store.Set("kept", PrefsValue::Int(1));
        store.Set("dropped", PrefsValue::Int(1));

        FaultyVfs::failWrites = true;  // the disk is full
        store.Set("coins", PrefsValue::Int(130));
        store.Set("level", PrefsValue::String("Level 2"));
        // A failed delete has to be remembered like a failed write: Find hides the key although
        // its row is still in the file. Together with coins and level it makes the three pending
        // changes.
        store.Delete("dropped");
        EXPECT_EQ(store.Find("coins")->i, 130);
        EXPECT_EQ(store.Find("level")->s, "Level 2");
        EXPECT_EQ(store.Find("dropped"), nullptr);
        EXPECT_EQ(store.PendingCount(), 3u);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);  // one line for the spell, not one per write
        EXPECT_TRUE(log.ContainsSubstring("could not write \"coins\""));

        store.Flush();  // still full: nothing lost, and no second line (the game retries every second)
        EXPECT_EQ(store.PendingCount(), 3u);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);

        FaultyVfs::failWrites = false;  // space again
        store.Flush();
        EXPECT_EQ(store.PendingCount(), 0u);
    }
    // Opened without FaultyVfs, this store shows what reached the disk: both writes and the delete
    // arrived, and the untouched key survived.
    SqlitePrefsStore reopened(File());
    EXPECT_EQ(reopened.Find("coins")->i, 130);
    EXPECT_EQ(reopened.Find("level")->s, "Level 2");
    EXPECT_EQ(reopened.Find("kept")->i, 1);
    EXPECT_EQ(reopened.Find("dropped"), nullptr);
}

TEST_F(SqlitePrefsStoreTest, AFailedDeleteAllIsRepeatedOnFlush) {
    {
        SqlitePrefsStore store(File(), {FaultyVfs::Name(), 50});
        store.Set("a", PrefsValue::Int(1));
        FaultyVfs::failWrites = true;
        // The replay has to clear the table before it writes b. Writing b alone would leave a in
        // the file, and clearing last would lose b.
        store.DeleteAll();
        store.Set("b", PrefsValue::Int(2));
        EXPECT_EQ(store.Keys(), std::vector<std::string>{"b"});
        FaultyVfs::failWrites = false;
        store.Flush();
    }
    SqlitePrefsStore reopened(File());
    EXPECT_EQ(reopened.Keys(), std::vector<std::string>{"b"});
}

TEST_F(SqlitePrefsStoreTest, AFolderThatCannotBeMadeIsRetriedOnFlush) {
    // A regular file stands where the parent folder should be, so creating the folder fails
    // whatever the user's permissions, even for root.
    const fs::path blocker = dir / "data";
    WriteAll(blocker, "a file where the folder should be");
    const fs::path path = blocker / "prefs.db";
    SqlitePrefsStore store(path);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Without a database the store still answers from memory, and the value waits for a later
    // flush.
    store.Set("coins", PrefsValue::Int(5));
    EXPECT_EQ(store.Find("coins")->i, 5);
    store.Flush();  // still blocked: no new line
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    fs::remove(blocker);
    // One Flush now does all the missing steps: it makes the folder, opens the database and writes
    // the pending value.
    store.Flush();
    EXPECT_TRUE(store.IsOpen());
    std::vector<std::pair<std::string, PrefsValue>> entries;
    std::string error;
    ASSERT_TRUE(SqlitePrefsStore::ReadFile(path, entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "coins");
}

TEST_F(SqlitePrefsStoreTest, PrefsFlushesWhenTheAppLosesFocusOrQuits) {
    Prefs::OpenFile(File());
    Prefs::SetInt("a", 1);
    EXPECT_FALSE(CheckpointedInt(File(), "a"));
    // Gaining focus must not flush; the change to false must.
    engine::Application::focusChanged.Raise(true);
    EXPECT_FALSE(CheckpointedInt(File(), "a"));
    engine::Application::focusChanged.Raise(false);
    EXPECT_EQ(CheckpointedInt(File(), "a"), 1);

    Prefs::SetInt("a", 2);
    engine::Application::quitting.Raise();
    EXPECT_EQ(CheckpointedInt(File(), "a"), 2);

    // Back in memory, the file store is no longer subscribed.
    Prefs::UseInMemory();
    // Counted while no file store is active, so the baseline leaves out its listener. Opening
    // twice must add one and not two: the second OpenFile has to drop the first store's
    // subscription.
    const std::size_t quitListeners = engine::Application::quitting.Count();
    Prefs::OpenFile(File());
    Prefs::OpenFile(File());
    EXPECT_EQ(engine::Application::quitting.Count(), quitListeners + 1);
    EXPECT_EQ(Prefs::GetInt("a"), 2);
}

TEST_F(SqlitePrefsStoreTest, APrefsTableOfAnotherShapeIsMovedAsideAndTheStoreStartsFresh) {
    // Each file holds coins = 5 under a table this store cannot write as it
    // expects. A refusal may show only when a write is tried (a CHECK): then
    // the values held in memory go to the new file.
    constexpr const char* kOurs = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;";
    struct Case {
        const char* name;
        std::string sql;
        // False for a table that is refused at opening, whose rows are then not loaded; true where
        // the mismatch shows only at the write, or where the table is accepted.
        bool readAtOpen;  // coins = 5 is loaded before anything is moved
        bool movedAside;
    };
    // Why they do not fit: a plain view takes no writes; the required owner would get no value;
    // without a primary key a key can occur twice; NOCASE would merge Coins and coins, which Prefs
    // keeps apart; an INTEGER column would turn the string "007" into 7.
    const Case cases[] = {
        {"a view",
         "CREATE TABLE real_prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
         "INSERT INTO real_prefs VALUES('coins', 'int', 5);"
         "CREATE VIEW prefs AS SELECT key, kind, value FROM real_prefs;",
         false, true},
        {"an extra NOT NULL column",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value, owner TEXT NOT NULL);"
         "INSERT INTO prefs VALUES('coins', 'int', 5, 'me');",
         false, true},
        {"no primary key",
         "CREATE TABLE prefs(key TEXT NOT NULL, kind TEXT NOT NULL, value); INSERT INTO prefs VALUES('coins', 'int', 5);",
         false, true},
        {"a trigger that aborts writes",
         std::string(kOurs) + "INSERT INTO prefs VALUES('coins', 'int', 5);"
         "CREATE TRIGGER no_writes BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'read only'); END;",
         false, true},
        {"keys compared without case",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY COLLATE NOCASE NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
         "INSERT INTO prefs VALUES('coins', 'int', 5);",
         false, true},
        {"a value column that converts text",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value INTEGER) WITHOUT ROWID;"
         "INSERT INTO prefs VALUES('coins', 'int', 5);",
         false, true},
        {"a CHECK that refuses the write",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value CHECK(value < 100)) WITHOUT ROWID;"
         "INSERT INTO prefs VALUES('coins', 'int', 5);",
         true, true},
        // An earlier build's table: a rowid table with a CHECK on the kind. Ours to keep.
        {"the first build's table",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK(kind IN ('int','float','string')), value);"
         "INSERT INTO prefs VALUES('coins', 'int', 5);",
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& f : AsideFiles()) fs::remove(f);
        // The WAL and its index must go with the database, because a stale WAL beside a new file
        // could be taken for its own. Removing an absent file is not an error.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(File().string() + suffix);
        Sql(File(), c.sql);
        log.Clear();
        {
            SqlitePrefsStore store(File());
            ASSERT_TRUE(store.IsOpen());
            EXPECT_EQ(store.Find("coins") != nullptr, c.readAtOpen);
            // In the CHECK case this call triggers the move: 5 was loaded, 130 breaks value < 100,
            // and the new file then receives 130.
            store.Set("coins", PrefsValue::Int(130));
            // Whether the file was moved or kept, the new value must have been saved by now.
            EXPECT_EQ(store.SaveError(), "");
            if (c.movedAside) {
                ASSERT_EQ(AsideFiles().size(), 1u);
                EXPECT_EQ(store.MovedAside(), AsideFiles()[0]);
                // The player's file, whole: it still answers as it did.
                EXPECT_EQ(Rows(AsideFiles()[0], "SELECT value FROM prefs WHERE key = 'coins'"), std::vector<std::string>{"5"});
                const auto errors = log.Lines(LogLevel::Error);
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_NE(errors[0].find(File().string()), std::string::npos) << errors[0];
                EXPECT_NE(errors[0].find(AsideFiles()[0].string()), std::string::npos) << errors[0];
            } else {
                EXPECT_TRUE(AsideFiles().empty());
                EXPECT_EQ(log.Count(LogLevel::Error), 0);
            }
        }
        SqlitePrefsStore reopened(File());
        ASSERT_NE(reopened.Find("coins"), nullptr);
        EXPECT_EQ(reopened.Find("coins")->i, 130);
        // Reopening adds no further aside file.
        EXPECT_EQ(AsideFiles().size(), c.movedAside ? 1u : 0u);  // the new file is sound
    }
}

TEST_F(SqlitePrefsStoreTest, AnEntryOfTheWrongTypeIsKeptBeforeItsDefaultIsWritten) {
    struct Case {
        const char* kind;
        const char* value;  // an SQL literal
        const char* type;   // what typeof() says of it
        const char* shown;  // how the log shows it
    };
    // None of these can be returned as the kind it claims. 99999999999 is an integer to SQLite but
    // exceeds the 32-bit maximum of 2147483647, and bool is not one of the kinds int, float and
    // string, though its value is a plain 1.
    const Case cases[] = {
        {"int", "'7'", "text", "\"7\""},
        {"int", "7.5", "real", "7.5"},
        {"int", "99999999999", "integer", "99999999999"},
        {"string", "X'00FF10'", "blob", "X'00FF10'"},
        {"float", "'fast'", "text", "\"fast\""},
        {"bool", "1", "integer", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.value);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(File().string() + suffix);
        // SavedCoins is a good entry beside the bad one, to show that an unreadable value does not
        // hide the others.
        Sql(File(), std::string("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
                                "INSERT INTO prefs VALUES('SavedCoins', 'int', 40);"
                                "INSERT INTO prefs VALUES('PassedLevelsCount', '") +
                        c.kind + "', " + c.value + ");");
        log.Clear();
        {
            SqlitePrefsStore store(File());
            EXPECT_EQ(store.Find("PassedLevelsCount"), nullptr);  // the game sees no value, and starts from its default
            EXPECT_EQ(store.Find("SavedCoins")->i, 40);
            store.Set("PassedLevelsCount", PrefsValue::Int(0));
            EXPECT_TRUE(log.ContainsSubstring("\"PassedLevelsCount\" in " + File().string()));
            EXPECT_TRUE(log.ContainsSubstring(c.shown));
        }
        // The default went into prefs; the stored value, as it was stored, beside it.
        EXPECT_EQ(Rows(File(), "SELECT kind, value FROM prefs WHERE key = 'PassedLevelsCount'"),
                  std::vector<std::string>{"int|0"});
        // quote() keeps the type visible, so the text '7' and the integer 7 compare as different.
        // The first case expects int|text|1, where the final 1 means that the kept value equals
        // the original literal.
        EXPECT_EQ(Rows(File(), "SELECT kind, typeof(value), quote(value) = quote(" + std::string(c.value) +
                                   ") FROM prefs_unreadable WHERE key = 'PassedLevelsCount'"),
                  std::vector<std::string>{std::string(c.kind) + "|" + c.type + "|1"});
        // Opening again neither loses nor repeats it.
        { SqlitePrefsStore again(File()); }
        EXPECT_EQ(Rows(File(), "SELECT count(*) FROM prefs_unreadable"), std::vector<std::string>{"1"});
    }
}

TEST_F(SqlitePrefsStoreTest, SaveErrorNamesTheFileAndTheCauseUntilASaveSucceeds) {
    struct Case {
        const char* name;
        std::function<fs::path()> arrange;  // returns the store's path
        SqlitePrefsStore::Options options;
        const char* cause;
        std::function<void()> cure;  // null: nothing to undo while the store runs
    };
    const fs::path blocker = dir / "blocked";
    // The read-only case first creates the file with a normal store, which closes at the end of
    // its block. It has no cure because the option is fixed when the store is constructed.
    const Case cases[] = {
        {"a full disk", [&] { return File(); }, {FaultyVfs::Name(), 50}, "full",
         [] { FaultyVfs::failWrites = false; }},
        {"a data folder that is a file",
         [&] {
             WriteAll(blocker, "a file where the folder should be");
             return blocker / "prefs.db";
         },
         {}, "cannot create", [&] { fs::remove(blocker); }},
        {"a read-only file",
         [&] {
             { SqlitePrefsStore writer(File()); writer.Set("SavedCoins", PrefsValue::Int(40)); }
             return File();
         },
         {"", 50, true}, "read-only", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(File().string() + suffix);
        const fs::path path = c.arrange();
        Prefs::UseInMemory();
        log.Clear();
        {
            SqlitePrefsStore store(path, c.options);
            // Set only after the store has opened, so that the write is what fails and not the
            // opening.
            if (std::string(c.name) == "a full disk") FaultyVfs::failWrites = true;
            store.Set("PassedLevelsCount", PrefsValue::Int(3));
            // The retry fails again, and the message must still count one change, not two.
            store.Flush();
            const std::string error = store.SaveError();
            EXPECT_NE(error.find(path.string()), std::string::npos) << error;
            EXPECT_NE(error.find(c.cause), std::string::npos) << error;
            EXPECT_NE(error.find("1 change(s) not saved"), std::string::npos) << error;
            EXPECT_EQ(store.Find("PassedLevelsCount")->i, 3);  // still there for the rest of the run
            // The read-only store's change never reaches the file, so the checks after a cure do
            // not apply to it.
            if (!c.cure) continue;
            c.cure();
            store.Flush();
            EXPECT_EQ(store.SaveError(), "");
        }
        std::vector<std::pair<std::string, PrefsValue>> entries;
        std::string error;
        ASSERT_TRUE(SqlitePrefsStore::ReadFile(path, entries, error)) << error;
        // The cured stores held just this one key, so the last entry is also the only one.
        EXPECT_EQ(entries.back().first, "PassedLevelsCount");
    }
    // The run's last flush says so, naming the file and the cause.
    const fs::path stillBlocked = dir / "still-blocked";
    WriteAll(stillBlocked, "a file where the folder should be");
    Prefs::OpenFile(stillBlocked / "prefs.db");
    Prefs::SetInt("PassedLevelsCount", 1);
    // Opening the blocked path logs an error of its own; clearing the log leaves only the line
    // from FlushAtQuit to count.
    log.Clear();
    EXPECT_FALSE(Prefs::FlushAtQuit());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.Lines(LogLevel::Error)[0].find("not saved"), std::string::npos);
    EXPECT_NE(log.Lines(LogLevel::Error)[0].find((stillBlocked / "prefs.db").string()), std::string::npos);
    Prefs::UseInMemory();
    // The in-memory store has no file to fall behind, so FlushAtQuit reports success even after a
    // change.
    Prefs::SetInt("PassedLevelsCount", 1);
    EXPECT_TRUE(Prefs::FlushAtQuit());
}

TEST_F(SqlitePrefsStoreTest, LookingAtAStoreLeavesNothingBesideIt) {
    // Journal files left beside a store by a look at it are made with the
    // store's permissions: made while it was read-only, they keep every later
    // write failing once it is writable again. Root ignores permissions, so
    // here the marker is simply that nothing is left.
    {
        SqlitePrefsStore writer(File());
        writer.Set("SavedCoins", PrefsValue::Int(40));
    }
    // When the last connection closes cleanly, SQLite removes the -wal and -shm files, so only the
    // database is left for the looks below to preserve.
    ASSERT_EQ(FilesIn(dir.Path()), std::set<std::string>{"prefs.db"});
    // A crashed game's journal, with its last change only there and no index.
    const fs::path crashed = dir / "crashed";
    fs::create_directories(crashed);
    {
        SqlitePrefsStore running(File());
        running.Set("PassedLevelsCount", PrefsValue::Int(2));
        // Copied while the store is open and idle, so the new value is only in the WAL copy. The
        // -shm file, which is the WAL's index, is left out, so a reader has to manage without it.
        fs::copy_file(File(), crashed / "prefs.db");
        fs::copy_file(File().string() + "-wal", (crashed / "prefs.db").string() + "-wal");
    }

    struct Case {
        const char* name;
        fs::path folder;
        // Returns whether the look saw the expected data; error is printed when it did not.
        std::function<bool(const fs::path&, std::string&)> look;
    };
    // A read-only store reports itself as not open although its values were loaded. In the crashed
    // folder, two entries with the value 2 first (PassedLevelsCount sorts before SavedCoins) prove
    // that the WAL was read, since the database copy alone lacks that change.
    const Case cases[] = {
        {"listing it", dir.Path(),
         [](const fs::path& p, std::string& error) {
             std::vector<std::pair<std::string, PrefsValue>> entries;
             return SqlitePrefsStore::ReadFile(p, entries, error) && entries.size() == 2;
         }},
        {"checking it", dir.Path(), [](const fs::path& p, std::string& error) { return SqlitePrefsStore::CheckIntegrity(p, error); }},
        {"the game opening it read-only", dir.Path(),
         [](const fs::path& p, std::string& error) {
             SqlitePrefsStore store(p, {"", 50, true});
             error = store.SaveError();
             return !store.IsOpen() && store.Find("SavedCoins") && store.Find("SavedCoins")->i == 40;
         }},
        {"listing a crashed game's store", crashed,
         [](const fs::path& p, std::string& error) {
             std::vector<std::pair<std::string, PrefsValue>> entries;
             return SqlitePrefsStore::ReadFile(p, entries, error) && entries.size() == 2 && entries[0].second.i == 2;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each folder is compared with its own earlier content, because the crashed one starts
        // with a -wal file that must stay there too.
        const auto before = FilesIn(c.folder);
        std::string error;
        EXPECT_TRUE(c.look(c.folder / "prefs.db", error)) << error;
        EXPECT_EQ(FilesIn(c.folder), before);
    }
    // And the store takes writes afterwards.
    {
        SqlitePrefsStore store(File());
        store.Set("PassedLevelsCount", PrefsValue::Int(3));
        EXPECT_EQ(store.SaveError(), "");
    }
    SqlitePrefsStore reopened(File());
    EXPECT_EQ(reopened.Find("PassedLevelsCount")->i, 3);
}

}  // namespace
