// Headless simulation speed in lockstep: fixed steps per second while replaying the longest replay
// there is. That is the longest replay file kept in the source tree (tests, assets, bench), or,
// when none is longer, a session recorded here: a new player from the app's first scene on, the
// scripted player for 20000 frames (about five and a half minutes of play), dying and restarting
// on the way.
//
//   BM_ReplayInProcess   the engine replaying it frame by frame until the replay ends
//   BM_ReplayApp         the app itself: tumblewag --headless --lockstep --replay FILE (start-up and
//                        shutdown included)
#include "bench/BenchGame.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace twbench;

constexpr int kRecordedFrames = 20000;

struct Replay {
    fs::path file;
    long frames = 0;
    long steps = 0;
    bool recorded = false;
    ~Replay() {
        std::error_code ec;
        if (recorded) fs::remove_all(file.parent_path(), ec);
    }
};

const Replay& longestReplay() {
    static Replay best;
    if (best.frames > 0) return best;
    auto kept = replaysInTree();
    if (!kept.empty()) best.file = kept.front().first, best.frames = replayFrames(best.file, &best.steps);
    if (best.frames < kRecordedFrames) {
        best.file = scratchDir("lockstep") / "session.replay";
        best.recorded = true;
        recordSession(best.file, kRecordedFrames);
        best.frames = replayFrames(best.file, &best.steps);
    }
    return best;
}

void label(benchmark::State& state, const Replay& r) {
    state.SetLabel((r.recorded ? "recorded session, " : r.file.filename().string() + ", ") +
                   std::to_string(r.frames) + " frames");
}

void BM_ReplayInProcess(benchmark::State& state) {
    const Replay& r = longestReplay();
    std::uint64_t steps = 0;
    SessionOptions o;
    o.freshSave = true;
    o.firstScene = true;
    o.replayFile = r.file;
    for (auto _ : state) {
        state.PauseTiming(); // setting up and tearing down the session is not simulation
        auto s = std::make_unique<GameSession>(o);
        state.ResumeTiming();
        while (s->engine->runFrame()) {
        }
        state.PauseTiming();
        steps += s->engine->fixedStepCount();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["steps_per_s"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    label(state, r);
}
BENCHMARK(BM_ReplayInProcess)->Iterations(3)->Unit(benchmark::kMillisecond);

#ifdef TW_BENCH_APP
void BM_ReplayApp(benchmark::State& state) {
    const Replay& r = longestReplay();
    const fs::path prefs = scratchDir("lockstep-prefs");
    const std::string cmd = std::string(TW_BENCH_APP) + " --headless --lockstep --prefs '" + prefs.string() +
                            "' --replay '" + r.file.string() + "' >/dev/null 2>&1";
    for (auto _ : state) {
        fs::remove_all(prefs);
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("the app failed");
            break;
        }
    }
    fs::remove_all(prefs);
    state.counters["steps_per_s"] = benchmark::Counter(
        static_cast<double>(r.frames) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    label(state, r);
}
BENCHMARK(BM_ReplayApp)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
