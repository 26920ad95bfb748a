#include "Engine/Core/PerformanceSampler.h"

#include "Utility/Bytes/MemoryReader.h"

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
    if (log_ != nullptr) {
        fputs(kLogHeader, log_);
        fflush(log_);
    }
}

} // namespace GAME
