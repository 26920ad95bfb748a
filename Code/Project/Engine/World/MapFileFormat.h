// The fixed numbers of the MAP world file: magic, versions and chunk ids. The world reads them
// and the content builder writes them from here. Constants only; any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace GAME {

inline constexpr std::string_view kMapFileMagic = "MAP";
/// Versions up to this one are chunked; the builder writes it.
inline constexpr uint8_t kMapFileVersion = 5;
/// Files of a version byte not above this one are not MAP worlds this reader knows.
inline constexpr int8_t kMapFileLastUnknownVersion = 3;

/// Ids of the chunks of a MAP file's chunk area.
enum class MapChunk : uint32_t {
    Regions = 1,
    StartPoints = 16,
    EntityGroups = 17,
    OldMiniMap = 22,
    SectorData = 24,
    MiniMapRanges = 25,
    QuestFiles = 27,
};

/// True when the first four bytes open a MAP file of a known version.
constexpr bool IsMapFileHead(const uint8_t* head) {
    return head[0] == uint8_t(kMapFileMagic[0]) && head[1] == uint8_t(kMapFileMagic[1]) &&
           head[2] == uint8_t(kMapFileMagic[2]) && static_cast<int8_t>(head[3]) > kMapFileLastUnknownVersion;
}

} // namespace GAME
