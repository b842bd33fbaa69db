// Reading a level file and building it, at once (the start-up window) and incrementally (a level
// streamed in while the dog plays: 4 tiles per fixed step, then one step of linking). Run on every
// level file in assets/levels and on one stress level from bench/fixtures/levels.
//
//   BM_ReadLevelFile/<name>    the file from disk (page cache) and LevelReader::read
//   BM_ParseLevel/<name>       LevelReader::read alone, on text already in memory
//   BM_BuildAtOnce/<name>      GameController::createLevelXml(allAtOnce) inside a scene batch, as
//                              the controller's start-up builds its window: read, every tile, link
//   BM_BuildIncremental/<name> one iteration builds the whole level slice by slice, as the level's
//                              fixed step does; the counters give the slices (and so the per-step
//                              cost of streaming) and the linking step
#include "bench/BenchGame.h"
#include "game/level/LevelReader.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace twbench;

// A level index away from the session's window: the benchmark builds its file under this index.
constexpr int kScratchIndex = 80;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void BM_ReadLevelFile(benchmark::State& state, fs::path file) {
    std::size_t tiles = 0;
    for (auto _ : state) {
        tw::LevelFileContents c = tw::LevelReader::read(readFile(file));
        tiles = c.tiles.size();
        benchmark::DoNotOptimize(c);
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}

void BM_ParseLevel(benchmark::State& state, fs::path file) {
    const std::string text = readFile(file);
    for (auto _ : state) {
        tw::LevelFileContents c = tw::LevelReader::read(text);
        benchmark::DoNotOptimize(c);
    }
}

// A running game scene whose controller builds `name` under the scratch index.
struct Builder {
    explicit Builder(const std::string& name, bool stress)
        : session(options(stress)) {
        gc = session.controller();
        savedName = gc->levelParameters[kScratchIndex].name;
        gc->levelParameters[kScratchIndex].name = name;
    }
    ~Builder() { gc->levelParameters[kScratchIndex].name = savedName; }
    static SessionOptions options(bool stress) {
        SessionOptions o;
        o.checkpoint = stress ? STRESS_CHECKPOINT : 0;
        o.stress = stress;
        return o;
    }
    void discard(eng::Object* level) {
        if (level) level->destroy();
        tw::GameController::levels[kScratchIndex] = nullptr;
        session.engine->world().flushDestroyed();
    }
    GameSession session;
    tw::GameController* gc = nullptr;
    std::string savedName;
};

void BM_BuildAtOnce(benchmark::State& state, std::string name, bool stress) {
    Builder b(name, stress);
    eng::World& world = b.session.engine->world();
    std::size_t objects = 0;
    for (auto _ : state) {
        const std::size_t before = world.objectCount();
        eng::Object* level = nullptr;
        {
            eng::World::Batch batch(world);
            level = b.gc->createLevelXml(kScratchIndex, 10000, true);
        }
        state.PauseTiming();
        objects = world.objectCount() - before;
        b.discard(level);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.SetLabel(stress ? "stress" : "assets");
}

void BM_BuildIncremental(benchmark::State& state, std::string name, bool stress) {
    Builder b(name, stress);
    std::vector<double> slices, links, reads;
    std::size_t tiles = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        eng::Object* obj = b.gc->createLevelXml(kScratchIndex, 10000, false);
        reads.push_back(micros(Clock::now() - t0));
        tw::Level* level = obj->getComponent<tw::Level>();
        tiles = level->tiles.size();
        bool done = false;
        while (!done) {
            const Clock::time_point s0 = Clock::now();
            done = b.gc->createLayerXml(obj, level->tiles, level->levelSize, 0, level->index,
                                        level->objStartIndex, 4);
            slices.push_back(micros(Clock::now() - s0));
        }
        const Clock::time_point l0 = Clock::now();
        level->connectStuff();
        level->building = false;
        links.push_back(micros(Clock::now() - l0));
        state.PauseTiming();
        b.discard(obj);
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["steps"] = static_cast<double>(tiles / 4 + 2);
    state.counters["read_us"] = percentile(reads, 0.5);
    state.counters["slice_median_us"] = percentile(slices, 0.5);
    state.counters["slice_p99_us"] = percentile(slices, 0.99);
    state.counters["slice_max_us"] = maxOf(slices);
    state.counters["per_tile_us"] = percentile(slices, 0.5) / 4;
    state.counters["link_us"] = percentile(links, 0.5);
    state.SetLabel(stress ? "stress" : "assets");
}

void registerAll() {
    struct File {
        fs::path path;
        bool stress;
    };
    std::vector<File> files;
    for (const auto& e : fs::directory_iterator(fs::path(TW_BENCH_ASSETS_DIR) / "levels"))
        if (e.path().extension() == ".xml") files.push_back({e.path(), false});
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.path < b.path; });
    const fs::path stress = fs::path(TW_BENCH_FIXTURES_DIR) / "levels" /
                            (std::string(tw::LEVEL_LIST[STRESS_CHECKPOINT].name) + ".xml");
    files.push_back({stress, true});
    for (const File& f : files) {
        const std::string name = f.path.stem().string();
        const std::string tag = (f.stress ? "stress_" : "") + name;
        benchmark::RegisterBenchmark(("BM_ReadLevelFile/" + tag).c_str(), BM_ReadLevelFile, f.path)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_ParseLevel/" + tag).c_str(), BM_ParseLevel, f.path)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_BuildAtOnce/" + tag).c_str(), BM_BuildAtOnce, name, f.stress)
            ->Unit(benchmark::kMicrosecond);
        // A fixed number of builds keeps the slowest slice a figure of the build rather than of
        // the machine's rarest hiccup over a million slices.
        benchmark::RegisterBenchmark(("BM_BuildIncremental/" + tag).c_str(), BM_BuildIncremental, name,
                                     f.stress)
            ->Iterations(50)
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
