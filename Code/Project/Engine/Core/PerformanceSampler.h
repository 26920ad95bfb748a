// With the /logPerformance switch the application reads a file of sample positions and opens the
// performance log "PerfLog.txt" with its column header. Owned by the application; main thread.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdio>
#include <queue>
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
    /// Positions read and not yet visited.
    size_t GetPositionCount() const { return positions_.size(); }

private:
    bool active_ = false;
    std::queue<WorldVec3> positions_;
    FILE* log_ = nullptr;
};

} // namespace GAME
