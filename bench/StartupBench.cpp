// Start-up and memory, measured on processes this program launches (one per iteration).
//
//   BM_FirstFrame/window:0|1        process start to the end of the first frame of the first
//                                   scene. The launched process writes the monotonic clock to
//                                   stdout ("first-frame-ns N") once that frame is done; the
//                                   launcher read the same clock just before posix_spawn. The app
//                                   itself is used when it writes that line with
//                                   TUMBLEWAG_FIRST_FRAME_STAMP=1 set, else first_frame_probe (the
//                                   app's start-up sequence, step for step); the label says which
//   BM_AppRunOneFrame/window:0|1    the real app with --frames 1, launch to exit (start-up, one
//                                   frame and shutdown): an upper bound of the above for the app
//   BM_PlaySessionMemory/window:0|1 the app replaying a recorded play session (a new player from
//                                   the first scene on: intro, title, game, dying and starting
//                                   again; 3000 frames in lockstep); peak_rss_mb is the child's
//                                   maximum resident set, as /usr/bin/time -v reports it
//
// The window cases need a display: run this under xvfb-run (tools/bench/run-all does).
// startup_bench --record-session FILE FRAMES only records such a session.
#include "bench/BenchGame.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace twbench;

constexpr int kSessionFrames = 3000;

long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Child {
    long long startNs = 0, endNs = 0;
    std::string out;
    int status = -1;
    long maxRssKb = 0;
};

// Runs argv to its end with stdout captured.
Child run(const std::vector<std::string>& args) {
    Child c;
    int fds[2];
    if (pipe(fds) != 0) return c;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    c.startNs = monotonicNs();
    const int err = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (err != 0) {
        close(fds[0]);
        return c;
    }
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        c.out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    rusage ru{};
    wait4(pid, &c.status, 0, &ru);
    c.endNs = monotonicNs();
    c.maxRssKb = ru.ru_maxrss;
    return c;
}

bool windowed(benchmark::State& state) {
    return state.range(0) != 0;
}

bool needDisplay(benchmark::State& state) {
    if (windowed(state) && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY: run under xvfb-run -a");
        return false;
    }
    return true;
}

std::vector<std::string> appArgs(const char* exe, benchmark::State& state, const fs::path& prefs) {
    std::vector<std::string> a{exe, "--prefs", prefs.string()};
    if (!windowed(state)) a.push_back("--headless");
    return a;
}

void report(benchmark::State& state, const std::vector<double>& ms) {
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["max_ms"] = maxOf(ms);
}

// The first-frame stamp of one launch, or -1 when the process wrote none.
double firstFrameSeconds(const char* exe, benchmark::State& state) {
    const fs::path prefs = scratchDir("first-frame");
    std::vector<std::string> args = appArgs(exe, state, prefs);
    args.insert(args.end(), {"--frames", "1"});
    const Child c = run(args);
    fs::remove_all(prefs);
    long long stamp = 0;
    if (c.status != 0 || std::sscanf(c.out.c_str(), "first-frame-ns %lld", &stamp) != 1) return -1;
    return static_cast<double>(stamp - c.startNs) * 1e-9;
}

void BM_FirstFrame(benchmark::State& state) {
    if (!needDisplay(state)) return;
    const char* exe = nullptr;
    setenv("TUMBLEWAG_FIRST_FRAME_STAMP", "1", 1);
#ifdef TW_BENCH_APP
    if (firstFrameSeconds(TW_BENCH_APP, state) >= 0) exe = TW_BENCH_APP;
#endif
#ifdef TW_BENCH_PROBE
    if (!exe) exe = TW_BENCH_PROBE;
#endif
    if (!exe) {
        state.SkipWithError("neither the app nor first_frame_probe was built");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const double t = firstFrameSeconds(exe, state);
        if (t < 0) {
            state.SkipWithError("no first-frame stamp");
            break;
        }
        state.SetIterationTime(t);
        ms.push_back(t * 1e3);
    }
    unsetenv("TUMBLEWAG_FIRST_FRAME_STAMP");
    report(state, ms);
    state.SetLabel(fs::path(exe).filename().string());
}
BENCHMARK(BM_FirstFrame)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#ifdef TW_BENCH_APP
void BM_AppRunOneFrame(benchmark::State& state) {
    if (!needDisplay(state)) return;
    std::vector<double> ms;
    for (auto _ : state) {
        const fs::path prefs = scratchDir("one-frame");
        std::vector<std::string> args = appArgs(TW_BENCH_APP, state, prefs);
        args.insert(args.end(), {"--frames", "1"});
        const Child c = run(args);
        fs::remove_all(prefs);
        if (c.status != 0) {
            state.SkipWithError("the app failed");
            return;
        }
        const double t = static_cast<double>(c.endNs - c.startNs) * 1e-9;
        state.SetIterationTime(t);
        ms.push_back(t * 1e3);
    }
    report(state, ms);
}
BENCHMARK(BM_AppRunOneFrame)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PlaySessionMemory(benchmark::State& state) {
    if (!needDisplay(state)) return;
    const fs::path dir = scratchDir("session");
    const fs::path replay = dir / "session.replay";
    recordSession(replay, kSessionFrames);
    long rss = 0;
    double seconds = 0;
    for (auto _ : state) {
        const fs::path prefs = dir / "prefs";
        fs::remove_all(prefs);
        std::vector<std::string> args = appArgs(TW_BENCH_APP, state, prefs);
        args.insert(args.end(), {"--lockstep", "--replay", replay.string()});
        const Child c = run(args);
        if (c.status != 0) {
            state.SkipWithError("the app failed");
            break;
        }
        seconds = static_cast<double>(c.endNs - c.startNs) * 1e-9;
        state.SetIterationTime(seconds);
        rss = std::max(rss, c.maxRssKb);
    }
    fs::remove_all(dir);
    state.counters["peak_rss_mb"] = static_cast<double>(rss) / 1024.0;
    state.counters["frames"] = kSessionFrames;
}
BENCHMARK(BM_PlaySessionMemory)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#endif

} // namespace

// startup_bench --record-session FILE FRAMES writes the play session the memory figures replay
// (tools/bench/session-memory uses it) and exits.
int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--record-session") {
        recordSession(argv[2], std::atoi(argv[3]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
