// Writes a world file of the chunked form (version 6): the region table (chunk 19), the entity
// groups (chunk 17) and the quest file names (chunk 27). Unlike a map file it holds no level: each
// region's name is the path of its level file, which the world loads on its own, and the sectors'
// data goes into the ".sd" file beside it (WriteSectorData's bytes). The world file carries no
// start points.
#pragma once

#include "Tools/ContentBuilder/World/MapWriter.h"

#include <string>
#include <vector>

namespace GAME {

class BinaryWriter;

/// The version the builder writes: chunked, with a map name in every region record.
inline constexpr int8_t kWorldFileWriteVersion = 6;

/// False with a reason for a world without regions or a region without a name. The regions'
/// level bytes are not written here.
bool WriteWorldFile(const std::vector<MapSourceRegion>& regions, BinaryWriter& writer, std::string& error,
                    const std::vector<std::string>& quests = {}, const std::vector<MapSourceGroup>& groups = {});

} // namespace GAME
