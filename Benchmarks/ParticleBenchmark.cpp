// One simulation step of an emitter holding 10,000 live particles (the pool's limit), with the
// pool full so that the owed emissions are counted in one go. Reports the heap allocations a
// warm step makes, which must be none.
#include "AllocationCounter.h"
#include "Engine/Effects/EffectData.h"
#include "Engine/Effects/Emitter.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Time/Clocks.h"

#include <benchmark/benchmark.h>

namespace {

using namespace GAME;

void ParticleStep(benchmark::State& state) {
    Testing::ManualClock clock;
    InitializeClocks();
    ResumeGameTime();
    SeedCRand(11);

    EmitterDefinition definition;
    definition.SetLooping(true);
    definition.lifetime = 1000.0f;
    definition.curves[EmitterCurveIndex::kRate] = EmitterCurve::Flat(20000.0f, 20000.0f);
    definition.curves[EmitterCurveIndex::kSpeed] = EmitterCurve::Flat(2.0f, 10.0f);
    definition.curves[EmitterCurveIndex::kDrag] = EmitterCurve::Flat(0.01f, 1.0f);
    Emitter emitter(definition);
    const WorldCoords coords;
    AABB bounds;
    auto step = [&] {
        clock.Advance(16);
        UpdateClocks();
        emitter.MarkDrawn();
        emitter.Update(coords, bounds, definition);
    };
    while (emitter.GetCount() < Emitter::kMaxParticles) {
        step();
    }
    step();

    const uint64_t before = Bench::AllocationCount();
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(bounds);
    }
    const uint64_t allocations = Bench::AllocationCount() - before;
    state.counters["particles"] = static_cast<double>(emitter.GetCount());
    state.counters["allocations_per_step"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    if (allocations != 0) {
        state.SkipWithError("a warm particle step allocated");
    }
    PauseGameTime();
}
BENCHMARK(ParticleStep)->Unit(benchmark::kMicrosecond);

} // namespace
