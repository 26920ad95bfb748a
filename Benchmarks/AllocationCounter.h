// Counts the heap allocations of the benchmark program, so that a benchmark can report how many a
// warm frame makes. The counter is process-wide and atomic; read it around the measured loop.
#pragma once

#include <cstdint>

namespace GAME::Bench {

/// Allocations made through operator new since the program started.
uint64_t AllocationCount();

} // namespace GAME::Bench
