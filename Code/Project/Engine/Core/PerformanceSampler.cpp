#include "Engine/Core/PerformanceSampler.h"

#include "Utility/Bytes/MemoryReader.h"

#include <string>

namespace GAME {

namespace {
/// A stored world position: the region's 16-byte identity and local x, y, z.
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
    size_t positions = 0;
    while (!reader.AtEnd() && reader.CanRead(kStoredPositionSize)) {
        // TODO(wiring): WorldVec3 - read each position with WorldVec3::Read into the sample queue.
        reader.Skip(kStoredPositionSize);
        ++positions;
    }
    if (positions == 0) {
        return;
    }
    active_ = true;
    if (log_ == nullptr) {
        log_ = fopen("PerfLog.txt", "wt");
    }
    if (log_ != nullptr) {
        fputs(kLogHeader, log_);
        fflush(log_);
    }
}

} // namespace GAME
