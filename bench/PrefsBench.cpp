// What a save costs the frame that asks for it, and how long until that state is on disk.
// Set TUMBLEWAG_BENCH_DIR to measure on another disk than the temporary folder.

#include "engine/prefs/PrefsStore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BenchStore {
public:
    explicit BenchStore(int keys) {
        const char* base = std::getenv("TUMBLEWAG_BENCH_DIR");
        dir_ = fs::path(base ? base : fs::temp_directory_path().string()) /
               ("tw-prefs-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        eng::PrefsStore::setLogger([](const std::string&) {});
        store_.emplace(dir_ / "prefs.dat");
        for (int i = 0; i < keys; ++i)
            store_->setInt("gem " + std::to_string(i), i);
        store_->save();
        store_->flush();
    }
    ~BenchStore() {
        store_.reset();
        eng::PrefsStore::setLogger({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    eng::PrefsStore& operator*() { return *store_; }
    eng::PrefsStore* operator->() { return &*store_; }

private:
    fs::path dir_;
    std::optional<eng::PrefsStore> store_;
};

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void report(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["max_us"] = us.back();
}

// The caller's side: a gem pick-up sets a key and saves, while the writer is as busy as it gets.
void BM_SaveCallLatency(benchmark::State& state) {
    BenchStore store(static_cast<int>(state.range(0)));
    std::vector<double> us;
    int n = 0;
    for (auto _ : state) {
        store->setInt("gem 1", ++n);
        const auto t0 = Clock::now();
        store->save();
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        us.push_back(micros(t1 - t0));
    }
    store->flush();
    if (store->lastSaveFailed()) state.SkipWithError("a save failed");
    report(state, us);
}
BENCHMARK(BM_SaveCallLatency)->Arg(100)->Arg(700)->Arg(5000)->UseManualTime();

// From save() until the state is durable, with the writer idle beforehand.
void BM_TimeToDisk(benchmark::State& state) {
    BenchStore store(static_cast<int>(state.range(0)));
    std::vector<double> us;
    int n = 0;
    for (auto _ : state) {
        store->setInt("gem 1", ++n);
        const auto t0 = Clock::now();
        store->save();
        store->flush();
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        us.push_back(micros(t1 - t0));
    }
    if (store->lastSaveFailed()) state.SkipWithError("a save failed");
    report(state, us);
}
BENCHMARK(BM_TimeToDisk)->Arg(100)->Arg(700)->Arg(5000)->UseManualTime();

// The slowest case for one change: it is queued just after another save started, so it waits for
// that one to finish before its own write begins.
void BM_TimeToDiskBehindAnotherSave(benchmark::State& state) {
    BenchStore store(static_cast<int>(state.range(0)));
    std::vector<double> us;
    int n = 0;
    for (auto _ : state) {
        store->setInt("gem 1", ++n);
        store->save();
        store->setInt("gem 2", n);
        const auto t0 = Clock::now();
        store->save();
        store->flush();
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        us.push_back(micros(t1 - t0));
    }
    if (store->lastSaveFailed()) state.SkipWithError("a save failed");
    report(state, us);
}
BENCHMARK(BM_TimeToDiskBehindAnotherSave)->Arg(700)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
