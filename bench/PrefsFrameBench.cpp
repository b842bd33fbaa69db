// That the frame loop never waits for a preferences save. prefs_bench measures a save itself (the
// call's cost and the time until it is on disk); this shows what a frame pays for one.
//
//   BM_GameFrame/saves:0|1     frames of the real game scene (dog moving, checkpoint 0), with and
//                              without a key written and saved in every frame, as a gem pick-up
//                              does; the frame figures match while every save goes to disk
//   BM_SaveWhileDiskStalls     save() calls on a store whose disk takes 30 ms for every fsync:
//                              each call returns in microseconds although every write behind it
//                              takes tens of milliseconds (to_disk_ms)
#include "bench/BenchGame.h"
#include "engine/prefs/FileOps.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace twbench;

constexpr int kFrames = 3000;

void BM_GameFrame(benchmark::State& state) {
    const bool saving = state.range(0) != 0;
    SessionOptions o;
    o.checkpoint = 0;
    GameSession session(o);
    eng::PrefsStore& prefs = session.engine->prefs();
    WindowDriver driver(session);
    driver.frame();
    std::vector<double> frames, saves;
    int n = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        if (saving) {
            prefs.setInt("bench gem", ++n);
            prefs.save();
            saves.push_back(micros(Clock::now() - t0));
        }
        const FrameSample f = driver.frame();
        const double us = micros(Clock::now() - t0);
        state.SetIterationTime(us * 1e-6);
        if (!f.reloaded) frames.push_back(us);
    }
    const Clock::time_point f0 = Clock::now();
    prefs.flush();
    state.counters["flush_at_end_us"] = micros(Clock::now() - f0);
    if (prefs.lastSaveFailed()) state.SkipWithError("a save failed");
    state.counters["frame_median_us"] = percentile(frames, 0.5);
    state.counters["frame_p99_us"] = percentile(frames, 0.99);
    state.counters["frame_max_us"] = maxOf(frames);
    if (saving) {
        state.counters["save_call_median_us"] = percentile(saves, 0.5);
        state.counters["save_call_max_us"] = maxOf(saves);
    }
}
BENCHMARK(BM_GameFrame)
    ->ArgName("saves")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A disk that takes its time: every fsync (file and folder) blocks for 30 ms.
class StallingDisk : public eng::FileOps {
public:
    int fsync(int fd) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return eng::FileOps::fsync(fd);
    }
    int fsyncDirectory(const std::filesystem::path& dir) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return eng::FileOps::fsyncDirectory(dir);
    }
};

void BM_SaveWhileDiskStalls(benchmark::State& state) {
    const fs::path dir = scratchDir("stall");
    eng::PrefsStore::setLogger([](const std::string&) {});
    std::vector<double> calls;
    double toDiskMs = 0;
    {
        eng::PrefsStore store(dir / "prefs.dat", std::make_shared<StallingDisk>());
        for (int i = 0; i < 700; ++i)
            store.setInt("L" + std::to_string(i) + "X1Y2", 1); // a full game's keys
        store.save();
        store.flush();
        int n = 0;
        for (auto _ : state) {
            store.setInt("total gems", ++n);
            const Clock::time_point t0 = Clock::now();
            store.save();
            const double us = micros(Clock::now() - t0);
            state.SetIterationTime(us * 1e-6);
            calls.push_back(us);
            // A frame's worth of time between pick-ups, far shorter than one write.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const Clock::time_point f0 = Clock::now();
        store.save();
        store.flush();
        toDiskMs = std::chrono::duration<double, std::milli>(Clock::now() - f0).count();
        if (store.lastSaveFailed()) state.SkipWithError("a save failed");
    }
    eng::PrefsStore::setLogger({});
    std::error_code ec;
    fs::remove_all(dir, ec);
    state.counters["call_median_us"] = percentile(calls, 0.5);
    state.counters["call_max_us"] = maxOf(calls);
    state.counters["to_disk_ms"] = toDiskMs;
}
BENCHMARK(BM_SaveWhileDiskStalls)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
