// The fixed step of the real game scene (every object's step, the dog, physics and its contact
// notices), with the five-level window around each checkpoint of the strip and the dog moving
// right under scripted swipes. One benchmark iteration is one frame; its manual time is the fixed
// step inside it, so the Time column is the mean step and the counters give the median, the 99th
// percentile and the worst.
//
// Only windows whose checkpoint level has a file are run (without it there is no dog). The
// stress window (bench/fixtures/levels, five wide levels full of moving hazards) is always run;
// walking right it also streams three more levels in, so its stream_* counters are the steps and
// frames (frame work as in frame_bench, without the GPU) taken while a level is read or built.
//
//   fixed_step_bench                       every window, then a summary naming the busiest
//   fixed_step_bench --benchmark_filter=stress
#include "bench/BenchGame.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace twbench;

constexpr int kWindowFrames = 3000; // 50 s of play
constexpr int kStressFrames = 8000; // long enough to walk into the third streamed level

struct Result {
    std::string name;
    double median = 0, p99 = 0, max = 0;
    double streamStepMax = 0, streamFrameMax = 0;
    std::size_t objects = 0;
};
std::vector<Result> gResults;

std::string windowLabel(int checkpoint, bool stress) {
    const std::vector<fs::path> dirs = dataDirs(stress);
    std::string label;
    int present = 0;
    const std::vector<int> w = windowOf(checkpoint);
    for (int i : w)
        present += levelFileExists(dirs, tw::LEVEL_LIST[i].name);
    label = "levels " + std::to_string(w.front()) + "-" + std::to_string(w.back()) + ", " +
            std::to_string(present) + " of " + std::to_string(w.size()) + " files";
    return label;
}

void BM_FixedStep(benchmark::State& state, int checkpoint, bool stress, std::string name) {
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
    // The scene's first step runs every component's start(); it is reported on its own.
    const double firstStep = driver.frame().stepUs;
    const std::size_t objects = session.engine->world().objectCount();
    std::vector<double> steps, streamSteps, streamFrames, reloadSteps;
    steps.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const FrameSample f = driver.frame();
        const double us = f.stepUs < 0 ? 0 : f.stepUs;
        state.SetIterationTime(us * 1e-6);
        if (f.stepUs < 0) continue;
        steps.push_back(us);
        if (f.reloaded) reloadSteps.push_back(us);
        if (f.streaming) {
            streamSteps.push_back(us);
            streamFrames.push_back(f.frameUs);
        }
    }
    Result r{name,         percentile(steps, 0.5), percentile(steps, 0.99),
             maxOf(steps), maxOf(streamSteps),     maxOf(streamFrames),
             objects};
    state.counters["median_us"] = r.median;
    state.counters["p99_us"] = r.p99;
    state.counters["max_us"] = r.max;
    state.counters["first_step_us"] = firstStep;
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["reloads"] = driver.reloads;
    if (!reloadSteps.empty()) state.counters["reload_step_max_us"] = maxOf(reloadSteps);
    state.counters["furthest_level"] = driver.furthestLevel;
    if (!streamSteps.empty()) {
        state.counters["stream_frames"] = static_cast<double>(streamSteps.size());
        state.counters["stream_step_max_us"] = r.streamStepMax;
        state.counters["stream_frame_max_us"] = r.streamFrameMax;
    }
    state.SetLabel(windowLabel(checkpoint, stress));
    gResults.push_back(r);
}

void registerAll() {
    const std::vector<fs::path> real = dataDirs(false);
    for (int cp : checkpointLevels()) {
        if (!levelFileExists(real, tw::LEVEL_LIST[cp].name)) continue;
        const std::string name = "window_cp" + std::to_string(cp);
        benchmark::RegisterBenchmark(("BM_FixedStep/" + name).c_str(),
                                     [cp, name](benchmark::State& s) { BM_FixedStep(s, cp, false, name); })
            ->Iterations(kWindowFrames)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    const std::string stress = "stress_cp" + std::to_string(STRESS_CHECKPOINT);
    benchmark::RegisterBenchmark(
        ("BM_FixedStep/" + stress).c_str(),
        [stress](benchmark::State& s) { BM_FixedStep(s, STRESS_CHECKPOINT, true, stress); })
        ->Iterations(kStressFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

void printSummary() {
    const Result* busiest = nullptr;
    const Result* stress = nullptr;
    for (const Result& r : gResults) {
        if (r.name.rfind("stress", 0) == 0)
            stress = &r;
        else if (!busiest || r.median > busiest->median)
            busiest = &r;
    }
    std::printf("\nfixed step, target: median <= 20 us, 99th percentile <= 100 us, none over 2000 us while a "
                "level streams in\n");
    auto line = [](const char* what, const Result& r) {
        std::printf("%-28s %-16s median %8.1f us  p99 %8.1f us  max %8.1f us  objects %zu\n", what,
                    r.name.c_str(), r.median, r.p99, r.max, r.objects);
    };
    if (busiest) line("busiest window of the strip:", *busiest);
    if (stress) {
        line("stress window:", *stress);
        std::printf("%-28s %-16s worst step %8.1f us  worst frame %8.1f us\n",
                    "while a level streams in:", stress->name.c_str(), stress->streamStepMax,
                    stress->streamFrameMax);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
