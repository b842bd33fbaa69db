// Start-up and memory, measured on processes this program launches (one per iteration).
//
//   BM_FirstFrame/headless|window   process start to the end of the first game frame:
//                                   first_frame_probe (the app's own start-up sequence) stamps the
//                                   monotonic clock after its first frame; the launcher read it
//                                   just before posix_spawn
//   BM_AppRunOneFrame/headless|window
//                                   the real app with --frames 1, launch to exit (start-up, one
//                                   frame and shutdown): an upper bound of the above for the app
//   BM_PlaySessionMemory/headless|window
//                                   the app replaying a recorded play session (a new player from
//                                   the first scene on, 6000 frames in lockstep, dying and
//                                   restarting on the way); peak_rss_mb is the child's maximum
//                                   resident set, as /usr/bin/time -v reports it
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

constexpr int kSessionFrames = 6000;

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

#ifdef TW_BENCH_PROBE
void BM_FirstFrame(benchmark::State& state) {
    if (!needDisplay(state)) return;
    std::vector<double> ms;
    for (auto _ : state) {
        const fs::path prefs = scratchDir("first-frame");
        std::vector<std::string> args = appArgs(TW_BENCH_PROBE, state, prefs);
        args.insert(args.end(), {"--frames", "1"});
        const Child c = run(args);
        fs::remove_all(prefs);
        long long stamp = 0;
        if (std::sscanf(c.out.c_str(), "first-frame-ns %lld", &stamp) != 1 || c.status != 0) {
            state.SkipWithError("the probe did not report its first frame");
            return;
        }
        const double t = static_cast<double>(stamp - c.startNs) * 1e-9;
        state.SetIterationTime(t);
        ms.push_back(t * 1e3);
    }
    report(state, ms);
}
BENCHMARK(BM_FirstFrame)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#endif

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
    ->Iterations(3)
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
