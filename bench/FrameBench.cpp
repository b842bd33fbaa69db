// The frame's work without the GPU at 1920x1080: input, the fixed step, every update, destroys and
// scene changes (Engine::runFrame headless), then sorting and building the draw list
// (Engine::buildDrawList, what a window frame does before handing the list to the renderer).
// One iteration is one frame of the dog moving right under scripted swipes; the manual time is
// the whole frame. Runs the stress window and the busiest window of the strip (the one with the
// most sprites at start), whose levels exist.
//
//   frame_bench
#include "bench/BenchGame.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace twbench;

constexpr int kFrames = 4000;

void BM_Frame(benchmark::State& state, int checkpoint, bool stress) {
    SessionOptions o;
    o.checkpoint = checkpoint;
    o.stress = stress;
    o.width = 1920;
    o.height = 1080;
    GameSession session(o);
    if (!session.dog()) {
        state.SkipWithError("no dog: the checkpoint level has no file");
        return;
    }
    WindowDriver driver(session);
    driver.frame(); // the scene's first frame runs every start(); not a frame of play
    std::vector<double> frames, draws, updates, streamFrames;
    std::size_t drawn = 0;
    for (auto _ : state) {
        const FrameSample f = driver.frame();
        state.SetIterationTime(f.frameUs * 1e-6);
        if (f.reloaded) continue; // a death's scene load is not a frame of play
        frames.push_back(f.frameUs);
        draws.push_back(f.drawUs);
        updates.push_back(f.frameUs - f.drawUs - std::max(0.0, f.stepUs));
        if (f.streaming) streamFrames.push_back(f.frameUs);
        drawn = std::max(drawn, session.engine->drawList().items.size());
    }
    state.counters["median_us"] = percentile(frames, 0.5);
    state.counters["p99_us"] = percentile(frames, 0.99);
    state.counters["max_us"] = maxOf(frames);
    state.counters["drawlist_median_us"] = percentile(draws, 0.5);
    state.counters["drawlist_max_us"] = maxOf(draws);
    state.counters["rest_median_us"] = percentile(updates, 0.5); // input, updates, destroys
    state.counters["sprites"] = static_cast<double>(session.engine->renderers().size());
    state.counters["drawn_max"] = static_cast<double>(drawn);
    state.counters["reloads"] = driver.reloads;
    if (!streamFrames.empty()) state.counters["stream_frame_max_us"] = maxOf(streamFrames);
    state.SetLabel(stress ? "stress window, levels 33-37"
                          : "levels " + std::to_string(windowOf(checkpoint).front()) + "-" +
                                std::to_string(windowOf(checkpoint).back()));
}

// The checkpoint window with the most sprites once built.
int busiestWindow() {
    const std::vector<fs::path> real = dataDirs(false);
    int best = -1;
    std::size_t bestSprites = 0;
    for (int cp : checkpointLevels()) {
        if (!levelFileExists(real, tw::LEVEL_LIST[cp].name)) continue;
        SessionOptions o;
        o.checkpoint = cp;
        GameSession s(o);
        const std::size_t n = s.engine->renderers().size();
        if (best < 0 || n > bestSprites) best = cp, bestSprites = n;
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("BM_Frame/stress_cp35",
                                 [](benchmark::State& s) { BM_Frame(s, STRESS_CHECKPOINT, true); })
        ->Iterations(kFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    if (const int cp = busiestWindow(); cp >= 0)
        benchmark::RegisterBenchmark(("BM_Frame/window_cp" + std::to_string(cp)).c_str(),
                                     [cp](benchmark::State& s) { BM_Frame(s, cp, false); })
            ->Iterations(kFrames)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nframe work without the GPU, target: at most 1000 us (median_us, p99_us, max_us above)\n");
    return 0;
}
