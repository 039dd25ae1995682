// Preference store and record figures: an int set+get on the SQLite file
// store (WAL, each set its own transaction), a stored reactive value's write,
// a set with a flush, a record's encode+decode (MS-NRBF + Base64) and a
// record saved and loaded as the game does it (with its flush).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/PrefsSaver.h"
#include "game/persistence/ReactivePrefsValue.h"
#include "game/persistence/StoredRecords.h"

namespace {

// A store file in a fresh temporary folder, opened for the benchmark's run.
class FileStore {
public:
    FileStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "trundle-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        engine::Prefs::OpenFile(dir_ / "prefs.db");
    }
    ~FileStore() {
        engine::Prefs::UseInMemory();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

// The benchmark's own time is the mean, which carries SQLite's automatic
// checkpoint (every 1000 pages, with a sync) spread over the writes; the
// counters give the median and 99th percentile of single operations.
class Samples {
public:
    template <typename F>
    void Time(F&& op) {
        const auto start = std::chrono::steady_clock::now();
        op();
        us_.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    void Report(benchmark::State& state) {
        if (us_.empty()) return;
        std::sort(us_.begin(), us_.end());
        state.counters["median_us"] = us_[us_.size() / 2];
        state.counters["p99_us"] = us_[us_.size() * 99 / 100];
    }

private:
    std::vector<double> us_;
};

void BM_FileStoreSetGetInt(benchmark::State& state) {
    FileStore store;
    Samples samples;
    std::int32_t i = 0;
    for (auto _ : state) {
        samples.Time([&] {
            engine::Prefs::SetInt("SavedCoins", ++i);
            benchmark::DoNotOptimize(engine::Prefs::GetInt("SavedCoins"));
        });
    }
    samples.Report(state);
}
BENCHMARK(BM_FileStoreSetGetInt)->Unit(benchmark::kMicrosecond);

void BM_StoredValueWrite(benchmark::State& state) {
    FileStore store;
    QuorviLab::Reactive::ReactivePrefs::ReactivePrefsInt coins(0, "SavedCoins");
    Samples samples;
    int i = 0;
    for (auto _ : state) samples.Time([&] { coins.SetValue(++i); });
    samples.Report(state);
}
BENCHMARK(BM_StoredValueWrite)->Unit(benchmark::kMicrosecond);

void BM_FileStoreSetAndFlush(benchmark::State& state) {
    FileStore store;
    std::int32_t i = 0;
    for (auto _ : state) {
        engine::Prefs::SetInt("SavedCoins", ++i);
        engine::Prefs::Flush();
    }
}
BENCHMARK(BM_FileStoreSetAndFlush)->Unit(benchmark::kMicrosecond);

void BM_RecordEncodeDecode(benchmark::State& state) {
    using Quorvi::SDK::Systems::DataSerializer;
    using Quorvi::Trundle::UI::Screens::GiftData;
    GiftData gift{3, 0.4f, false};
    for (auto _ : state) {
        const std::string text = DataSerializer::Serialize(gift);
        gift = DataSerializer::Deserialize<GiftData>(text);
        benchmark::DoNotOptimize(gift);
    }
}
BENCHMARK(BM_RecordEncodeDecode)->Unit(benchmark::kMicrosecond);

// A record saved the way the game saves one: encoded, stored, flushed.
void BM_RecordSaveAndLoad(benchmark::State& state) {
    using Quorvi::SDK::Systems::PrefsSaver;
    using UI::ShopTool::Main::Additional::ItemState;
    FileStore store;
    bool selected = false;
    for (auto _ : state) {
        selected = !selected;  // a changed value, so every save really writes
        PrefsSaver::Serialize(selected ? ItemState::Selected : ItemState::Unlocked, "3");
        benchmark::DoNotOptimize(PrefsSaver::Deserialize<ItemState>("3"));
    }
}
BENCHMARK(BM_RecordSaveAndLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
