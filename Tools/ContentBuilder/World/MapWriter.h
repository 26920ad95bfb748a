// Writes a map file (version 5) from its regions and start points: the header, the chunk area of
// the region table (chunk 1) and the start points (chunk 16), then the regions' level files one
// after another, each region naming where its level lies in the file. Regions whose boxes lie one
// unit or less apart are neighbours when the world loads the map.
#pragma once

#include "Engine/Level/IntBox.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class BinaryWriter;

struct MapSourceRegion {
    Guid id;
    /// Whole units; the file stores the box as integers.
    AABB box;
    IntVec3 offset{0, 0, 0};
    /// The region's name in the map's folder of levels (for example "Levels/Meadow").
    std::string mapName;
    /// The level's file name (for example "meadow.lvl").
    std::string name;
    std::vector<uint8_t> level;
};

struct MapSourceStart {
    int32_t region = 0;
    Vec3 position;
};

/// False with a reason for a map without regions, a region without a level, a box that is not in
/// whole units or a start point in no region.
bool WriteMap(const std::vector<MapSourceRegion>& regions, const std::vector<MapSourceStart>& starts,
              BinaryWriter& writer, std::string& error);

} // namespace GAME
