// Writes a map file (version 5) from its regions and start points: the header, the chunk area of
// the region table (chunk 1), the start points (chunk 16) and, when a region has a map picture,
// the pictures' ranges (chunk 25); then the regions' level files one after another, each region
// naming where its level lies in the file, and after them the map pictures. Regions whose boxes
// lie one unit or less apart are neighbours when the world loads the map.
#pragma once

#include "Utility/Math/UniqueId.h"

#include "Engine/Level/IntBox.h"
#include "Engine/World/WorldCoords.h"
#include "Tools/ContentBuilder/World/SectorSource.h"
#include "Utility/Math/Geometry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class BinaryWriter;
struct SourceError;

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
    /// The region's map picture, an image file (PNG) laid over its box; empty for none.
    std::vector<uint8_t> picture;
};

/// A member of an entity group: its unique id and where it stands, in its region's frame.
struct MapSourceGroupMember {
    UniqueId id;
    Guid region;
    Vec3 position;
};

/// A named entity group of the map (the respawn shrines, for example): what finds its members by
/// their unique ids wherever they stand, also in regions not loaded.
struct MapSourceGroup {
    std::string name;
    std::vector<MapSourceGroupMember> members;
};

struct MapSourceStart {
    int32_t region = 0;
    Vec3 position;
};

/// The layout of a map (*.layout under Content/Maps/<map>/), in the line form of SourceLines.h:
///   file Levels/World/World01.map     the map's path in the game's file system; its first folder
///                                     is the archive it is packed into
///   region Meadow 0 0                 a region: its level description (Meadow.level beside the
///                                     layout) and the offset x z of its origin in the world
///   start Meadow 8 3 8                a start point: the region and x y z in its own frame
///   quest Quests/Valley/ElderFang.qst a quest of the map, by its path in the game's file system
///   fog Mist colour 0.7 0.7 0.8 depth 0.4 30 110
///                                     a fogged area, which levels paint their cells with (see
///                                     SectorSource.h for its keys)
///   title Village tagAreaVillage      a named area and its title, likewise
///   boss CyclopsHollow                a boss's lair, likewise
/// Regions keep the order they are given in; a start point names one given before it.
struct MapLayoutRegion {
    std::string name;
    IntVec3 offset{0, 0, 0};
    /// The record of the zone the region lies in, stored as the region's map name; empty for the
    /// folder and level name.
    std::string zone;
    int line = 0;
};

struct MapLayout {
    std::string file;
    std::vector<MapLayoutRegion> regions;
    std::vector<MapSourceStart> starts;
    /// The quest files the map lists, in order, with the lines that name them.
    std::vector<std::string> quests;
    std::vector<int> questLines;
    /// The fogged and named areas and the bosses' lairs the levels paint their cells with.
    MapSourceSectors sectors;
};

/// Reads a layout; false with the line and reason of the first fault (an unknown keyword, a
/// malformed value, a region or sector named twice, a start in no region, no file or no region).
bool ParseMapLayout(std::string_view text, MapLayout& layout, SourceError& error);

/// The entity-group records the world's group registry reads: the count, then each group.
void WriteMapGroups(const std::vector<MapSourceGroup>& groups, BinaryWriter& writer);

/// False with a reason for a map without regions, a region without a level, a box that is not in
/// whole units or a start point in no region.
/// The quest files go into their own chunk, when there are any, and so do the entity groups and
/// the sectors' data.
bool WriteMap(const std::vector<MapSourceRegion>& regions, const std::vector<MapSourceStart>& starts,
              BinaryWriter& writer, std::string& error, const std::vector<std::string>& quests = {},
              const std::vector<MapSourceGroup>& groups = {}, const MapSourceSectors& sectors = {});

} // namespace GAME
