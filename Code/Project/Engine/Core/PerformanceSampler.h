// With the /logPerformance switch the application reads a file of sample positions and opens the
// performance log "PerfLog.txt" with its column header. While the log is open, every frame of play
// adds one line under that header: where the hero stood, the memory in use and free, the frame's
// rate, the triangles and draw calls it drew. Owned by the application; main thread.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdint>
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
    /// How many positions the file held.
    size_t GetPositionCount() const { return positions_.size(); }

    /// What one frame drew and used.
    struct Frame {
        /// Where the hero stood; left at its default (the origin, no region) when there is no hero.
        /// A position without a region is logged with an empty region name.
        WorldVec3 position;
        uint64_t memoryUsedBytes = 0;
        uint64_t videoMemoryFreeBytes = 0;
        /// The time since the previous frame began; 0 when not known.
        double frameMs = 0.0;
        uint32_t triangles = 0;
        uint32_t drawCalls = 0;
    };
    /// Adds the frame's line to the open log; nothing while none is open. The frame rate is
    /// 1000 / frame time, and the triangles per second the triangles at that rate.
    void Sample(const Frame& frame);

private:
    bool active_ = false;
    std::queue<WorldVec3> positions_;
    FILE* log_ = nullptr;
};

} // namespace GAME
