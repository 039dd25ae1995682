// Kills a writer process at random moments and checks that the store it
// leaves behind opens, passes its integrity check and holds everything the
// writer had flushed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "tests/engine/prefs/TempDir.h"

namespace {

using engine::PrefsValue;
using engine::SqlitePrefsStore;

constexpr int kSlots = 8;

// The text iteration i stores: its number and a body whose length and letter
// follow from it, so a value cut short or mixed with another shows.
std::string Text(long i) { return "v" + std::to_string(i) + ":" + std::string(static_cast<std::size_t>(i * 37 % 3000), char('a' + i % 26)); }

long IterationOf(const std::string& text) {
    const auto colon = text.find(':');
    if (text.size() < 2 || text[0] != 'v' || colon == std::string::npos) return -1;
    const long i = std::stol(text.substr(1, colon - 1));
    return Text(i) == text ? i : -1;
}

// The child: carries on from the stored counter, one iteration after another,
// reporting each iteration number on `out` once its flush has returned.
[[noreturn]] void Writer(const std::filesystem::path& path, int out) {
    engine::Log::SetStderrEnabled(false);
    SqlitePrefsStore store(path);
    const PrefsValue* c = store.Find("counter");
    for (long i = c ? c->i + 1 : 0;; ++i) {
        store.Set("counter", PrefsValue::Int(static_cast<std::int32_t>(i)));
        store.Set("s" + std::to_string(i % kSlots), PrefsValue::String(Text(i)));
        store.Set("f", PrefsValue::Float(static_cast<float>(i)));
        if (i % 3 == 0) store.Delete("odd"); else store.Set("odd", PrefsValue::Int(1));
        store.Flush();
        const std::string line = std::to_string(i) + "\n";
        if (write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
    }
}

TEST(PrefsCrash, AKilledWriterLosesNothingItFlushed) {
    prefs_test::TempDir dir;
    const auto path = dir / "prefs.db";
    std::mt19937 rng(20261222u);
    std::map<int, long> flushed;  // slot -> latest iteration reported flushed into it
    long lastFlushed = -1;

    for (int kill = 0; kill < 60; ++kill) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Writer(path, fds[1]);
        }
        close(fds[1]);
        std::string reports;
        char buf[4096];
        // Every other writer is first let through one flush, so that kills
        // land in the middle of the write loop whatever the machine's speed;
        // the others may die anywhere, start-up included.
        if (kill % 2 == 0) {
            for (ssize_t n; reports.find('\n') == std::string::npos && (n = read(fds[0], buf, sizeof buf)) > 0;)
                reports.append(buf, static_cast<std::size_t>(n));
        }
        usleep(std::uniform_int_distribution<int>(0, 10000)(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) reports.append(buf, static_cast<std::size_t>(n));
        close(fds[0]);
        for (std::size_t at = 0, nl; (nl = reports.find('\n', at)) != std::string::npos; at = nl + 1) {
            const long i = std::stol(reports.substr(at, nl - at));
            flushed[static_cast<int>(i % kSlots)] = i;
            lastFlushed = i;
        }

        SCOPED_TRACE("after kill " + std::to_string(kill) + ", last flushed iteration " + std::to_string(lastFlushed));
        std::string error;
        ASSERT_TRUE(SqlitePrefsStore::CheckIntegrity(path, error) || lastFlushed < 0) << error;
        std::vector<std::pair<std::string, PrefsValue>> rows;
        if (!SqlitePrefsStore::ReadFile(path, rows, error)) {
            ASSERT_LT(lastFlushed, 0) << error;  // only a writer killed before its first flush may leave no table
            continue;
        }
        std::map<std::string, PrefsValue> stored(rows.begin(), rows.end());
        const long counter = stored.count("counter") ? stored["counter"].i : -1;
        ASSERT_GE(counter, lastFlushed);
        for (const auto& [slot, iteration] : flushed) {
            const auto it = stored.find("s" + std::to_string(slot));
            ASSERT_NE(it, stored.end()) << "slot " << slot;
            const long got = IterationOf(it->second.s);
            ASSERT_GE(got, iteration) << "slot " << slot << " holds a value older than its flushed one, or a torn one";
            ASSERT_LE(got, counter) << "slot " << slot;
        }
    }
    EXPECT_GE(lastFlushed, 29);  // each of the 30 waited-for writers flushed at least once
}

}  // namespace
