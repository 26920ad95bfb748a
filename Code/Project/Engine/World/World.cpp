// The world and its MAP file: "MAP", a version byte above 3, the uint32 size of the chunk area,
// then chunks of a uint32 id, a uint32 size and the data. The levels and mini-map images of the
// regions lie elsewhere in the file, at the offsets their records give.

#include "Engine/World/World.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/EntityGroup.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Level/Level.h"
#include "Engine/World/MapFileFormat.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldFileReader.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

namespace {

// Upper bound that ReadMapString sets on a length prefix before it allocates anything.
constexpr uint32_t kMaxStringLength = 1048576;
// Fixed part of a region record: box (6 int32), offset (3 int32), id (4 uint32), then at least
// the name's length and the two level-data fields.
constexpr size_t kRegionRecordMinimum = 13 * 4 + 4 + 8;

// Prefers the engine's file system and falls back to the free function of that name. The result
// can still be null, which is why Clear and LoadMap test it.
FileSystem* EngineFileSystem() {
    if (FileSystem* fileSystem = TheEngine().GetFileSystem()) {
        return fileSystem;
    }
    return GetFileSystem();
}

/// An event without data, sent by name.
class NamedGameEvent : public GameEvent {};

void RaiseEvent(std::string_view name) {
    EventManager::Instance()->SendEvent(NamedGameEvent(), name);
}

/// A string of the chunk area: taken only when at most 1 MiB and inside the area; otherwise
/// empty, with only its length consumed.
std::string ReadMapString(MemoryReader& area) {
    const uint32_t length = area.ReadUInt32();
    if (area.Failed() || length > kMaxStringLength || length > area.GetRemaining()) {
        return {};
    }
    return area.ReadString(length);
}

// A start point as the file stores it, with its region as an index. It cannot become a WorldCoords
// at once, because the chunk may come before the regions it refers to.
struct StartPointRecord {
    int32_t region;
    Vec3 position;
};

} // namespace

World::World() = default;

World::~World() {
    Clear();
}

// Tears the world down in dependency order: first the background loads, then whatever points at
// regions, then the entities, the regions and at last the file. Since LoadMap begins with it and
// the destructor consists of it, it must also work on an empty world.
void World::Clear() {
    questFiles_.clear();
    heldViewpoints_.clear();
    // Loading threads read levels through the map file and work on these regions, so every load
    // must have ended before a region or the file goes away.
    for (auto& region : regions_) {
        region->WaitForLoad();
    }
    startPoints_.clear();
    // The entities of all regions go before the first region is deleted, so an entity being
    // destroyed can still reach a region other than its own.
    for (auto& region : regions_) {
        region->DestroyAllEntities();
    }
    // Resetting slot by slot keeps the list's length while regions are being destroyed. unique_ptr
    // empties the slot before it deletes the object, so GetRegion called meanwhile returns null or
    // a live region.
    for (auto& region : regions_) {
        region.reset();
    }
    regions_.clear();
    loadedRegions_.clear();
    if (mapFile_ != nullptr) {
        if (FileSystem* fs = EngineFileSystem()) {
            fs->CloseFile(mapFile_);
        }
        mapFile_.reset();
    }
    mapFileHandedOut_ = false;
    // A map loaded later without connections must not stream from viewpoint regions.
    streamFromViewpointRegions_ = false;
}

// Picks the reader by the first bytes of the file and not by its extension. The old world is
// cleared before the path is tried, so a failed load does not bring it back.
bool World::LoadMap(const std::string& path, bool connectRegions) {
    Clear();
    // The sector records of one map must not hide the next map's, nor pile up.
    TheEngine().GetSectorData().Clear();
    mapName_ = path;
    FileSystem* fs = EngineFileSystem();
    if (fs == nullptr) {
        return false;
    }
    std::unique_ptr<File> file = fs->OpenFile(path, 0);
    if (file == nullptr) {
        return false;
    }
    // A file shorter than four bytes, or one that cannot be mapped, leaves these zeros. They match
    // neither form, so the load ends in the last return.
    uint8_t head[4] = {0, 0, 0, 0};
    if (file->GetSize() >= 4) {
        if (const uint8_t* bytes = file->Map(0, 4)) {
            // Copied out because the mapped bytes are gone after Unmap, while the tests below
            // still need them.
            std::copy(bytes, bytes + 4, head);
            file->Unmap();
        }
    }
    if (head[0] == 'W' && head[1] == 'R' && head[2] == 'L') {
        // Closed first, because ReadWorldFile opens the same path again for itself.
        fs->CloseFile(file);
        return ReadWorldFile(path);
    }
    if (IsMapFileHead(head)) {
        // The world takes the file over before reading, since ReadMapFile works on mapFile_, and
        // keeps it open for the later level loads.
        mapFile_ = std::move(file);
        const bool ok = ReadMapFile();
        if (ok && connectRegions) {
            std::vector<Region*> all;
            for (auto& region : regions_) {
                all.push_back(region.get());
            }
            // Linking waits until all regions exist, because each one is handed the complete list,
            // itself included.
            for (Region* region : all) {
                region->ConnectNearbyRegions(all);
            }
            streamFromViewpointRegions_ = true;
        }
        return ok;
    }
    fs->CloseFile(file);
    return false;
}

bool World::ReadWorldFile(const std::string& path) {
    FileSystem* fs = EngineFileSystem();
    const size_t dot = path.rfind('.');
    // Swaps the extension: "maps/town.wrl" gives "maps/town.sd". A path without a dot just gets
    // ".sd" appended.
    const std::string sectorPath = (dot == std::string::npos ? path : path.substr(0, dot)) + ".sd";
    TheEngine().GetSectorData().LoadFile(sectorPath);
    std::unique_ptr<File> file = fs->OpenFile(path, 0);
    if (file == nullptr) {
        return false;
    }
    WorldFileReader reader;
    bool ok = false;
    if (const uint8_t* data = file->MapAll()) {
        MemoryReader bytes(data, file->GetSize());
        ok = reader.Read(bytes);
        file->Unmap();
    }
    // From here on the data comes from the reader with the file already unmapped and closed, so
    // what the reader returns must not point into the mapped view.
    fs->CloseFile(file);
    if (!ok) {
        return false;
    }
    questFiles_.clear();
    for (uint32_t i = 0; i < reader.GetNumQuestFiles(); ++i) {
        questFiles_.push_back(reader.QuestFileName(i));
    }
    regions_.reserve(reader.GetNumRegions());
    for (uint32_t k = 0; k < reader.GetNumRegions(); ++k) {
        const WorldFileReader::RegionRecord& record = reader.GetRegion(k);
        // The two zeros stand where ReadMapFile passes the level's offset and size; a WRL region
        // has no such range.
        auto region = std::make_unique<Region>(this, k, record.name, record.box, record.offset, record.id, 0, 0);
        region->SetMapName(record.mapName);
        regions_.push_back(std::move(region));
    }
    // One reader runs through all regions, so the images are taken one after another in region
    // order.
    if (reader.GetMiniMapData() != nullptr) {
        MemoryReader images(reader.GetMiniMapData(), reader.GetMiniMapSize());
        for (auto& region : regions_) {
            region->ReadMiniMapImage(images);
        }
    }
    if (reader.GetGroupData() != nullptr) {
        MemoryReader groups(reader.GetGroupData(), reader.GetGroupDataSize());
        EntityGroupRegistry::Get().ReadGroups(groups, false);
    }
    // Raised when regions, images and groups are in place, so listeners find them filled. The
    // second event tells a WRL load from a MAP load, which raises just the first.
    RaiseEvent("GameEvent_LevelLoad");
    RaiseEvent("GameEvent_WrlLoad");
    return true;
}

// Reads the header, then walks the chunk area once. Records that refer to regions are collected on
// the way and applied after the walk, so the chunks may come in any order.
bool World::ReadMapFile() {
    if (mapFile_ == nullptr || mapFile_->GetSize() < 8) {
        return false;
    }
    uint32_t areaSize = 0;
    int version = 0;
    {
        const uint8_t* head = mapFile_->Map(0, 8);
        if (head == nullptr) {
            return false;
        }
        if (!IsMapFileHead(head)) {
            mapFile_->Unmap();
            return false;
        }
        version = static_cast<int8_t>(head[3]);
        MemoryReader sizeReader(head + 4, 4);
        areaSize = sizeReader.ReadUInt32();
        mapFile_->Unmap();
    }
    // The subtraction cannot wrap, since files under 8 bytes were turned away above. A file of 108
    // bytes may declare an area of at most 100.
    if (areaSize > mapFile_->GetSize() - 8) {
        Log(LogLevel::Error, "Map file %s is truncated", mapName_);
        return false;
    }
    std::vector<StartPointRecord> startPoints;
    std::vector<std::pair<uint32_t, uint32_t>> miniMaps;
    // An empty area is no error: nothing is mapped, the loop does not run and the map simply has
    // no regions.
    const uint8_t* data = areaSize > 0 ? mapFile_->Map(8, areaSize) : nullptr;
    if (areaSize > 0 && data == nullptr) {
        return false;
    }
    MemoryReader area(data, areaSize);
    // Fewer than 8 bytes cannot hold a chunk's id and size, so such a tail is ignored.
    while (area.GetPosition() < areaSize && area.GetRemaining() >= 8) {
        const uint32_t id = area.ReadUInt32();
        const uint32_t size = area.ReadUInt32();
        const uint32_t start = area.GetPosition();
        // The size is compared with what remains before it is added, so a huge value cannot
        // overflow. With an area of 100 and a start of 20, a size of 500 gives an end of 100.
        const uint32_t end = size <= area.GetRemaining() ? start + size : areaSize;
        switch (MapChunk(id)) {
        case MapChunk::Regions: {
            const int32_t count = area.ReadInt32();
            // A further region chunk replaces the regions of an earlier one instead of adding to
            // them.
            for (auto& region : regions_) {
                region.reset();
            }
            regions_.clear();
            loadedRegions_.clear();
            // Checked before the reserve, so that a corrupt count cannot ask for far more memory
            // than the file justifies. At 64 bytes or more per record, 640 remaining bytes allow
            // at most 10 regions.
            if (count <= 0 || !area.CheckCount(static_cast<uint64_t>(count), kRegionRecordMinimum)) {
                break;
            }
            regions_.reserve(static_cast<size_t>(count));
            for (int32_t k = 0; k < count && area.Ok(); ++k) {
                AABB box;
                for (int i = 0; i < 3; ++i) {
                    box.center[i] = static_cast<float>(area.ReadInt32());
                }
                for (int i = 0; i < 3; ++i) {
                    box.half[i] = static_cast<float>(area.ReadInt32());
                }
                IntVec3 offset{0, 0, 0};
                offset.x = area.ReadInt32();
                offset.y = area.ReadInt32();
                offset.z = area.ReadInt32();
                Guid regionId;
                regionId.Read(area);
                // Version 5 alone stores a map name in front of the region's name. Reading it for
                // another version would shift all the fields after it.
                const std::string mapName = version == 5 ? ReadMapString(area) : std::string();
                const std::string name = ReadMapString(area);
                const int32_t levelOffset = area.ReadInt32();
                const int32_t levelSize = area.ReadInt32();
                // A record cut short is not added; the check after the switch then ends the walk
                // and the load fails.
                if (area.Failed()) {
                    break;
                }
                // k is both the region's index and its place in regions_. They agree because a
                // failed record ends the loop instead of being skipped.
                auto region = std::make_unique<Region>(this, static_cast<uint32_t>(k), name, box, offset, regionId,
                                                       levelOffset, levelSize);
                region->SetMapName(mapName);
                regions_.push_back(std::move(region));
            }
            break;
        }
        case MapChunk::StartPoints: {
            const int32_t count = area.ReadInt32();
            // A record takes 16 bytes: the region index and three floats.
            if (count < 1 || !area.CheckCount(static_cast<uint64_t>(count), 16)) {
                break;
            }
            for (int32_t i = 0; i < count; ++i) {
                StartPointRecord record;
                record.region = area.ReadInt32();
                record.position = area.ReadVec3();
                startPoints.push_back(record);
            }
            break;
        }
        case MapChunk::EntityGroups:
            if (size >= 1 && end > start) {
                // The group reader gets a view limited to this chunk, so it cannot run into the
                // next one.
                MemoryReader groups = area.ReadSubReader(end - start);
                EntityGroupRegistry::Get().ReadGroups(groups, false);
            }
            break;
        case MapChunk::OldMiniMap:
            Log(LogLevel::Detail, "Map file is using old mini-map data format. Mini-map will not be loaded, please "
                                  "rebuild the .wrl file.");
            break;
        case MapChunk::SectorData:
            if (end > start) {
                MemoryReader sectors = area.ReadSubReader(end - start);
                TheEngine().GetSectorData().Read(sectors);
            }
            break;
        case MapChunk::MiniMapRanges: {
            // The first four bytes are passed over unread; the count follows them.
            area.Skip(4);
            const int32_t count = area.ReadInt32();
            miniMaps.clear();
            if (count < 1 || !area.CheckCount(static_cast<uint64_t>(count), 8)) {
                break;
            }
            for (int32_t i = 0; i < count; ++i) {
                const uint32_t offset = area.ReadUInt32();
                const uint32_t length = area.ReadUInt32();
                miniMaps.emplace_back(offset, length);
            }
            break;
        }
        case MapChunk::QuestFiles: {
            // Each name takes at least the 4 bytes of its length, which bounds the count by the
            // bytes left.
            const uint32_t count = area.ReadCount(4);
            questFiles_.resize(count);
            for (uint32_t i = 0; i < count; ++i) {
                questFiles_[i] = ReadMapString(area);
            }
            break;
        }
        // An unknown id is not an error: nothing is read here and the seek below jumps over its
        // data.
        default:
            break;
        }
        // Chunks of records end where their records end; the others are left by their size.
        if (area.Failed()) {
            break;
        }
        const bool byRecords = id == uint32_t(MapChunk::Regions) || id == uint32_t(MapChunk::StartPoints) ||
                               id == uint32_t(MapChunk::MiniMapRanges) || id == uint32_t(MapChunk::QuestFiles);
        if (!byRecords && !area.Seek(end)) {
            break;
        }
    }
    // Noted before the view is released, so that the good and the failed path share one Unmap.
    const bool damaged = area.Failed();
    if (data != nullptr) {
        mapFile_->Unmap();
    }
    if (damaged) {
        Log(LogLevel::Error, "Map file %s is damaged", mapName_);
        return false;
    }

    // Ranges and regions are paired by position alone, so they are used when the counts match
    // exactly. Twelve ranges for ten regions are all dropped.
    if (!miniMaps.empty() && miniMaps.size() == regions_.size()) {
        for (size_t k = 0; k < regions_.size(); ++k) {
            regions_[k]->SetMiniMapRange(static_cast<int32_t>(miniMaps[k].first),
                                         static_cast<int32_t>(miniMaps[k].second));
        }
    }
    // The regions are final now, so indices can become pointers. With ten regions, an index of -1
    // or 10 is dropped without failing the load.
    for (const StartPointRecord& record : startPoints) {
        if (record.region >= 0 && static_cast<size_t>(record.region) < regions_.size()) {
            startPoints_.emplace_back(WorldVec3(regions_[size_t(record.region)].get(), record.position));
        }
    }
    // LoadMap connects the regions after this returns, so listeners to this event see them not yet
    // linked.
    RaiseEvent("GameEvent_LevelLoad");
    return true;
}

// A caller that gets null must still call UnlockMapFile, since the lock was entered. Null also
// comes back when no map file is open, as after a WRL load.
File* World::LockMapFile() {
    lock_.Enter();
    if (mapFileHandedOut_) {
        return nullptr;
    }
    mapFileHandedOut_ = true;
    return mapFile_.get();
}

void World::UnlockMapFile() {
    // Cleared while the lock is still held, so the next one to enter finds the file free.
    mapFileHandedOut_ = false;
    lock_.Leave();
}

Region* World::GetRegion(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= regions_.size()) {
        return nullptr;
    }
    return regions_[static_cast<size_t>(index)].get();
}

// Compares addresses without following the pointer, so it can be asked about a region that is no
// longer in the world; the answer is then -1.
int World::GetRegionIndex(const Region* region) const {
    for (size_t i = 0; i < regions_.size(); ++i) {
        if (regions_[i].get() == region) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Level* World::GetLoadedLevel(int index) {
    Region* region = GetRegion(index);
    return region != nullptr ? region->GetLoadedLevel(false) : nullptr;
}

void World::AddStartPoint(const WorldCoords& point) {
    // Points without a region are dropped, so GetStartPoint returns one without a region just when
    // the list is empty.
    if (point.GetRegion() != nullptr) {
        startPoints_.push_back(point);
    }
}

WorldCoords World::GetStartPoint(int index) const {
    // Also keeps the modulo below from dividing by zero.
    if (startPoints_.empty()) {
        return WorldCoords();
    }
    const int count = static_cast<int>(startPoints_.size());
    // The remainder takes the sign of the index in C++, hence the second step. With 3 points, -1
    // gives -1, then 2, the last point; 7 gives 1.
    const int i = ((index % count) + count) % count;
    return startPoints_[static_cast<size_t>(i)];
}

} // namespace GAME
