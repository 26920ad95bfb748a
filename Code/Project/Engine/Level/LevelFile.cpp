// The level file (.lvl): a header of "LVL" and a version byte, then chunks of an int32 id, an
// int32 size and the content, up to the end of the data.

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Level/GridRegion.h"
#include "Engine/Level/Level.h"
#include "Engine/Level/LevelCellGrid.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Strings/StringTable.h"
#include "Utility/Threads/OperatingSystem.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Loads a level from its file and writes one back, working on bytes in memory both ways. Load maps
// the file and passes it to Read, which walks the chunks: ground, water, path mesh and sector map
// are read where they stand, while the entity and level data chunks are only remembered, because
// entities need the tree that is sized from the finished ground. ReadEntities then gives one slot
// per record, and level data finds its entity by slot number. WriteTo keeps that numbering by
// using a single entity list for both chunks, and Write stores the result.
constexpr const char* kSource = "Code/Project/Engine/Level";
constexpr char kMagic[] = {'L', 'V', 'L'};
constexpr uint32_t kHeaderSize = sizeof(kMagic) + 1;
// Name index, twelve floats.
constexpr size_t kEntityRecordMinimum = 4 + 48;

FileSystem* EngineFileSystem() {
    // The engine's own file system wins and the free function is the fallback. The result can
    // still be null, so callers test it.
    if (FileSystem* fileSystem = TheEngine().GetFileSystem()) {
        return fileSystem;
    }
    return GetFileSystem();
}

bool IsFinite(const Coords& c) {
    // One NaN or infinity in an axis row or in the position fails the whole placement, so it
    // reaches neither the entity nor the tree.
    return c.row0.IsFinite() && c.row1.IsFinite() && c.row2.IsFinite() && c.t.IsFinite();
}

/// Whether an entity of the level file is dropped rather than created. The content builder reads
/// levels with no engine.
bool IsDropped(const Entity& e, bool restoring) {
    // Entities kept in the level state are the ones SaveState stores and RestoreState creates
    // again, so creating them here too during a restoring load would give two of each.
    if (gEngine == nullptr) {
        return restoring && e.IsKeptInLevelState();
    }
    // A client drops replicated entities on every load, restoring or not, and keeps all others,
    // including those kept in the level state.
    if (gEngine->IsClient()) {
        return e.IsReplicated();
    }
    if (gEngine->IsServer()) {
        return restoring && e.IsKeptInLevelState();
    }
    if (gEngine->IsToolMode()) {
        return false;
    }
    return restoring && e.IsKeptInLevelState();
}

// Place of a chunk's content, as an offset from the start of the file data. The seen flag tells an
// absent chunk from one that is present with size 0.
struct Range {
    uint32_t offset = 0;
    uint32_t size = 0;
    bool seen = false;
};

} // namespace

bool Level::Load(const std::string& path, bool restoring) {
    FileSystem* fs = EngineFileSystem();
    if (fs == nullptr) {
        return false;
    }
    std::unique_ptr<File> file = fs->OpenFile(path, 0);
    if (file == nullptr) {
        return false;
    }
    const uint32_t size = file->GetSize();
    const uint8_t* data = file->MapAll();
    // A null mapping is passed on as it is: Read turns it down, the unmap is skipped and the file
    // is still closed.
    const bool ok = Read(data, size, restoring);
    if (data != nullptr) {
        file->Unmap();
    }
    fs->CloseFile(file);
    return ok;
}

bool Level::Read(const uint8_t* data, uint32_t size, bool restoring) {
    // The size test has to come first, as the magic and the version byte at index 3 need 4 bytes
    // to be there.
    if (data == nullptr || size < kHeaderSize || !std::equal(std::begin(kMagic), std::end(kMagic), data)) {
        return false;
    }
    // The version is a signed byte: 0x0C reads as 12, but 0xFF as -1.
    const int version = static_cast<int8_t>(data[3]);
    if (version < kMinVersion || version > kMaxVersion) {
        return false;
    }
    // Chunk 3 fills it for a kind-0 terrain, which takes it once every chunk is read.
    LevelCellGrid cellGrid;
    // Both of these chunks wait until the loop is over. If an id occurs twice, the later chunk
    // replaces the earlier one.
    Range entities;
    Range levelData;
    MemoryReader reader(data, size);
    reader.Skip(kHeaderSize);
    while (reader.GetPosition() < size) {
        // A chunk header needs 8 bytes; fewer left is a chunk that does not fit.
        if (reader.GetRemaining() < 8) {
            Log(LogLevel::Detail, "Level file truncated prematurely");
            break;
        }
        const int32_t id = reader.ReadInt32();
        const uint32_t chunkSize = reader.ReadUInt32();
        // A size that passes keeps start + chunkSize inside the data. With 100 bytes in all and
        // the first chunk's content starting at 12, a size of 88 is accepted and 89 ends the loop.
        // The level is then still built from the chunks read so far, and Read can still return
        // true.
        if (chunkSize > size - kHeaderSize || chunkSize > reader.GetRemaining()) {
            Log(LogLevel::Detail, "Level file truncated prematurely");
            break;
        }
        const uint32_t start = reader.GetPosition();
        switch (id) {
        case kChunkEntities:
            entities = {start, chunkSize, true};
            break;
        case kChunkLevelData:
            levelData = {start, chunkSize, true};
            break;
        case kChunkSectorMap: {
            MemoryReader sub(data + start, chunkSize);
            sectorMap_.Read(sub);
            break;
        }
        case kChunkTerrain: {
            // Version 11 on: an int32 kind (0 Terrain, 1 GridRegion, 2 TerrainRT) before the data.
            MemoryReader sub(data + start, chunkSize);
            // Up to version 10 there is no kind word, so nothing is consumed and the data counts
            // as kind 0. A kind outside the three known ones creates no ground, and the chunk is
            // passed over.
            const auto kind = static_cast<TerrainChunkKind>(version > 10 ? sub.ReadInt32() : 0);
            if (kind == TerrainChunkKind::Terrain || kind == TerrainChunkKind::TerrainRT) {
                std::unique_ptr<TerrainBase> terrain;
                if (kind == TerrainChunkKind::Terrain) {
                    terrain = std::make_unique<Terrain>(region_);
                } else {
                    terrain = std::make_unique<TerrainRT>(region_);
                }
                // Terrain is the one chunk whose failure ends the whole read. terrain_ is assigned
                // only after a successful load, so a failed one leaves the member as it was.
                if (!terrain->Load(sub, version)) {
                    Log(LogLevel::Error, "Failed to load the terrain of a level");
                    return false;
                }
                terrain_ = std::move(terrain);
            } else if (kind == TerrainChunkKind::GridRegion) {
                // A grid region that cannot read its payload stays, empty, as the level's ground.
                gridRegion_ = std::make_unique<GridRegion>(region_);
                MemoryReader payload = sub.ReadSubReader(sub.GetRemaining());
                if (!gridRegion_->Read(payload)) {
                    Log(LogLevel::Error, "Failed to read the grid region of a level");
                }
            }
            break;
        }
        case kChunkWater: {
            MemoryReader sub(data + start, chunkSize);
            CreateWater()->Load(sub);
            break;
        }
        case kChunkPathMesh: {
            MemoryReader sub(data + start, chunkSize);
            // pathMesh_ is used without a null test here and in WriteTo, so it has to exist before
            // either runs.
            if (!pathMesh_->Read(sub)) {
                Log(LogLevel::Detail, "Error loading recast path mesh");
            }
            break;
        }
        case kChunkNavigationGrid: {
            MemoryReader sub(data + start, chunkSize);
            cellGrid.Read(sub);
            break;
        }
        default:
            break;
        }
        // Every chunk is left by its size, whatever its reader consumed.
        reader.Seek(start + chunkSize);
    }

    // Half extents of the level on x and z, taken from the first source present: terrain, grid
    // region, a tree that already exists, then this default of 100.
    float hx = 100.0f;
    float hz = 100.0f;
    if (terrain_) {
        const AABB bounds = terrain_->GetBounds();
        hx = bounds.half.x;
        hz = bounds.half.z;
    } else if (gridRegion_) {
        const AABB bounds = gridRegion_->GetBoundingBox();
        hx = bounds.half.x;
        hz = bounds.half.z;
    } else if (space_) {
        const Vec3 h = space_->GetRoot()->GetHalfExtents();
        hx = h.x;
        hz = h.z;
    }
    // A sector map that is already allocated, for instance by its chunk, is kept. Otherwise it
    // gets the full extents rounded down: halves of 64.3 and 32 give 128 by 64.
    if (!sectorMap_.IsAllocated()) {
        sectorMap_.Resize(SaturatingCast<uint32_t>(std::floor(2.0f * hx)),
                          SaturatingCast<uint32_t>(std::floor(2.0f * hz)));
    }
    // The longer side is used for both axes, so this extent is square even when the level is not.
    const float extent = kLooseness * std::max(hx, hz);
    // The tree must be in place before ReadEntities runs, which inserts into it. Any earlier tree
    // is replaced here, after its extents have served as a fallback above.
    space_ = std::make_unique<Space<Entity>>(Vec3{hx, 0, hz}, Vec3{extent, 0, extent});
    if (region_ != nullptr) {
        if (World* world = region_->GetWorld()) {
            world->OnLevelBoundsChanged(this);
        }
    }

    std::vector<Entity*> created;
    if (entities.seen) {
        // The string table stands in front of the records in the same block, so reading it leaves
        // the reader at the entity count.
        MemoryReader block(data + entities.offset, entities.size);
        StringTable names;
        names.Read(block);
        ReadEntities(block, names, restoring, version >= 12, created);
    }
    if (levelData.seen) {
        MemoryReader block(data + levelData.offset, levelData.size);
        // Each record is an entity index, a length and that many bytes. The entity gets a
        // sub-reader, so one that consumes too little does not shift the next record. An index out
        // of range or one with a null slot costs only its own record.
        while (block.GetRemaining() >= 8) {
            const int32_t index = block.ReadInt32();
            const int32_t length = block.ReadInt32();
            if (length < 0 || static_cast<uint32_t>(length) > block.GetRemaining()) {
                break;
            }
            MemoryReader record = block.ReadSubReader(static_cast<size_t>(length));
            if (index >= 0 && static_cast<size_t>(index) < created.size() && created[size_t(index)] != nullptr) {
                created[size_t(index)]->ReadLevelData(record);
            }
        }
    }
    if (terrain_ && terrain_->GetKind() == TerrainBase::Kind::Editable) {
        auto& editable = static_cast<Terrain&>(*terrain_);
        // This waits for the end of the loop because the grid chunk may stand before or after the
        // terrain chunk. The grid is a local, gone when Read returns.
        editable.ApplyImpassableMap(cellGrid);
        if (gEngine != nullptr && gEngine->IsToolMode()) {
            editable.UpdateGeometry();
        }
    }
    loaded_ = true;
    return true;
}

void Level::ReadEntities(MemoryReader& reader, const StringTable& names, bool restoring, bool withUniqueIds,
                         std::vector<Entity*>& out) {
    const int32_t count = reader.ReadInt32();
    // The count is checked against the minimum record size before memory is reserved for it: 1000
    // records need at least 52000 bytes.
    if (count <= 0 || !reader.CheckCount(static_cast<uint64_t>(count), kEntityRecordMinimum)) {
        return;
    }
    out.reserve(static_cast<size_t>(count));
    ObjectManager& objects = ObjectManager::Instance();
    for (int32_t i = 0; i < count && reader.Ok(); ++i) {
        const int32_t nameIndex = static_cast<int32_t>(reader.ReadUInt32());
        const Coords coords = reader.ReadCoords();
        const char* nameText = names.GetString(nameIndex);
        const std::string name = nameText != nullptr ? nameText : "";
        bool hasId = false;
        UniqueId uid;
        if (withUniqueIds) {
            // From version 12 on a flag word follows the coords, and four id words follow a
            // non-zero flag. A record is 52 bytes in older files, and 56 or 72 from then on.
            hasId = reader.ReadUInt32() != 0;
            if (hasId) {
                for (int w = 0; w < 4; ++w) {
                    uid.SetWord(w, reader.ReadUInt32());
                }
            }
        }
        // A record cut short is given up before an object is made from its partial values.
        if (reader.Failed()) {
            break;
        }
        if (!IsFinite(coords)) {
            Log(LogLevel::Error, "Entity '%s' has non-finite coords, skipping", name);
            // The null slot keeps later entities at their file index. Were record 1 of 3 left out
            // instead, record 2 would land in slot 1 and receive the wrong level data.
            out.push_back(nullptr);
            continue;
        }
        Entity* entity = objects.CreateObjectFromFile<Entity>(name, 0, false);
        if (entity != nullptr && IsDropped(*entity, restoring)) {
            objects.DestroyObject(entity, kSource, __LINE__);
            entity = nullptr;
        }
        if (entity != nullptr) {
            // Id and placement are set before the record loads. The bounds are refreshed after it,
            // so they take in what the record set before the entity goes into the tree.
            if (hasId) {
                entity->SetUniqueId(uid);
            }
            entity->SetCoords(WorldCoords(region_, coords));
            objects.LoadObjectFromRecord(entity);
            entity->UpdateBounds();
            space_->Insert(entity);
        }
        out.push_back(entity);
        // Keeps the loading thread from starving the main thread while a large level loads.
        SleepMilliseconds(1);
    }
}

void Level::WriteHeader(BinaryWriter& writer) {
    writer.WriteBytes(kMagic, sizeof(kMagic));
    writer.WriteUInt8(static_cast<uint8_t>(kWriteVersion));
}

void Level::WriteEntityEntry(BinaryWriter& writer, int32_t nameIndex, const Coords& coords, const UniqueId* id) {
    writer.WriteInt32(nameIndex);
    writer.WriteCoords(coords);
    // The flag is written even without an id, because Read expects it from version 12 on.
    // kWriteVersion therefore can't go below 12 while this layout is used.
    writer.WriteUInt32(id != nullptr ? 1 : 0);
    if (id != nullptr) {
        for (int w = 0; w < 4; ++w) {
            writer.WriteUInt32(id->GetWord(w));
        }
    }
}

void Level::WriteLevelDataEntry(BinaryWriter& writer, int32_t entityIndex, const BinaryWriter& data) {
    writer.WriteInt32(entityIndex);
    writer.WriteInt32(static_cast<int32_t>(data.GetSize()));
    writer.WriteBytes(data.GetData(), data.GetSize());
}

void Level::WriteEntities(BinaryWriter& writer, const StringTable& names, const std::vector<Entity*>& entities) {
    writer.WriteInt32(static_cast<int32_t>(entities.size()));
    for (Entity* e : entities) {
        // Only the name's index is stored, so each name must already be in the table; WriteTo adds
        // them all before it calls this.
        WriteEntityEntry(writer, names.IndexOf(e->GetObjectNameString()), e->GetCoords().GetRegionCoords(),
                         e->HasUniqueId() ? &e->GetUniqueId() : nullptr);
    }
}

bool Level::Write(const std::string& path, bool runtimeTerrain) {
    BinaryWriter writer(1024);
    // The level is built in memory first, so a failure here leaves the target file unopened.
    if (!WriteTo(writer, runtimeTerrain)) {
        return false;
    }
    FileSystem* fs = EngineFileSystem();
    std::unique_ptr<File> file = fs != nullptr ? fs->OpenFile(path, 1) : nullptr;
    if (file == nullptr) {
        return false;
    }
    file->Write(0, writer.GetData(), writer.GetSize());
    fs->CloseFile(file);
    return true;
}

bool Level::WriteTo(BinaryWriter& writer, bool runtimeTerrain) {
    // One list serves both the entity chunk and the level data chunk. Its positions are the
    // indices stored in the second, so it must not be reordered or refilled between them.
    std::vector<Entity*> all;
    if (space_) {
        space_->CollectAll(all);
    }
    StringTable names;
    for (Entity* e : all) {
        names.Add(e->GetObjectNameString());
    }
    WriteHeader(writer);

    writer.BeginChunk(kChunkEntities);
    names.Write(writer);
    WriteEntities(writer, names, all);
    writer.EndChunk();

    writer.BeginChunk(kChunkLevelData);
    for (size_t i = 0; i < all.size(); ++i) {
        // The scratch buffer makes the length known before the bytes go out. An entity that writes
        // nothing gets no record.
        BinaryWriter scratch(1024);
        all[i]->WriteLevelData(scratch);
        if (scratch.GetSize() > 0 && scratch.GetData() != nullptr) {
            WriteLevelDataEntry(writer, static_cast<int32_t>(i), scratch);
        }
    }
    writer.EndChunk();

    // A run-time terrain is the finished form and is not written again.
    if (terrain_ && terrain_->GetKind() == TerrainBase::Kind::Editable) {
        const auto& editable = static_cast<const Terrain&>(*terrain_);
        writer.BeginChunk(kChunkTerrain);
        // Read picks the class to create from this word, so it has to agree with the writer called
        // below.
        writer.WriteInt32(
            static_cast<int32_t>(runtimeTerrain ? TerrainChunkKind::TerrainRT : TerrainChunkKind::Terrain));
        if (runtimeTerrain) {
            editable.WriteRunTime(writer);
        } else {
            editable.Write(writer);
        }
        writer.EndChunk();
    }
    if (gridRegion_) {
        writer.BeginChunk(kChunkTerrain);
        writer.WriteInt32(static_cast<int32_t>(TerrainChunkKind::GridRegion));
        gridRegion_->Write(writer);
        writer.EndChunk();
    }
    if (water_) {
        writer.BeginChunk(kChunkWater);
        water_->Save(writer);
        writer.EndChunk();
    }
    if (pathMesh_->IsLoaded()) {
        writer.BeginChunk(kChunkPathMesh);
        pathMesh_->Write(writer);
        writer.EndChunk();
    }

    writer.BeginChunk(kChunkSectorMap);
    sectorMap_.Write(writer);
    writer.EndChunk();

    return !writer.Failed();
}

} // namespace GAME
