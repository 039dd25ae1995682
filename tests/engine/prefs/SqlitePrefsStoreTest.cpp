#include "engine/prefs/SqlitePrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>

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
    static inline bool failWrites = false;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_io_methods io{};

    struct File {
        sqlite3_file base;
        sqlite3_file* inner;
    };
    static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

    static const char* Name() {
        if (!real) {
            real = sqlite3_vfs_find(nullptr);
            vfs = *real;
            vfs.zName = "trundle-faulty";
            vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
            vfs.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
                auto* file = reinterpret_cast<File*>(f);
                file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
                const int rc = real->xOpen(real, name, file->inner, flags, out);
                file->base.pMethods = file->inner->pMethods ? &io : nullptr;
                return rc;
            };
            io.iVersion = 3;
            io.xClose = [](sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); };
            io.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Inner(f)->pMethods->xRead(Inner(f), b, n, o); };
            io.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                return failWrites ? SQLITE_FULL : Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
            };
            io.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
                return failWrites ? SQLITE_IOERR_TRUNCATE : Inner(f)->pMethods->xTruncate(Inner(f), s);
            };
            io.xSync = [](sqlite3_file* f, int fl) {
                return failWrites ? SQLITE_IOERR_FSYNC : Inner(f)->pMethods->xSync(Inner(f), fl);
            };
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
            sqlite3_vfs_register(&vfs, 0);
        }
        return vfs.zName;
    }
};

class SqlitePrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        FaultyVfs::failWrites = false;
    }
    void TearDown() override {
        FaultyVfs::failWrites = false;
        Prefs::UseInMemory();
        engine::Log::SetStderrEnabled(true);
    }

    fs::path File() const { return dir / "prefs.db"; }
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (auto& e : fs::directory_iterator(dir.Path()))
            if (e.path().filename().string().rfind("prefs-corrupt-", 0) == 0) found.push_back(e.path());
        return found;
    }

    prefs_test::TempDir dir;
    LogCapture log;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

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
    const std::string uri = "file:" + p.string() + "?immutable=1";
    sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* st = nullptr;
    std::optional<std::int64_t> v;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

TEST_F(SqlitePrefsStoreTest, ValuesSurviveReopeningInWalMode) {
    {
        SqlitePrefsStore store(File());
        ASSERT_TRUE(store.IsOpen());
        store.Set("i", PrefsValue::Int(-42));
        store.Set("f", PrefsValue::Float(0.1f));
        store.Set("nan", PrefsValue::Float(std::nanf("")));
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
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"f", "i", "nan", "s"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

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
    ASSERT_TRUE(SqlitePrefsStore::ReadFile(File(), entries, error));
    EXPECT_TRUE(entries.empty());
}

TEST_F(SqlitePrefsStoreTest, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty) {
    // A store with enough rows to span several pages, the raw material of the damaged cases.
    {
        SqlitePrefsStore good(File());
        for (int i = 0; i < 200; ++i) good.Set("key" + std::to_string(i), PrefsValue::String(std::string(100, 'v')));
    }
    const std::string valid = ReadAll(File());
    ASSERT_GT(valid.size(), 8192u);

    struct Case {
        const char* name;
        std::function<void()> damage;
    };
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
        for (auto& f : AsideFiles()) fs::remove(f);
        fs::remove(File());
        c.damage();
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
        SqlitePrefsStore reopened(File());
        EXPECT_EQ(reopened.Keys(), std::vector<std::string>{"fresh"});
    }
}

TEST_F(SqlitePrefsStoreTest, AnEmptyFileIsAnEmptyStore) {
    WriteAll(File(), "");
    SqlitePrefsStore store(File());
    EXPECT_TRUE(store.IsOpen());
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SqlitePrefsStoreTest, FailedWritesStayReadableAndAreWrittenOnTheNextFlush) {
    {
        SqlitePrefsStore store(File(), {FaultyVfs::Name(), 50});
        ASSERT_TRUE(store.IsOpen());
        store.Set("kept", PrefsValue::Int(1));
        store.Set("dropped", PrefsValue::Int(1));

        FaultyVfs::failWrites = true;  // the disk is full
        store.Set("coins", PrefsValue::Int(130));
        store.Set("level", PrefsValue::String("Level 2"));
        store.Delete("dropped");
        EXPECT_EQ(store.Find("coins")->i, 130);
        EXPECT_EQ(store.Find("level")->s, "Level 2");
        EXPECT_EQ(store.Find("dropped"), nullptr);
        EXPECT_EQ(store.PendingCount(), 3u);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);  // one line for the spell, not one per write
        EXPECT_TRUE(log.ContainsSubstring("could not write \"coins\""));

        store.Flush();  // still full: logged, nothing lost
        EXPECT_EQ(store.PendingCount(), 3u);
        EXPECT_EQ(log.Count(LogLevel::Error), 2);

        FaultyVfs::failWrites = false;  // space again
        store.Flush();
        EXPECT_EQ(store.PendingCount(), 0u);
    }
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
    const fs::path blocker = dir / "data";
    WriteAll(blocker, "a file where the folder should be");
    const fs::path path = blocker / "prefs.db";
    SqlitePrefsStore store(path);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    store.Set("coins", PrefsValue::Int(5));
    EXPECT_EQ(store.Find("coins")->i, 5);
    store.Flush();  // still blocked: no new line
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    fs::remove(blocker);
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
    engine::Application::focusChanged.Raise(true);
    EXPECT_FALSE(CheckpointedInt(File(), "a"));
    engine::Application::focusChanged.Raise(false);
    EXPECT_EQ(CheckpointedInt(File(), "a"), 1);

    Prefs::SetInt("a", 2);
    engine::Application::quitting.Raise();
    EXPECT_EQ(CheckpointedInt(File(), "a"), 2);

    // Back in memory, the file store is no longer subscribed.
    Prefs::UseInMemory();
    const std::size_t quitListeners = engine::Application::quitting.Count();
    Prefs::OpenFile(File());
    Prefs::OpenFile(File());
    EXPECT_EQ(engine::Application::quitting.Count(), quitListeners + 1);
    EXPECT_EQ(Prefs::GetInt("a"), 2);
}

}  // namespace
