/*
 * Reads a binary file of stored positions into a queue and, once at least one is found, opens a
 * comma-separated log that Sample extends row by row. The log handle is the state the methods
 * share: LoadPositions opens it, Sample does nothing without it and the destructor closes it. The
 * header constant and the row format must keep the same ten columns in the same order.
 */
#include "Engine/Core/PerformanceSampler.h"

#include "Engine/World/Region.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Format.h"

#include <string>

namespace GAME {

namespace {
/// A stored world position: local x, y, z and the region's 16-byte identity.
constexpr size_t kStoredPositionSize = 28;
constexpr const char* kLogHeader = "x, y, z, Region, Memory Used, Video Memory Free, Frame Rate, Triangles, "
                                   "Triangles Per Second, Draw Calls\n";
} // namespace

PerformanceSampler::PerformanceSampler() = default;

PerformanceSampler::~PerformanceSampler() {
    if (log_ != nullptr) {
        fclose(log_);
    }
}

void PerformanceSampler::LoadPositions(std::string_view path) {
    MemoryReader reader = MemoryReader::FromFile(std::string(path));
    // A short piece at the end holds no whole position and is left out.
    size_t positions = 0;
    // The size is tested before the read, so a 60-byte file yields two positions and its last 4
    // bytes are ignored.
    while (!reader.AtEnd() && reader.CanRead(kStoredPositionSize)) {
        WorldVec3 position;
        position.Read(reader);
        positions_.push(position);
        ++positions;
    }
    if (positions == 0) {
        return;
    }
    active_ = true;
    if (log_ == nullptr) {
        log_ = fopen("PerfLog.txt", "wt");
    }
    // The open can fail; the sampler then stays active, but Sample returns early.
    if (log_ != nullptr) {
        fputs(kLogHeader, log_);
        fflush(log_);
    }
}

void PerformanceSampler::Sample(const Frame& frame) {
    if (log_ == nullptr) {
        return;
    }
    constexpr double kMegabyte = 1048576.0;
    const Vec3& at = frame.position.GetRegionPosition();
    const Region* region = frame.position.GetRegion();
    // A frame time of 0 gives a rate of 0 instead of a division by zero; 20 ms gives 50.
    const double rate = frame.frameMs > 0.0 ? 1000.0 / frame.frameMs : 0.0;
    const std::string line =
        Format("%.2f, %.2f, %.2f, %s, %.1f, %.1f, %.1f, %u, %.0f, %u\n", static_cast<double>(at.x),
               static_cast<double>(at.y), static_cast<double>(at.z), region != nullptr ? region->GetName() : "",
               static_cast<double>(frame.memoryUsedBytes) / kMegabyte,
               static_cast<double>(frame.videoMemoryFreeBytes) / kMegabyte, rate, frame.triangles,
               rate * static_cast<double>(frame.triangles), frame.drawCalls);
    fputs(line.c_str(), log_);
}

} // namespace GAME
