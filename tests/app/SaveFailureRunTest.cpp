// The save as a careless or hostile player meets it, through the real
// executable: folders that are files, full disks, read-only files and
// folders, hand-edited entries, two games on one folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <thread>

#include <sqlite3.h>

#include "engine/prefs/SqlitePrefsStore.h"
#include "tests/app/TrundleRun.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunShell;
using testing_support::ScratchDir;
using testing_support::ShellQuote;
using testing_support::TrundleResult;
namespace fs = std::filesystem;

constexpr const char* kRace = "--headless --scene Level1 --autostart --fixed-fps 50 --frames 300";

// The built game on the scratch folder's data folder.
std::string Game(const ScratchDir& dir, const std::string& args) {
    return ShellQuote(TRUNDLE_EXE) + " --data-dir " + ShellQuote(dir / "data") + " " + args;
}

std::string Inspector(const ScratchDir& dir, const std::string& args) {
    return ShellQuote(TRUNDLE_EXE) + " prefs " + args + " --data-dir " + ShellQuote(dir / "data");
}

fs::path Store(const ScratchDir& dir) { return dir.path() / "data" / "prefs.db"; }

std::string Passed(const ScratchDir& dir, const std::string& as = "") {
    return RunShell(as + Inspector(dir, "get PassedLevelsCount"), dir).out;
}

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// A prefix that runs a command as a player whose file permissions hold:
// nothing when not root; as "nobody" (setpriv) when root, which ignores
// permission bits, after handing the scratch folder to it. None when neither
// works, and the case is skipped.
std::optional<std::string> AsPlayer(const ScratchDir& dir) {
    if (geteuid() != 0) return std::string();
    const std::string setpriv = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    if (std::system((setpriv + "test -x " + ShellQuote(TRUNDLE_EXE) + " >/dev/null 2>&1").c_str()) != 0)
        return std::nullopt;
    if (std::system(("chown -R 65534:65534 " + ShellQuote(dir.path().string())).c_str()) != 0) return std::nullopt;
    return setpriv;
}

TEST(SaveFailureRun, ASaveThatCannotBeWrittenIsReportedAndTheRunExitsOne) {
    struct Case {
        const char* name;
        // Prepares the folder and returns the command line's wrapper ("%s" is
        // the game), or none when the case cannot be arranged here.
        std::function<std::optional<std::string>(const ScratchDir&)> arrange;
        const char* cause;
        bool hadProgress;  // a first run's progress is in the store and must stay
    };
    const Case cases[] = {
        {"a data folder that is a file",
         [](const ScratchDir& dir) -> std::optional<std::string> {
             std::ofstream(dir / "data") << "not a folder";
             return "%s";
         },
         "cannot create", false},
        {"a full disk",
         [](const ScratchDir& dir) -> std::optional<std::string> {
             const TrundleResult first = RunShell(Game(dir, kRace), dir);
             EXPECT_EQ(first.code, 0) << first.err;
             // Files may not grow past 8 KiB; the signal that would kill the
             // game instead is ignored, so writes fail with EFBIG.
             return "( trap '' XFSZ; ulimit -f 8; %s )";
         },
         "File too large", true},
        {"a read-only prefs.db",
         [](const ScratchDir& dir) -> std::optional<std::string> {
             auto as = AsPlayer(dir);
             if (!as) return std::nullopt;
             const TrundleResult first = RunShell(*as + Game(dir, kRace), dir);
             EXPECT_EQ(first.code, 0) << first.err;
             chmod(Store(dir).c_str(), 0444);
             return *as + "%s";
         },
         "read-only", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("savefail");
        const auto wrapper = c.arrange(dir);
        if (!wrapper) {
            std::cout << "[ SKIPPED  ] " << c.name << ": as root without setpriv, file permissions do not hold\n";
            continue;
        }
        std::string command = *wrapper;
        command.replace(command.find("%s"), 2, Game(dir, kRace));
        const TrundleResult r = RunShell(command, dir);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find("[error] prefs: this run's progress is not saved"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(Store(dir).string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
        if (!c.hadProgress) continue;
        std::string error;
        EXPECT_TRUE(engine::SqlitePrefsStore::CheckIntegrity(Store(dir), error)) << error;
        EXPECT_EQ(Passed(dir), "1\n");
    }
}

TEST(SaveFailureRun, AReadOnlyStoreIsReadWithoutHarmAndPlaysOnOnceWritable) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& data)> spoil, mend;
    };
    const Case cases[] = {
        {"a read-only prefs.db", [](const fs::path& data) { chmod((data / "prefs.db").c_str(), 0444); },
         [](const fs::path& data) { chmod((data / "prefs.db").c_str(), 0644); }},
        {"a read-only data folder", [](const fs::path& data) { chmod(data.c_str(), 0555); },
         [](const fs::path& data) { chmod(data.c_str(), 0755); }},
        // What a read-only look at a read-only store used to leave: an empty
        // journal and an index, as read-only as the file was.
        {"read-only journal files left beside it",
         [](const fs::path& data) {
             for (const auto& [suffix, size] : {std::pair{"-wal", 0}, std::pair{"-shm", 32768}}) {
                 const std::string file = (data / "prefs.db").string() + suffix;
                 std::ofstream(file) << std::string(static_cast<std::size_t>(size), '\0');
                 chown(file.c_str(), 65534, 65534);
                 chmod(file.c_str(), 0444);
             }
         },
         [](const fs::path&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("savero");
        const auto as = AsPlayer(dir);
        if (!as) GTEST_SKIP() << "as root without setpriv, file permissions do not hold";
        ASSERT_EQ(RunShell(*as + Game(dir, kRace), dir).code, 0);
        const fs::path data = dir.path() / "data";
        c.spoil(data);
        const auto before = FilesIn(data);

        const TrundleResult list = RunShell(*as + Inspector(dir, "list"), dir);
        EXPECT_EQ(list.code, 0) << list.err;
        EXPECT_NE(list.out.find("PassedLevelsCount\tint\t1\n"), std::string::npos) << list.out;
        EXPECT_EQ(FilesIn(data), before);

        c.mend(data);
        const TrundleResult played = RunShell(*as + Game(dir, kRace), dir);
        EXPECT_EQ(played.code, 0) << played.err;
        EXPECT_EQ(Passed(dir, *as), "2\n");
    }
}

// Rows written straight into the store, as a hand edit or another tool would.
void Poke(const fs::path& store, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string text = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

TEST(SaveFailureRun, AnEntryOfTheWrongTypeIsListedAsUnreadableAndOutlivesItsDefault) {
    struct Case {
        const char* key;
        const char* kind;
        const char* value;  // SQL literal
        const char* shown;  // as `prefs list` shows it
        const char* reason;
        const char* afterRace;  // the line the game's own value makes
    };
    const Case cases[] = {
        {"PassedLevelsCount", "int", "'7'", "\"7\"", "an int entry holding text", "PassedLevelsCount\tint\t1\n"},
        {"PassedLevelsCount", "int", "7.5", "7.5", "an int entry holding a real number", "PassedLevelsCount\tint\t1\n"},
        {"PassedLevelsCount", "int", "99999999999", "99999999999", "an int entry holding a whole number past 32 bits",
         "PassedLevelsCount\tint\t1\n"},
        {"SavedCoins", "int", "X'0A0B'", "X'0A0B'", "an int entry holding a blob", "SavedCoins\tint\t0\n"},
        {"CurrentLevel", "string", "X'6C31'", "X'6C31'", "a string entry holding a blob", "CurrentLevel\tstring\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        ScratchDir dir("saveodd");
        fs::create_directories(dir.path() / "data");
        Poke(Store(dir), std::string("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
                                     "INSERT INTO prefs VALUES('") +
                             c.key + "', '" + c.kind + "', " + c.value + ")");
        const std::string unreadable = std::string(c.key) + "\tunreadable\t" + c.shown + "\t(" + c.reason;

        const TrundleResult before = RunShell(Inspector(dir, "list"), dir);
        EXPECT_EQ(before.code, 0) << before.err;
        EXPECT_EQ(before.out, unreadable + ")\n");

        const TrundleResult race = RunShell(Game(dir, kRace), dir);
        EXPECT_EQ(race.code, 0) << race.err;
        EXPECT_NE(race.err.find(std::string("entry \"") + c.key + "\" in " + Store(dir).string() + " is unreadable ("), std::string::npos)
            << race.err;
        EXPECT_NE(race.err.find(c.shown), std::string::npos) << race.err;

        const TrundleResult after = RunShell(Inspector(dir, "list"), dir);
        EXPECT_EQ(after.code, 0) << after.err;
        EXPECT_NE(after.out.find(c.afterRace), std::string::npos) << after.out;
        EXPECT_NE(after.out.find(unreadable + "; kept in prefs_unreadable since "), std::string::npos) << after.out;
    }
}

// A game left running in the background, killed (as a crash would) when the test ends.
class BackgroundGame {
public:
    explicit BackgroundGame(const std::string& command) {
        pid_ = fork();
        if (pid_ == 0) {
            execl("/bin/sh", "sh", "-c", ("exec " + command + " 2>/dev/null").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~BackgroundGame() { Kill(); }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

TEST(SaveFailureRun, OneGamePerDataFolderWhileTheInspectorStillReads) {
    ScratchDir dir("saveone");
    // Paced in real time, so it runs until it is killed.
    BackgroundGame first(Game(dir, "--headless --scene Level1 --autostart --frames 1000000"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Passed(dir) != "1\n" && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(Passed(dir), "1\n") << "the first game's race never started";

    struct Step {
        const char* name;
        std::function<void()> before;
        std::string command;
        int code;
        const char* says;  // on standard error; on standard output for the inspector
    };
    const Step steps[] = {
        {"a second game on the folder", [] {}, Game(dir, kRace), 1, "is in use by another game (process "},
        {"the inspector meanwhile", [] {}, Inspector(dir, "list") + " && " + Inspector(dir, "list"), 0,
         "PassedLevelsCount\tint\t1\n"},
        {"a game after the first one crashed", [&] { first.Kill(); }, Game(dir, kRace), 0, "level_count=2"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.before();
        const TrundleResult r = RunShell(s.command, dir);
        EXPECT_EQ(r.code, s.code) << r.err;
        EXPECT_NE((r.out + r.err).find(s.says), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.err.find("database is locked"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Passed(dir), "2\n");
}

TEST(SaveFailureRun, TenGamesStartedOnOneFolderLoseNoRace) {
    ScratchDir dir("saveten");
    std::string command;
    for (int i = 0; i < 10; ++i)
        command += "( " + Game(dir, "--headless --scene Level1 --autostart --fixed-fps 50 --frames 5000") + " 2>err" +
                   std::to_string(i) + "; echo $? >rc" + std::to_string(i) + " ) & ";
    RunShell(command + "wait", dir);
    int finished = 0;
    for (int i = 0; i < 10; ++i) {
        const std::string rc = ReadFile(dir / ("rc" + std::to_string(i)));
        const std::string err = ReadFile(dir / ("err" + std::to_string(i)));
        if (rc == "0\n") {
            ++finished;
            continue;
        }
        EXPECT_EQ(rc, "1\n") << err;
        EXPECT_NE(err.find("is in use by another game"), std::string::npos) << err;
    }
    // Every race that ran counts; the games turned away said so.
    EXPECT_GE(finished, 1);
    EXPECT_EQ(Passed(dir), std::to_string(finished) + "\n");
}

}  // namespace
