// The process-wide table of named timing samples that the profile display drains once a frame.
// Each entry maps a 64-bit sample key to accumulated clock ticks (1000 a second) and hits. Any
// thread; the table locks itself.
#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

/// One sample as the display receives it.
struct CollectedSample {
    uint64_t key = 0;
    float timeMs = 0.0f;
    uint32_t hits = 0;
};

class ProfileSamples {
public:
    static constexpr uint32_t kTicksPerSecond = 1000;

    /// Adds ticks and hits to the sample of the key.
    static void Add(uint64_t key, uint32_t ticks, uint32_t hits);
    /// Appends one collected sample per entry, in table order.
    static void Collect(std::vector<CollectedSample>& samples);
    /// Removes every entry.
    static void Clear();
};

} // namespace GAME
