// The save-stream form of a world placement. These two members of the stream classes live with the
// world positions rather than with the streams, since the file layer cannot include the world.
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

namespace GAME {

namespace {
/// Three rotation rows, then the origin: x, y, z and the region's identity.
constexpr uint32_t kStoredWorldCoordsSize = 64;
} // namespace

bool IOStreamRead::StreamWorldCoords(std::string_view key, WorldCoords& value) {
    if (!TakeFixed(key, kStoredWorldCoordsSize)) {
        return false;
    }
    value.Read(*reader_);
    return true;
}

bool IOStreamWrite::StreamWorldCoords(std::string_view key, WorldCoords& value) {
    writer_->WriteString(key);
    value.Write(*writer_);
    return true;
}

} // namespace GAME
