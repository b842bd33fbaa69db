// What it costs to destroy objects: a scene of N roots (each with a child and two components that
// take calls) cleared at once, and one root destroyed and flushed in a world that holds N. Both
// should grow with the objects destroyed, not with the square of what the world holds.

#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

struct Busy : eng::Component {
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

void fill(eng::World& w, int roots) {
    for (int i = 0; i < roots; ++i) {
        eng::Object* r = w.createObject("root" + std::to_string(i));
        r->addComponent<Busy>();
        w.createObject("child", r)->addComponent<Busy>();
    }
}

void BM_ClearScene(benchmark::State& state) {
    const int roots = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<eng::World>();
        fill(*w, roots);
        state.ResumeTiming();
        w->clearScene();
        benchmark::DoNotOptimize(w->objectCount());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(roots);
}
BENCHMARK(BM_ClearScene)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_DestroyOneAmong(benchmark::State& state) {
    eng::World w;
    fill(w, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        eng::Object* r = w.createObject("passer");
        r->addComponent<Busy>();
        r->destroy();
        w.flushDestroyed();
    }
}
BENCHMARK(BM_DestroyOneAmong)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
