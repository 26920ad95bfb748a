#include "Engine/Core/ProfileSamples.h"

#include "Utility/Threads/CriticalSection.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <unordered_map>

namespace GAME {

namespace {

/// Low 32 bits: accumulated ticks; high 32 bits: hits.
struct SampleTable {
    SampleTable() { samples.max_load_factor(1.0f); }
    CriticalSection lock;
    std::unordered_map<uint64_t, uint64_t> samples;
    /// Registered names; a name's key is its position plus one.
    std::vector<std::string> names;
    std::atomic<bool> enabled{false};
};

SampleTable& Table() {
    static SampleTable table;
    return table;
}

/// Samples measure the machine, not the game, so they read the real clock even where tests
/// replace the game's; whole milliseconds, as the table counts them.
int64_t MachineMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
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

void ProfileSamples::SetEnabled(bool enabled) {
    Table().enabled.store(enabled, std::memory_order_relaxed);
}

bool ProfileSamples::IsEnabled() {
    return Table().enabled.load(std::memory_order_relaxed);
}

uint64_t ProfileSamples::RegisterName(std::string_view name) {
    SampleTable& table = Table();
    CriticalSectionLock guard(table.lock);
    const auto found = std::find(table.names.begin(), table.names.end(), name);
    if (found != table.names.end()) {
        return static_cast<uint64_t>(found - table.names.begin()) + 1;
    }
    table.names.emplace_back(name);
    return table.names.size();
}

std::string ProfileSamples::NameOf(uint64_t key) {
    SampleTable& table = Table();
    CriticalSectionLock guard(table.lock);
    if (key == 0 || key > table.names.size()) {
        return {};
    }
    return table.names[static_cast<size_t>(key - 1)];
}

ProfileScope::ProfileScope(uint64_t key) : key_(key), measuring_(ProfileSamples::IsEnabled()) {
    if (measuring_) {
        startMs_ = MachineMilliseconds();
    }
}

ProfileScope::~ProfileScope() {
    if (measuring_) {
        // The clock counts whole milliseconds, so a short stretch reads 0 or 1 by where it falls
        // against the clock's steps; over several frames the average is its true length.
        const int64_t elapsed = std::max<int64_t>(0, MachineMilliseconds() - startMs_);
        ProfileSamples::Add(key_, static_cast<uint32_t>(std::min<int64_t>(elapsed, UINT32_MAX)), 1);
    }
}

} // namespace GAME
