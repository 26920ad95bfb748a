#include "Utility/Log.h"

#include <benchmark/benchmark.h>

namespace {

// A log call with nobody listening must cost next to nothing: no text is formatted.
void LogWithoutSink(benchmark::State& state) {
    int value = 0;
    for (auto _ : state) {
        GAME::Log(GAME::LogLevel::Detail, "value %d of %s", ++value, "benchmark");
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(LogWithoutSink);

} // namespace
