#include "Engine/Core/ProfileSamples.h"

#include "Utility/Threads/CriticalSection.h"

#include <unordered_map>

namespace GAME {

namespace {

/// Low 32 bits: accumulated ticks; high 32 bits: hits.
struct SampleTable {
    SampleTable() { samples.max_load_factor(1.0f); }
    CriticalSection lock;
    std::unordered_map<uint64_t, uint64_t> samples;
};

SampleTable& Table() {
    static SampleTable table;
    return table;
}

} // namespace

void ProfileSamples::Add(uint64_t key, uint32_t ticks, uint32_t hits) {
    SampleTable& table = Table();
    CriticalSectionLock guard(table.lock);
    uint64_t& value = table.samples[key];
    const uint32_t totalTicks = static_cast<uint32_t>(value) + ticks;
    const uint32_t totalHits = static_cast<uint32_t>(value >> 32) + hits;
    value = (uint64_t{totalHits} << 32) | totalTicks;
}

void ProfileSamples::Collect(std::vector<CollectedSample>& samples) {
    SampleTable& table = Table();
    CriticalSectionLock guard(table.lock);
    samples.reserve(samples.size() + table.samples.size());
    for (const auto& [key, value] : table.samples) {
        const auto ticks = static_cast<uint32_t>(value);
        samples.push_back({key, static_cast<float>(ticks) * 1000.0f / static_cast<float>(kTicksPerSecond),
                           static_cast<uint32_t>(value >> 32)});
    }
}

void ProfileSamples::Clear() {
    SampleTable& table = Table();
    CriticalSectionLock guard(table.lock);
    if (!table.samples.empty()) {
        table.samples.clear();
    }
}

} // namespace GAME
