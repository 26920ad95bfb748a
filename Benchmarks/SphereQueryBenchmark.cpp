// A sphere query over a level of 10,000 entities that finds about 20 of them: through the
// level's spatial tree, and as a linear scan over the same entities.
#include "Engine/Entities/Entity.h"
#include "Engine/Level/Level.h"
#include "Engine/World/Region.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using namespace GAME;

// Spread over the square of 1,000 by 1,000 units that kHalfSize gives, this many entities come to
// one per 100 square units, the density the radius below is worked out from.
constexpr int kEntities = 10000;
constexpr float kHalfSize = 500.0f;
// With one entity per 100 square units, a radius of 24.5 around 0.5-unit boxes meets about 20.
constexpr float kRadius = 24.5f;

struct SphereData {
    std::unique_ptr<Region> region;
    std::vector<std::unique_ptr<Entity>> entities;
    std::vector<Vec3> centres;

    SphereData() {
        region = std::make_unique<Region>(AABB{{0, 0, 0}, {kHalfSize, 20, kHalfSize}});
        // The fixed seed repeats the same layout on every run, so timings and hit counts can be
        // compared between runs. The braced Vec3 below takes its draws from left to right, which
        // keeps their order fixed too.
        std::mt19937 rng(99);
        std::uniform_real_distribution<float> xz(-kHalfSize, kHalfSize);
        std::uniform_real_distribution<float> y(-1.0f, 1.0f);
        Level* level = region->PeekLevel();
        for (int i = 0; i < kEntities; ++i) {
            auto entity = std::make_unique<Entity>();
            const Vec3 p{xz(rng), y(rng), xz(rng)};
            entity->SetBounds(AABB{p, {0.5f, 0.5f, 0.5f}}, false);
            level->AddEntity(entity.get(), Coords::FromTranslation(p));
            entities.push_back(std::move(entity));
        }
        // Centres stay a radius away from the edge, within -475.5 to 475.5, so no sphere reaches
        // past the populated square and finds fewer entities for it.
        std::uniform_real_distribution<float> inside(-kHalfSize + kRadius, kHalfSize - kRadius);
        for (int i = 0; i < 256; ++i) {
            centres.push_back({inside(rng), 0, inside(rng)});
        }
    }

    // The level was given raw pointers while this struct owns the entities. They are destroyed
    // before the region, being declared after it, so they must leave the level first.
    ~SphereData() {
        Level* level = region->PeekLevel();
        for (auto& entity : entities) {
            level->RemoveEntity(entity.get());
        }
    }
};

SphereData& Data() {
    static SphereData data;
    return data;
}

void SphereQuery(benchmark::State& state) {
    SphereData& data = Data();
    const Level* level = data.region->PeekLevel();
    std::vector<Entity*> out;
    size_t i = 0;
    size_t hits = 0;
    for (auto _ : state) {
        out.clear();
        level->CollectInSphere(out, data.centres[i++ % data.centres.size()], kRadius, false, 0);
        hits += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["hits"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(SphereQuery);

void SphereQuery_Reference(benchmark::State& state) {
    SphereData& data = Data();
    std::vector<Entity*> out;
    size_t i = 0;
    size_t hits = 0;
    const float r2 = kRadius * kRadius;
    for (auto _ : state) {
        out.clear();
        const Vec3 c = data.centres[i++ % data.centres.size()];
        for (const auto& entity : data.entities) {
            const AABB& b = entity->GetBounds(false);
            // Squared distance from the centre to the nearest point of the box. An axis on which
            // the centre lies within the box adds nothing; a box 10 units away along x alone gives
            // 9.5 * 9.5 = 90.25, well within r2 = 600.25.
            float d2 = 0.0f;
            for (int k = 0; k < 3; ++k) {
                const float d = std::fabs(c[k] - b.center[k]) - b.half[k];
                if (d > 0.0f) {
                    d2 += d * d;
                }
            }
            if (d2 <= r2) {
                out.push_back(entity.get());
            }
        }
        hits += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["hits"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(SphereQuery_Reference);

} // namespace
