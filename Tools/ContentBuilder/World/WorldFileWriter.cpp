/*
 * Serialises a world into the caller's BinaryWriter: magic bytes and a version byte, then the
 * region chunk, then a group chunk and a quest chunk when there is something to put in them. The
 * regions are checked before the first byte goes out, so a rejected world leaves the writer
 * untouched. Write errors are looked at once, after the last chunk.
 */
#include "Tools/ContentBuilder/World/WorldFileWriter.h"

#include "Engine/World/WorldFileReader.h"
#include "Utility/Bytes/BinaryWriter.h"

namespace GAME {

bool WriteWorldFile(const std::vector<MapSourceRegion>& regions, BinaryWriter& writer, std::string& error,
                    const std::vector<std::string>& quests, const std::vector<MapSourceGroup>& groups) {
    if (regions.empty()) {
        error = "the world has no regions";
        return false;
    }
    for (const MapSourceRegion& r : regions) {
        if (r.name.empty()) {
            error = "a region of the world has no level file";
            return false;
        }
    }
    writer.WriteBytes(WorldFileReader::kMagic.data(), WorldFileReader::kMagic.size());
    writer.WriteUInt8(static_cast<uint8_t>(kWorldFileWriteVersion));

    // The count comes first and the records follow in the vector's order, so the order of the
    // calls below is the file layout.
    writer.BeginChunk(WorldFileReader::kChunkRegions);
    writer.WriteInt32(static_cast<int32_t>(regions.size()));
    for (const MapSourceRegion& r : regions) {
        writer.WriteString(r.name);
        writer.WriteVec3(r.box.center);
        writer.WriteVec3(r.box.half);
        writer.WriteInt32(r.offset.x);
        writer.WriteInt32(r.offset.y);
        writer.WriteInt32(r.offset.z);
        r.id.Write(writer);
        writer.WriteString(r.mapName);
    }
    writer.EndChunk();
    // An empty list leaves its chunk out altogether; the same holds for quests.
    if (!groups.empty()) {
        writer.BeginChunk(WorldFileReader::kChunkGroups);
        WriteMapGroups(groups, writer);
        writer.EndChunk();
    }
    if (!quests.empty()) {
        writer.BeginChunk(WorldFileReader::kChunkQuests);
        writer.WriteUInt32(static_cast<uint32_t>(quests.size()));
        for (const std::string& quest : quests) {
            writer.WriteString(quest);
        }
        writer.EndChunk();
    }
    // Unlike the two refusals above, this one can leave part of a file behind in the writer.
    if (writer.Failed()) {
        error = "the world file could not be written";
        return false;
    }
    return true;
}

} // namespace GAME
