// The reader of WRL world files, the chunked alternative to MAP files: it keeps the region
// records, the mini-map and entity-group blocks and the quest file names of the file, which the
// world's map loading then turns into regions and hands on. While it reads it also lists the names
// of the regions in the text file kLogPath, when that file can be made.
//
// A plain value owned by whoever reads the file (the world while it loads a map); one thread.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Geometry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class MemoryReader;

class WorldFileReader {
public:
    static constexpr const char* kLogPath = "c:/LevelCompilation.txt";
    static constexpr std::string_view kMagic = "WRL";
    static constexpr uint32_t kMaxStringLength = 1048576;
    /// The first version of the chunked form, and the first whose records carry a map name.
    static constexpr int kChunkedVersion = 5;
    static constexpr int kMapNameVersion = 6;

    /// Chunk ids of the chunked form.
    enum Chunk : int32_t {
        kChunkGroups = 17,
        kChunkRegions = 19,
        kChunkMiniMaps = 21,
        kChunkQuests = 27,
    };

    struct RegionRecord {
        std::string name;
        std::string mapName;
        /// Passed unchanged to the region: centre, then half extents.
        AABB box;
        IntVec3 offset;
        Guid id;
    };

    WorldFileReader() = default;

    /// Reads a whole file; false when it does not begin with "WRL". A damaged body keeps the
    /// records and names read whole before the damage, drops the one it ended in and still
    /// answers true.
    bool Read(MemoryReader& reader);

    uint32_t GetNumRegions() const { return static_cast<uint32_t>(regions_.size()); }
    const RegionRecord& GetRegion(uint32_t index) const { return regions_[index]; }
    uint32_t GetNumQuestFiles() const { return static_cast<uint32_t>(questFiles_.size()); }
    const std::string& QuestFileName(uint32_t index) const { return questFiles_[index]; }
    const uint8_t* GetMiniMapData() const { return miniMapData_.empty() ? nullptr : miniMapData_.data(); }
    uint32_t GetMiniMapSize() const { return static_cast<uint32_t>(miniMapData_.size()); }
    const uint8_t* GetGroupData() const { return groupData_.empty() ? nullptr : groupData_.data(); }
    uint32_t GetGroupDataSize() const { return static_cast<uint32_t>(groupData_.size()); }

private:
    void ReadOldForm(MemoryReader& reader, int version);
    bool ReadRegions(MemoryReader& reader, int version, std::FILE* log);
    bool ReadQuests(MemoryReader& reader);

    std::vector<std::string> questFiles_;
    std::vector<RegionRecord> regions_;
    std::vector<uint8_t> miniMapData_;
    std::vector<uint8_t> groupData_;
};

} // namespace GAME
