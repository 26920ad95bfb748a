// With the /logPerformance switch the application reads a file of sample positions and opens the
// performance log "PerfLog.txt" with its column header. Owned by the application; main thread.
#pragma once

#include <cstdio>
#include <string_view>

namespace GAME {

class PerformanceSampler {
public:
    PerformanceSampler();
    virtual ~PerformanceSampler();
    PerformanceSampler(const PerformanceSampler&) = delete;
    PerformanceSampler& operator=(const PerformanceSampler&) = delete;

    /// Reads the positions file; when it holds at least one position the sampler becomes active
    /// and opens the log. A missing or empty file changes nothing.
    void LoadPositions(std::string_view path);

    bool IsActive() const { return active_; }

private:
    bool active_ = false;
    // TODO(wiring): WorldVec3 - the queue of sample positions, read with WorldVec3::Read.
    FILE* log_ = nullptr;
};

} // namespace GAME
