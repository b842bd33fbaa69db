// Cost of one fixed step of physics on a level-sized scene: 3000 static tiles that never move,
// 50 kinematic boxes moved by game code every step, 5 dynamic circles bouncing in a room, and
// 20 probe queries per step (the dog's and the spinners' circle probes).
//
// Object has no change callback, so finding moved shapes means reading versions. The policy
// measured here: one full sync per step over a packed (object, version) list, and before each
// query only the shapes that have a Rigidbody or moved lately. Compare with a full sync before
// every query (BM_StepSyncAnd20QueriesFullSyncEach) and the bare cost of one full sync.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

struct Level {
    eng::World world;
    eng::Physics physics{world};
    std::vector<eng::Object*> movers;
    std::uint32_t mask = 0;
    int step = 0;

    Level() {
        world.setPhysics(&physics);
        mask = physics.mask({"Default", "Ground"});
        eng::Object* root = world.createObject("level");
        eng::World::Batch batch(world);
        // 100 x 31 tiles with a hollow 10 x 10 room for the bouncing circles: 3000 tiles.
        for (int r = 0; r < 31; ++r)
            for (int c = 0; c < 100; ++c) {
                if (r >= 10 && r < 20 && c >= 10 && c < 20) continue;
                eng::Object* t = world.createObject("tile", root);
                t->setLocalPosition({20.0f * c, -20.0f * r, 0});
                t->layer = physics.layer("Ground");
                eng::Collider::box(*t, {20, 20});
            }
        for (int i = 0; i < 50; ++i) {
            eng::Object* k = world.createObject("platform", root);
            k->setLocalPosition({40.0f * i, 40, 0});
            k->addComponent<eng::Rigidbody>(eng::BodyType::Kinematic);
            eng::Collider::box(*k, {20, 10});
            movers.push_back(k);
        }
        const eng::Vec2 v[] = {{50, -50}, {-50, 50}, {50, 50}, {-50, -50}, {35, -61}};
        for (int i = 0; i < 5; ++i) {
            eng::Object* b = world.createObject("hand", root);
            b->setLocalPosition({230.0f + 30 * i, -230.0f - 20 * i, 0});
            auto& rb = b->addComponent<eng::Rigidbody>(eng::BodyType::Dynamic);
            eng::Collider::circle(*b, 6);
            rb.setVelocity(v[i]);
        }
    }

    void moveMovers() {
        float s = std::sin(step * 0.05f) * 30.0f;
        for (std::size_t i = 0; i < movers.size(); ++i) movers[i]->setLocalPosition({40.0f * i + s, 40, 0});
    }

    template <class BeforeQuery> int queries(BeforeQuery before) {
        int hits = 0;
        for (int q = 0; q < 20; ++q) {
            before();
            eng::Vec2 c{std::fmod(step * 3.1f + q * 97.3f, 2000.0f), -std::fmod(q * 31.7f + step * 0.7f, 600.0f)};
            hits += physics.overlapCircle(c, 2, mask) != nullptr;
        }
        return hits;
    }
};

// What the game pays: full sync and step, then queries that check only recent movers.
void BM_StepSyncAnd20Queries(benchmark::State& state) {
    auto level = std::make_unique<Level>();
    level->physics.step(1.0f / 60);
    for (auto _ : state) {
        ++level->step;
        level->moveMovers();
        level->physics.step(1.0f / 60);
        benchmark::DoNotOptimize(level->queries([] {}));
    }
}
BENCHMARK(BM_StepSyncAnd20Queries)->Unit(benchmark::kMicrosecond);

// The alternative policy: a full sync of every collider before each of the 20 queries.
void BM_StepSyncAnd20QueriesFullSyncEach(benchmark::State& state) {
    auto level = std::make_unique<Level>();
    level->physics.step(1.0f / 60);
    for (auto _ : state) {
        ++level->step;
        level->moveMovers();
        level->physics.step(1.0f / 60);
        benchmark::DoNotOptimize(level->queries([&] { level->physics.syncTransforms(); }));
    }
}
BENCHMARK(BM_StepSyncAnd20QueriesFullSyncEach)->Unit(benchmark::kMicrosecond);

// One full sync over all 3055 colliders with nothing moved: the price of the safety scan per step.
void BM_FullSyncNothingMoved(benchmark::State& state) {
    auto level = std::make_unique<Level>();
    level->physics.step(1.0f / 60);
    for (auto _ : state) level->physics.syncTransforms();
}
BENCHMARK(BM_FullSyncNothingMoved)->Unit(benchmark::kMicrosecond);

// 20 queries with nothing moving.
void BM_20QueriesOnly(benchmark::State& state) {
    auto level = std::make_unique<Level>();
    level->physics.step(1.0f / 60);
    for (auto _ : state) {
        ++level->step;
        benchmark::DoNotOptimize(level->queries([] {}));
    }
}
BENCHMARK(BM_20QueriesOnly)->Unit(benchmark::kMicrosecond);

// The step and sync alone: same scene, no queries.
void BM_StepSyncOnly(benchmark::State& state) {
    auto level = std::make_unique<Level>();
    level->physics.step(1.0f / 60);
    for (auto _ : state) {
        ++level->step;
        level->moveMovers();
        level->physics.step(1.0f / 60);
    }
}
BENCHMARK(BM_StepSyncOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
