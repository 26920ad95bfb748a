/*
 * Turns a chunk of compressed tiles into three Detour layers, each with its own tile cache,
 * navigation mesh and query, and keeps them current while obstacles come and go. Position queries
 * first shift into mesh space, whose origin is the low corner of the box, and then go through
 * NearestPoly, which remembers recent answers. Cylinders are handed to the library's caches, while
 * convex prisms are kept here and stamped in by RebuildTile. Adding or removing an obstacle only
 * queues work; Update must run before the navigation meshes show it. Update settles the library
 * first and rebuilds the noted tiles after it.
 */
#include "Engine/Navigation/PathMeshRecast.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace GAME {

namespace {

/// The library refuses more than this many pending changes per tile cache between updates, and
/// settles a cache within at most this many update calls per pending change.
constexpr int kMaxUpdateCalls = 4096;

// Yields null both for an unknown id and when there is no world. ReadRecords then refuses the
// mesh, and MeshToWorld leaves its point without a region.
Region* FindRegion(const Guid& id) {
    World* world = TheEngine().GetWorld();
    return world != nullptr ? world->GetRegionById(id, false) : nullptr;
}

/// Crossing-number test of (x, z) against a footprint polygon.
bool InsideFootprint(float x, float z, const std::vector<Vec3>& vertices) {
    bool inside = false;
    size_t n = vertices.size();
    // j trails i by one, so the first edge joins the last vertex to the first and closes the
    // polygon. With no vertices n - 1 wraps round, but the body is never entered and the answer is
    // false.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec3& a = vertices[i];
        const Vec3& b = vertices[j];
        // An edge counts only when its ends lie on different sides of z, which also keeps the
        // division from meeting a zero. For the square from (0, 0) to (4, 4) and the point (1, 1),
        // the edge at x = 4 flips the state and the edge at x = 0 lies left of the point and does
        // not, so the point is inside.
        if ((a.z > z) != (b.z > z) && x < (b.x - a.x) * (z - a.z) / (b.z - a.z) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

} // namespace

// The compressor, allocator and mesh process are made once and lent as raw pointers to each
// layer's tile cache, so they have to stay valid for as long as those caches build tiles.
PathMeshRecast::PathMeshRecast()
    : compressor_(std::make_unique<OVCompressor>()), allocator_(std::make_unique<OVAllocator>()),
      meshProcess_(std::make_unique<OVMeshProcess>()), lifetime_(std::make_shared<const int>(0)) {}

PathMeshRecast::~PathMeshRecast() {
    // Clear leaves each layer's pointers null, whether it queued the layers or freed them, so the
    // call after it cannot free anything twice.
    Clear();
    FreeLayers();
}

const dtQueryFilter& PathMeshRecast::GetFilter() {
    static const dtQueryFilter filter;
    return filter;
}

// The low corner of the box, which is the origin of mesh space: a centre of 100 and a half extent
// of 30 put it at 70.
IntVec3 PathMeshRecast::GetMeshMin() const {
    return IntVec3::Difference(box_.GetCentre(), box_.GetHalfExtents());
}

// Answers 0 when the layer is not loaded or no polygon is near. The index is not checked, so
// callers pass 0 or test it first. Though const, it writes to the remembered answers, so two
// threads may not call it on one mesh at once without a lock.
dtPolyRef PathMeshRecast::NearestPoly(int layerIndex, const Vec3& point) const {
    const PathMeshRecastLayer& layer = layers_[static_cast<size_t>(layerIndex)];
    if (layer.query == nullptr) {
        return 0;
    }
    for (const NearestAnswer& answer : nearest_) {
        // The comparison is exact, so only a repeat of the very same point is answered from
        // memory; a point that differs in the last bit is searched again.
        if (answer.layer == layerIndex && answer.point.x == point.x && answer.point.y == point.y &&
            answer.point.z == point.z) {
            return answer.ref;
        }
    }
    const float extents[3] = {kSearchExtent, kSearchExtent, kSearchExtent};
    // Starts at 0 so that a failed search reads as no polygon. That answer is remembered like any
    // other, which spares repeated searches for points off the mesh.
    dtPolyRef ref = 0;
    float nearest[3];
    layer.query->findNearestPoly(&point.x, extents, &GetFilter(), &ref, nearest);
    nearest_[nextNearest_] = {layerIndex, point, ref};
    // The slots are used as a ring: after the last one the index returns to 0 and the oldest
    // answer is overwritten.
    nextNearest_ = (nextNearest_ + 1) % nearest_.size();
    return ref;
}

// An index out of range gives 0, the same answer as a position with no polygon near it.
dtPolyRef PathMeshRecast::StartPoly(int layerIndex, const WorldVec3& position) const {
    if (layerIndex < 0 || layerIndex >= kLayerCount) {
        return 0;
    }
    return NearestPoly(layerIndex, ToMeshSpace(position));
}

// A polygon reference is good only while its tile stands, so remembered answers have to go
// whenever tiles may have been replaced. No valid layer index equals -1, so a forgotten slot never
// matches, and the ring position can stay where it is.
void PathMeshRecast::ForgetNearest() const {
    for (NearestAnswer& answer : nearest_) {
        answer.layer = -1;
    }
}

Vec3 PathMeshRecast::ToMeshSpace(const WorldVec3& position) const {
    IntVec3 offset = position.GetRegion() != nullptr ? position.GetRegion()->GetOffset() : IntVec3(0, 0, 0);
    // The two offsets are subtracted as integers before anything becomes a float, so large world
    // offsets cancel without losing precision. A region at 1000 and a mesh minimum of 900 turn the
    // local 12.5 into 112.5. A position without a region is measured from the world's origin.
    Vec3 shift = IntVec3::Difference(offset, GetMeshMin()).ToVec3();
    const Vec3& p = position.GetRegionPosition();
    return {p.x + shift.x, p.y + shift.y, p.z + shift.z};
}

// Looks the region up through layer 0 whichever layer the point came from, so a point found on
// another layer is refused when layer 0 has no polygon near it.
bool PathMeshRecast::MeshToWorld(const Vec3& point, WorldVec3& out) const {
    const PathMeshRecastLayer& layer = layers_[0];
    if (layer.query == nullptr) {
        return false;
    }
    dtPolyRef ref = NearestPoly(0, point);
    if (ref == 0) {
        return false;
    }
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    uint32_t index = 0;
    if (dtStatusSucceed(layer.navMesh->getTileAndPolyByRef(ref, &tile, &poly))) {
        // The flags hold the region's index plus one: flags of 3 name regionIds_[2]. Flags of 0
        // wrap round to the largest unsigned value and fail the bounds test below, as does the
        // starting index when the list is empty.
        index = static_cast<uint32_t>(poly->flags) - 1u;
    }
    Region* region = nullptr;
    Vec3 local = point;
    if (index < regionIds_.size()) {
        region = FindRegion(regionIds_[index]);
        if (region != nullptr) {
            // The reverse of the shift in ToMeshSpace: a mesh minimum of 900 and a region at 1000
            // bring the mesh-space 112.5 back to the local 12.5.
            Vec3 shift = IntVec3::Difference(GetMeshMin(), region->GetOffset()).ToVec3();
            local = {point.x + shift.x, point.y + shift.y, point.z + shift.z};
        }
    }
    // When no region was found, the point goes out still in mesh space under a null region, and
    // the result is true all the same. A caller that needs a place in the world has to look at the
    // region.
    out = WorldVec3(region, local);
    return true;
}

// Asks for a polygon of layer 0 within the search extent, not for a place inside the box, so a
// point slightly off the walkable surface still counts as held.
bool PathMeshRecast::ContainsPoint(const WorldVec3& position) const {
    const PathMeshRecastLayer& layer = layers_[0];
    if (layer.query == nullptr) {
        return false;
    }
    return NearestPoly(0, ToMeshSpace(position)) != 0;
}

float PathMeshRecast::RandomUnit() {
    // Scales the draw by one over two to the power of 31, so 1073741824 becomes 0.5. Detour calls
    // this through a function pointer as its source of random numbers.
    return static_cast<float>(CRand()) * (1.0f / 2147483648.0f);
}

// Every failure gives a default position: a bad index, a layer that is not loaded, no polygon near
// the centre, a failed search or a point that cannot be turned back into the world.
WorldVec3 PathMeshRecast::FindRandomPointNear(int layerIndex, const WorldVec3& centre, float radius) const {
    if (layerIndex < 0 || layerIndex >= kLayerCount) {
        return {};
    }
    const PathMeshRecastLayer& layer = layers_[static_cast<size_t>(layerIndex)];
    if (layer.query == nullptr) {
        return {};
    }
    Vec3 c = ToMeshSpace(centre);
    dtPolyRef start = NearestPoly(layerIndex, c);
    if (start == 0) {
        return {};
    }
    dtPolyRef found = 0;
    Vec3 point;
    // Detour uses the circle to choose which polygons it visits and then picks a point inside one
    // of them, so the point can lie somewhat beyond the radius. Passing the address of x relies on
    // x, y and z lying one after another.
    if (dtStatusFailed(layer.query->findRandomPointAroundCircle(start, &c.x, radius, &GetFilter(), &RandomUnit, &found,
                                                                &point.x))) {
        return {};
    }
    WorldVec3 out;
    if (!MeshToWorld(point, out)) {
        return {};
    }
    return out;
}

namespace {

/// Bits of a polygon reference that number the polygons of a tile.
constexpr int PolygonBits() {
    int bits = 0;
    // Finds the smallest width whose range covers the limit: for 1000 polygons it stops at 10,
    // since 512 is too few and 1024 is enough.
    while ((1 << bits) < PathMeshRecast::kMaxPolysPerTile) {
        ++bits;
    }
    return bits;
}

/// Detour's 32-bit polygon references keep at least ten bits of salt, so a layer addresses no more
/// tiles than this; the caches are sized from the file's numbers before Detour checks them.
constexpr int32_t kMaxTilesPerLayer = 1 << (22 - PolygonBits());
/// Obstacle references keep sixteen bits for the obstacle's index.
constexpr int32_t kMaxObstacles = 1 << 16;

/// Whether a compressed tile unpacks into grids the tile cache can build from: as many bytes as
/// its header's cells need, and connections that each lead to a walkable cell inside the layer
/// that connects back. Detour walks these grids without checks, so a damaged tile would send its
/// contour builder round a region with no edge (it divides by the edge count).
bool TileGridsAreSound(const uint8_t* data, int32_t size, dtTileCacheCompressor& compressor) {
    // The compressed grids begin at the next multiple of four after the header, as Detour lays
    // them out; a header of 54 bytes would put them at 56.
    constexpr size_t kHeaderSize = (sizeof(dtTileCacheLayerHeader) + 3) & ~size_t{3};
    if (size < 0 || static_cast<size_t>(size) < kHeaderSize) {
        return false;
    }
    dtTileCacheLayerHeader header;
    std::memcpy(&header, data, sizeof header);
    const int width = header.width;
    const int height = header.height;
    // The header keeps each side in one byte, so there are at most 255 * 255 = 65025 cells and the
    // product cannot overflow. A side of 0 is refused, since such a tile has nothing to build.
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (cells == 0) {
        return false;
    }
    // Three grids of one byte per cell lie one after another: heights, areas and connections. For
    // 4 by 3 cells the areas begin at byte 12 and the connections at 24, and 36 bytes must come
    // out. The heights are not examined here.
    std::vector<uint8_t> grids(cells * 3);
    int unpacked = 0;
    // The length has to match exactly; a shorter result would leave the tail of the buffer at zero
    // and pass for cells without connections.
    if (dtStatusFailed(compressor.decompress(data + kHeaderSize, size - static_cast<int32_t>(kHeaderSize), grids.data(),
                                             static_cast<int>(grids.size()), &unpacked)) ||
        static_cast<size_t>(unpacked) != grids.size()) {
        return false;
    }
    const uint8_t* areas = grids.data() + cells;
    const uint8_t* cons = areas + cells;
    // Directions as the tile cache numbers them: -x, +y, +x, -y.
    constexpr int kStepX[4] = {-1, 0, 1, 0};
    constexpr int kStepY[4] = {0, 1, 0, -1};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t cell = static_cast<size_t>(x + y * width);
            // The low four bits hold one link per direction; the upper four bits take no part in
            // this test.
            const unsigned links = cons[cell] & 0x0fu;
            if (links == 0) {
                continue;
            }
            if (areas[cell] == DT_TILECACHE_NULL_AREA) {
                return false;
            }
            for (int dir = 0; dir < 4; ++dir) {
                if ((links & (1u << dir)) == 0) {
                    continue;
                }
                const int nx = x + kStepX[dir];
                const int ny = y + kStepY[dir];
                // Has to come before the neighbour is looked up, because the index made from nx
                // and ny is valid only inside the layer.
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                    return false;
                }
                const size_t next = static_cast<size_t>(nx + ny * width);
                // Adding 2 and keeping two bits gives the opposite direction: 1 becomes 3, and 3
                // becomes 5 & 3 = 1. A link that the neighbour does not return is refused.
                if (areas[next] == DT_TILECACHE_NULL_AREA || (cons[next] & (1u << ((dir + 2) & 3))) == 0) {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

// Reads the parameters, sets up the cache, the navigation mesh and then the query, which needs the
// finished mesh, and last adds and builds the tiles one by one. On failure the half-built layer
// stays in place; Read clears it.
bool PathMeshRecast::ReadLayer(MemoryReader& reader, PathMeshRecastLayer& layer) {
    dtTileCacheParams& p = layer.params;
    p.orig[0] = reader.ReadFloat();
    p.orig[1] = reader.ReadFloat();
    p.orig[2] = reader.ReadFloat();
    p.cs = reader.ReadFloat();
    p.ch = reader.ReadFloat();
    p.width = reader.ReadInt32();
    p.height = reader.ReadInt32();
    p.walkableHeight = reader.ReadFloat();
    p.walkableRadius = reader.ReadFloat();
    p.walkableClimb = reader.ReadFloat();
    p.maxSimplificationError = reader.ReadFloat();
    p.maxTiles = reader.ReadInt32();
    p.maxObstacles = reader.ReadInt32();
    // The cell sizes are tested as not greater than zero, rather than as zero or less, so that a
    // NaN from the file is refused too. The tile and obstacle limits must be checked before init,
    // which allocates by them.
    if (reader.Failed() || p.width <= 0 || p.height <= 0 || p.maxTiles <= 0 || p.maxTiles > kMaxTilesPerLayer ||
        p.maxObstacles < 0 || p.maxObstacles > kMaxObstacles || !(p.cs > 0.0f) || !(p.ch > 0.0f)) {
        Log(LogLevel::Error, "Recast path mesh: bad tile-cache parameters");
        return false;
    }
    layer.tileCache = dtAllocTileCache();
    if (layer.tileCache == nullptr ||
        dtStatusFailed(layer.tileCache->init(&p, allocator_.get(), compressor_.get(), meshProcess_.get()))) {
        return false;
    }
    dtNavMeshParams navParams{};
    dtVcopy(navParams.orig, p.orig);
    navParams.tileWidth = static_cast<float>(p.width) * kTileUnit;
    navParams.tileHeight = static_cast<float>(p.height) * kTileUnit;
    navParams.maxTiles = p.maxTiles;
    navParams.maxPolys = kMaxPolysPerTile;
    layer.navMesh = dtAllocNavMesh();
    if (layer.navMesh == nullptr || dtStatusFailed(layer.navMesh->init(&navParams))) {
        return false;
    }
    layer.query = dtAllocNavMeshQuery();
    if (layer.query == nullptr || dtStatusFailed(layer.query->init(layer.navMesh, kQueryNodes))) {
        return false;
    }
    // Twelve is the fewest bytes a tile can take: its size, tx and ty at four bytes each. The
    // count is checked before the reserve below so that a damaged one cannot ask for a huge list.
    uint32_t tileCount = reader.ReadCount(12);
    if (reader.Failed()) {
        Log(LogLevel::Error, "Recast path mesh: tile count beyond the chunk");
        return false;
    }
    layer.tiles.reserve(tileCount);
    for (uint32_t i = 0; i < tileCount; ++i) {
        int32_t size = reader.ReadInt32();
        // The signed comparison also refuses a negative size. The 8 bytes on top of the tile's
        // data are its tx and ty, so the reads that follow stay inside the chunk.
        if (size < static_cast<int32_t>(sizeof(dtTileCacheLayerHeader)) ||
            !reader.CanRead(static_cast<size_t>(size) + 8)) {
            Log(LogLevel::Error, "Recast path mesh: tile %u runs past the chunk", i);
            reader.Fail();
            return false;
        }
        // The buffer has to come from Detour's own allocator, because the tile cache takes it over
        // and frees it the same way. Until addTile succeeds it still belongs to this method, and
        // each failure before that frees it.
        auto* data = static_cast<uint8_t*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
        if (data == nullptr) {
            return false;
        }
        reader.ReadBytes(data, static_cast<size_t>(size));
        // Inside braces the reads run from left to right, so tx is read before ty as the file has
        // them; arguments in an ordinary call would carry no such guarantee. The record only
        // borrows the data pointer.
        CompressedTileRecord record{data, size, reader.ReadInt32(), reader.ReadInt32()};
        if (!TileGridsAreSound(data, size, *compressor_)) {
            dtFree(data);
            Log(LogLevel::Error, "Recast path mesh: tile (%d, %d) unpacks into damaged grids", record.tx, record.ty);
            return false;
        }
        dtCompressedTileRef ref = 0;
        dtStatus status = layer.tileCache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, &ref);
        if (dtStatusFailed(status)) {
            dtFree(data);
            if (dtStatusDetail(status, DT_OUT_OF_MEMORY)) {
                // A sound tile with no free slot in the cache: the rest of the mesh still works.
                Log(LogLevel::Error, "Recast path mesh: no room for tile (%d, %d)", record.tx, record.ty);
                continue;
            }
            Log(LogLevel::Error, "Recast path mesh: tile (%d, %d) has a bad header", record.tx, record.ty);
            return false;
        }
        // Recorded before the build, so a tile that finds no room in the navigation mesh is still
        // written by Write. A tile the cache refused is not recorded and drops out of what Write
        // puts down.
        layer.tiles.push_back(record);
        // Builds each cached layer at this column, so when several tiles share tx and ty, the
        // earlier ones are built again as the later ones arrive.
        status = layer.tileCache->buildNavMeshTilesAt(record.tx, record.ty, layer.navMesh);
        if (dtStatusFailed(status)) {
            // One status can carry both details. Only plain lack of room is passed over; together
            // with a bad parameter it ends the read.
            if (dtStatusDetail(status, DT_OUT_OF_MEMORY) && !dtStatusDetail(status, DT_INVALID_PARAM)) {
                Log(LogLevel::Error, "Recast path mesh: no room for the navigation tile at (%d, %d)", record.tx,
                    record.ty);
                continue;
            }
            Log(LogLevel::Error, "Recast path mesh: tile (%d, %d) does not decompress", record.tx, record.ty);
            return false;
        }
    }
    return true;
}

// The old contents go first, so a chunk with a wrong tag still leaves the mesh empty. The tag is
// the three letters REC and a version byte, and another version is refused.
bool PathMeshRecast::Read(MemoryReader& reader) {
    Clear();
    ForgetNearest();
    ShapeChanged();
    if (reader.GetRemaining() < 8) {
        return false;
    }
    char tag[4];
    reader.ReadBytes(tag, 4);
    if (std::memcmp(tag, "REC", 3) != 0 || static_cast<uint8_t>(tag[3]) != kVersion) {
        return false;
    }
    // A chunk that fails part-way must not leave the layers built so far behind: the level would
    // take the mesh as loaded and search a mesh with tiles missing.
    if (!ReadRecords(reader)) {
        Clear();
        return false;
    }
    // The call before the read announced the emptied mesh; this one announces the tiles that have
    // been built since.
    ShapeChanged();
    return true;
}

// Walks records of a type, a size and that many bytes. Unknown types are skipped by their size.
// The result is true only when all three layers have a navigation mesh, so a chunk without a mesh
// record fails.
bool PathMeshRecast::ReadRecords(MemoryReader& reader) {
    while (!reader.AtEnd() && reader.Ok()) {
        int32_t type = reader.ReadInt32();
        int32_t size = reader.ReadInt32();
        // The sign is tested before the cast, since a negative size would turn into a huge
        // unsigned one.
        if (reader.Failed() || size < 0 || static_cast<uint32_t>(size) > reader.GetRemaining()) {
            Log(LogLevel::Error, "Recast path mesh: record runs past the chunk");
            return false;
        }
        if (type != kRecordMesh) {
            reader.Skip(static_cast<size_t>(size));
            continue;
        }
        // The mesh is read through a reader of its own, so a wrong count inside the record cannot
        // run on into the record after it.
        MemoryReader record = reader.ReadSubReader(static_cast<size_t>(size));
        uint32_t regionCount = record.ReadCount(16);
        if (record.Failed()) {
            return false;
        }
        regionIds_.resize(regionCount);
        for (Guid& id : regionIds_) {
            id.Read(record);
            // Each region named must already be known to the world, so the mesh can be read only
            // after its regions exist. The order of the list matters too, as the polygon flags
            // index into it.
            if (record.Failed() || FindRegion(id) == nullptr) {
                return false;
            }
        }
        box_ = IntBox::Read(record);
        for (PathMeshRecastLayer& layer : layers_) {
            if (!ReadLayer(record, layer)) {
                return false;
            }
        }
    }
    if (reader.Failed()) {
        return false;
    }
    return layers_[0].navMesh != nullptr && layers_[1].navMesh != nullptr && layers_[2].navMesh != nullptr;
}

// Obstacles are not written. They change only the built navigation tiles, while the compressed
// tiles stay as they were read.
void PathMeshRecast::Write(BinaryWriter& writer) const {
    WriteData(writer, regionIds_, box_, {&layers_[0].params, &layers_[1].params, &layers_[2].params},
              {&layers_[0].tiles, &layers_[1].tiles, &layers_[2].tiles});
}

// Works on its arguments alone. The order of the fields has to match ReadRecords and ReadLayer
// exactly, and a change of layout needs a new kVersion, as Read checks nothing else to tell
// layouts apart.
void PathMeshRecast::WriteData(BinaryWriter& writer, const std::vector<Guid>& regionIds, const IntBox& box,
                               const std::array<const dtTileCacheParams*, kLayerCount>& params,
                               const std::array<const std::vector<CompressedTileRecord>*, kLayerCount>& tiles) {
    writer.WriteBytes("REC", 3);
    writer.WriteByte(kVersion);
    writer.BeginChunk(kRecordMesh);
    writer.WriteUInt32(static_cast<uint32_t>(regionIds.size()));
    for (const Guid& id : regionIds) {
        id.Write(writer);
    }
    box.Write(writer);
    for (int i = 0; i < kLayerCount; ++i) {
        const dtTileCacheParams& p = *params[static_cast<size_t>(i)];
        // Such a layer cannot be read back; it is still written, so that the chunk keeps its shape.
        if (p.width < 0) {
            Log(LogLevel::Error, "ERROR: Recast path mesh layer %d is written with the negative width %d", i, p.width);
        }
        writer.WriteFloat(p.orig[0]);
        writer.WriteFloat(p.orig[1]);
        writer.WriteFloat(p.orig[2]);
        writer.WriteFloat(p.cs);
        writer.WriteFloat(p.ch);
        writer.WriteInt32(p.width);
        writer.WriteInt32(p.height);
        writer.WriteFloat(p.walkableHeight);
        writer.WriteFloat(p.walkableRadius);
        writer.WriteFloat(p.walkableClimb);
        writer.WriteFloat(p.maxSimplificationError);
        writer.WriteInt32(p.maxTiles);
        writer.WriteInt32(p.maxObstacles);
        const std::vector<CompressedTileRecord>& list = *tiles[static_cast<size_t>(i)];
        writer.WriteInt32(static_cast<int32_t>(list.size()));
        for (const CompressedTileRecord& tile : list) {
            writer.WriteInt32(tile.size);
            writer.WriteBytes(tile.data, static_cast<size_t>(tile.size));
            writer.WriteInt32(tile.tx);
            writer.WriteInt32(tile.ty);
        }
    }
    writer.EndChunk();
}

void PathMeshRecast::Clear() {
    // These are plain pointers; clearing the list deletes no obstacle.
    obstacles_.clear();
    for (auto& list : convex_) {
        list.clear();
    }
    for (auto& list : dirtyTiles_) {
        list.clear();
    }
    for (auto& list : refusedRemovals_) {
        list.clear();
    }
    bool any = false;
    for (const PathMeshRecastLayer& layer : layers_) {
        any = any || layer.navMesh != nullptr || layer.query != nullptr || layer.tileCache != nullptr;
    }
    if (any) {
        // The path finder's thread frees the layers so that the main thread never waits on it.
        // Without a path finder (none made yet, or the engine has ended it) they are freed here:
        // making one only for this would leave its thread running until the process exits.
        if (PathFinder* finder = PathFinder::Existing()) {
            finder->QueueRecastMeshDeletion(this);
        } else {
            FreeLayers();
        }
        // The queue has to take the pointers before its call returns, because they are nulled
        // here. From then on queries find no layer and answer that nothing is there. The tile
        // records go as well, since their data belongs to the tile cache.
        for (PathMeshRecastLayer& layer : layers_) {
            layer.navMesh = nullptr;
            layer.query = nullptr;
            layer.tileCache = nullptr;
            layer.tiles.clear();
        }
    }
    regionIds_.clear();
    ForgetNearest();
    ShapeChanged();
    changePending_ = false;
    // Paths built over the old contents see their mesh gone.
    lifetime_ = std::make_shared<const int>(0);
}

// The query is freed before the mesh it searches. Null pointers are accepted, so layers that were
// never built or only half built can be passed. Resetting the layer drops the tile records, whose
// data went with the cache.
void PathMeshRecast::FreeLayers() {
    for (PathMeshRecastLayer& layer : layers_) {
        dtFreeNavMeshQuery(layer.query);
        dtFreeNavMesh(layer.navMesh);
        dtFreeTileCache(layer.tileCache);
        layer = PathMeshRecastLayer{};
    }
}

void PathMeshRecast::AddPortal(Portal* portal) {
    portals_.push_back(portal);
}

// A portal that is not listed is ignored, which PathMeshIndex relies on when it asks each of its
// meshes to drop one. Only the first match goes, so a portal added twice has to be removed twice.
void PathMeshRecast::RemovePortal(Portal* portal) {
    auto it = std::find(portals_.begin(), portals_.end(), portal);
    if (it != portals_.end()) {
        portals_.erase(it);
    }
}

void PathMeshRecast::Update(float elapsed) {
    ForgetNearest();
    bool settled = true;
    for (int i = 0; i < kLayerCount; ++i) {
        PathMeshRecastLayer& layer = layers_[static_cast<size_t>(i)];
        if (layer.tileCache == nullptr) {
            continue;
        }
        // Repeats the library's update until it reports nothing left, fails or reaches the call
        // limit. Work left over in one layer makes settled false for the whole mesh and so keeps
        // changePending_ set.
        auto settle = [&layer, elapsed, &settled] {
            bool upToDate = false;
            for (int calls = 0; calls < kMaxUpdateCalls && !upToDate; ++calls) {
                if (dtStatusFailed(layer.tileCache->update(elapsed, layer.navMesh, &upToDate))) {
                    break;
                }
            }
            settled = settled && upToDate;
        };
        settle();
        // Refused removals go in once the settled cache has emptied its change queue.
        auto& refused = refusedRemovals_[static_cast<size_t>(i)];
        size_t before = refused.size();
        // An accepted removal is erased without moving k, because the next entry slides into its
        // place; a refused one is stepped over and waits for the next update.
        for (size_t k = 0; k < refused.size();) {
            if (dtStatusSucceed(layer.tileCache->removeObstacle(refused[k]))) {
                refused.erase(refused.begin() + static_cast<std::ptrdiff_t>(k));
            } else {
                ++k;
            }
        }
        // Accepted removals have queued new changes, which must be worked off before the tiles
        // below are rebuilt.
        if (refused.size() != before) {
            settle();
        }
        auto& dirty = dirtyTiles_[static_cast<size_t>(i)];
        // Several obstacles may have noted the same tile; sorting first brings the repeats
        // together so that each tile is rebuilt once.
        std::sort(dirty.begin(), dirty.end());
        dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
        // This has to follow the library's update, which rebuilds the tiles its own obstacles
        // touch without the prisms. Done in the other order, that rebuild would wipe the prisms
        // out again.
        for (dtCompressedTileRef ref : dirty) {
            RebuildTile(i, ref);
        }
        dirty.clear();
        settled = settled && refused.empty();
    }
    ForgetNearest();
    // The tiles change only where obstacles came or went; while the library has changes left
    // over, the next update may change them again.
    if (changePending_) {
        ShapeChanged();
        changePending_ = !settled;
    }
}

// Notes the tiles under the obstacle's bounds and rebuilds nothing itself. The height runs from
// the centre's y upward: a y of 10 and a height of 5 cover 10 to 15. The layer must have a tile
// cache, which the callers check.
void PathMeshRecast::MarkConvexTiles(int layerIndex, const ConvexTileObstacle& obstacle) {
    PathMeshRecastLayer& layer = layers_[static_cast<size_t>(layerIndex)];
    float bmin[3] = {obstacle.centre.x, obstacle.centre.y, obstacle.centre.z};
    float bmax[3] = {obstacle.centre.x, obstacle.centre.y + obstacle.height, obstacle.centre.z};
    for (const Vec3& v : obstacle.vertices) {
        bmin[0] = std::min(bmin[0], v.x);
        bmin[2] = std::min(bmin[2], v.z);
        bmax[0] = std::max(bmax[0], v.x);
        bmax[2] = std::max(bmax[2], v.z);
    }
    constexpr int kMaxTouched = 64;
    dtCompressedTileRef touched[kMaxTouched];
    int count = 0;
    layer.tileCache->queryTiles(bmin, bmax, touched, &count, kMaxTouched);
    auto& dirty = dirtyTiles_[static_cast<size_t>(layerIndex)];
    dirty.insert(dirty.end(), touched, touched + count);
}

// Does the library's tile build by hand so that the prisms can be stamped into the grid between
// unpacking and region building. Returns false when the reference no longer names a tile or a step
// fails.
bool PathMeshRecast::RebuildTile(int layerIndex, dtCompressedTileRef ref) {
    PathMeshRecastLayer& layer = layers_[static_cast<size_t>(layerIndex)];
    dtTileCache* cache = layer.tileCache;
    const dtCompressedTile* tile = cache->getTileByRef(ref);
    if (tile == nullptr || tile->header == nullptr) {
        return false;
    }
    const dtTileCacheParams& p = *cache->getParams();
    const dtTileCacheLayerHeader& header = *tile->header;
    dtTileCacheLayer* cells = nullptr;
    // The grid is unpacked afresh from the compressed tile each time, so the marks of removed
    // obstacles vanish by themselves and those of all present obstacles have to be made again.
    if (dtStatusFailed(
            dtDecompressTileCacheLayer(allocator_.get(), compressor_.get(), tile->data, tile->dataSize, &cells))) {
        return false;
    }
    // The library's own obstacles, then our convex prisms.
    for (int i = 0; i < cache->getObstacleCount(); ++i) {
        const dtTileCacheObstacle* ob = cache->getObstacle(i);
        // Obstacles still being added or removed are left out; the library handles those through
        // its own queue.
        if (ob->state != DT_OBSTACLE_PROCESSED) {
            continue;
        }
        bool touches = false;
        for (int t = 0; t < ob->ntouched; ++t) {
            touches = touches || ob->touched[t] == ref;
        }
        if (!touches) {
            continue;
        }
        // Area 0 is Detour's null area, so marked cells are left out when the regions are built.
        // The two dtMarkBoxArea calls differ in their arguments: one takes the corners of an
        // upright box, the other a centre, half extents and rotation.
        if (ob->type == DT_OBSTACLE_CYLINDER) {
            dtMarkCylinderArea(*cells, header.bmin, p.cs, p.ch, ob->cylinder.pos, ob->cylinder.radius,
                               ob->cylinder.height, 0);
        } else if (ob->type == DT_OBSTACLE_BOX) {
            dtMarkBoxArea(*cells, header.bmin, p.cs, p.ch, ob->box.bmin, ob->box.bmax, 0);
        } else if (ob->type == DT_OBSTACLE_ORIENTED_BOX) {
            dtMarkBoxArea(*cells, header.bmin, p.cs, p.ch, ob->orientedBox.center, ob->orientedBox.halfExtents,
                          ob->orientedBox.rotAux, 0);
        }
    }
    const int w = header.width;
    const int h = header.height;
    for (const ConvexTileObstacle& ob : convex_[static_cast<size_t>(layerIndex)]) {
        for (int z = 0; z < h; ++z) {
            for (int x = 0; x < w; ++x) {
                // The cell's centre is tested, hence the half: with a minimum of 10, a cell size
                // of 0.5 and x = 3 it lies at 10 + 3.5 * 0.5 = 11.75.
                float cx = header.bmin[0] + (static_cast<float>(x) + 0.5f) * p.cs;
                float cz = header.bmin[2] + (static_cast<float>(z) + 0.5f) * p.cs;
                if (InsideFootprint(cx, cz, ob.vertices)) {
                    cells->areas[x + z * w] = 0;
                }
            }
        }
    }
    // The climb is turned into whole height steps, rounded down: 0.5 over a cell height of 0.2 is
    // 2.5 and gives 2.
    const int walkableClimbVx = static_cast<int>(p.walkableClimb / p.ch);
    dtTileCacheContourSet* contours = dtAllocTileCacheContourSet(allocator_.get());
    dtTileCachePolyMesh* polys = dtAllocTileCachePolyMesh(allocator_.get());
    // Each step works on the output of the one before, and the chain stops at the first failure,
    // so the later ones never see unfinished data.
    bool ok = contours != nullptr && polys != nullptr &&
              dtStatusSucceed(dtBuildTileCacheRegions(allocator_.get(), *cells, walkableClimbVx)) &&
              dtStatusSucceed(dtBuildTileCacheContours(allocator_.get(), *cells, walkableClimbVx,
                                                       p.maxSimplificationError, *contours)) &&
              dtStatusSucceed(dtBuildTileCachePolyMesh(allocator_.get(), *contours, *polys));
    if (ok) {
        dtNavMeshCreateParams params{};
        params.verts = polys->verts;
        params.vertCount = polys->nverts;
        params.polys = polys->polys;
        params.polyAreas = polys->areas;
        params.polyFlags = polys->flags;
        params.polyCount = polys->npolys;
        params.nvp = DT_VERTS_PER_POLYGON;
        params.walkableHeight = p.walkableHeight;
        params.walkableRadius = p.walkableRadius;
        params.walkableClimb = p.walkableClimb;
        params.tileX = header.tx;
        params.tileY = header.ty;
        params.tileLayer = header.tlayer;
        params.cs = p.cs;
        params.ch = p.ch;
        params.buildBvTree = false;
        dtVcopy(params.bmin, header.bmin);
        dtVcopy(params.bmax, header.bmax);
        // The areas and flags have to be final before the tile data is made from them. MeshToWorld
        // later reads the region from those flags.
        meshProcess_->process(&params, polys->areas, polys->flags);
        // Detour refuses a tile where one already stands, so the old one goes first. It goes even
        // when no polygons are left, which is how a fully blocked tile disappears. A failed build
        // never gets here and leaves the old tile standing.
        layer.navMesh->removeTile(layer.navMesh->getTileRefAt(header.tx, header.ty, header.tlayer), nullptr, nullptr);
        if (params.polyCount > 0) {
            unsigned char* data = nullptr;
            int size = 0;
            if (dtCreateNavMeshData(&params, &data, &size)) {
                // The navigation mesh owns the data only once addTile succeeds, so a refusal has
                // to free it here.
                if (dtStatusFailed(layer.navMesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                    dtFree(data);
                    ok = false;
                }
            } else {
                ok = false;
            }
        }
    }
    // Reached on success and failure alike. The tile data is a copy, so the intermediate meshes
    // can go at once; those that were never allocated are null, which the free functions accept.
    dtFreeTileCachePolyMesh(allocator_.get(), polys);
    dtFreeTileCacheContourSet(allocator_.get(), contours);
    dtFreeTileCacheLayer(allocator_.get(), cells);
    return ok;
}

// Takes the cylinder in mesh space, as nothing is shifted here. The entry holds one reference per
// layer and is what RemoveObstacle needs later; a layer that refuses the obstacle leaves its
// reference unset, and the others still take it.
RecastObstacleEntry PathMeshRecast::AddCylinderObstacle(const ObstacleCylinder& cylinder, PathObstacle* obstacle) {
    RecastObstacleEntry entry;
    entry.mesh = this;
    const float pos[3] = {cylinder.x, cylinder.y, cylinder.z};
    for (int i = 0; i < kLayerCount; ++i) {
        PathMeshRecastLayer& layer = layers_[static_cast<size_t>(i)];
        if (layer.tileCache == nullptr) {
            continue;
        }
        dtObstacleRef ref = 0;
        if (dtStatusSucceed(layer.tileCache->addObstacle(pos, cylinder.radius, cylinder.radius, &ref))) {
            entry.refs[static_cast<size_t>(i)] = ref;
            if (!convex_[static_cast<size_t>(i)].empty()) {
                // The library rebuilds the tiles it touches without our prisms; ours follows.
                ConvexTileObstacle bounds;
                bounds.centre = {cylinder.x, cylinder.y, cylinder.z};
                bounds.height = cylinder.radius;
                // Two opposite corners are enough, because MarkConvexTiles takes only the least
                // and greatest x and z: an x of 10 and a radius of 2 give 8 to 12.
                bounds.vertices = {{cylinder.x - cylinder.radius, 0, cylinder.z - cylinder.radius},
                                   {cylinder.x + cylinder.radius, 0, cylinder.z + cylinder.radius}};
                MarkConvexTiles(i, bounds);
            }
        }
    }
    obstacles_.push_back(obstacle);
    changePending_ = true;
    return entry;
}

// Flattens the box's corners onto the ground plane and keeps their hull as a prism in each layer.
// A hull of fewer than three points makes no prism, yet the obstacle is still listed and the entry
// comes back without references.
RecastObstacleEntry PathMeshRecast::AddConvexObstacle(const OrientedBox& box, PathObstacle* obstacle) {
    RecastObstacleEntry entry;
    entry.mesh = this;
    entry.convex = true;
    std::array<Vec3, 8> corners;
    box.GetCorners(corners);
    std::vector<Vec2> flat;
    flat.reserve(8);
    float minY = 10000.0f;
    float maxY = -10000.0f;
    for (const Vec3& c : corners) {
        flat.push_back({c.x, c.z});
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    std::vector<Vec2> hull = ConvexHull2D(flat);
    if (hull.size() >= 3) {
        // The base lies one unit below the lowest corner and the top at the highest: corners from
        // y 2 to 6 give a base of 1 and a height of 5.
        Vec3 centre{box.center.x, minY - 1.0f, box.center.z};
        float height = maxY + 1.0f - minY;
        for (int i = 0; i < kLayerCount; ++i) {
            PathMeshRecastLayer& layer = layers_[static_cast<size_t>(i)];
            if (layer.tileCache == nullptr) {
                continue;
            }
            auto& list = convex_[static_cast<size_t>(i)];
            // Prisms are held to the same limit as the library's own obstacles. A full layer is
            // passed over and gets no reference, while the other layers may still take the prism.
            if (static_cast<int>(list.size()) >= layer.tileCache->getParams()->maxObstacles) {
                continue;
            }
            ConvexTileObstacle ob;
            ob.ref = nextConvexRef_++;
            // kNoRef marks a layer without the obstacle, so the counter must not hand it out; it
            // starts again at 1.
            if (nextConvexRef_ == RecastObstacleEntry::kNoRef) {
                nextConvexRef_ = 1;
            }
            ob.centre = centre;
            ob.height = height;
            // Pushes each corner straight away from the centre by the layer's widening; a Vec2's y
            // holds the z here. A corner 3 and 4 units off lies at distance 5, so a push of 1
            // moves it by 0.6 and 0.8. A corner exactly on the centre has no direction and stays,
            // which also avoids dividing by zero.
            for (const Vec2& v : hull) {
                float dx = v.x - centre.x;
                float dz = v.y - centre.z;
                float len = std::sqrt(dx * dx + dz * dz);
                float push = kObstacleWidening[i];
                Vec3 widened{v.x, centre.y, v.y};
                if (len > 0.0f) {
                    widened.x += dx / len * push;
                    widened.z += dz / len * push;
                }
                ob.vertices.push_back(widened);
            }
            list.push_back(ob);
            entry.refs[static_cast<size_t>(i)] = ob.ref;
            MarkConvexTiles(i, ob);
        }
    }
    obstacles_.push_back(obstacle);
    changePending_ = true;
    return entry;
}

// The entry must come from this mesh, as its references mean nothing elsewhere. Prisms are dropped
// from the list here, cylinders through the library's queue, and the navigation tiles follow at
// the next Update.
void PathMeshRecast::RemoveObstacle(const RecastObstacleEntry& entry, PathObstacle* obstacle) {
    for (int i = 0; i < kLayerCount; ++i) {
        uint32_t ref = entry.refs[static_cast<size_t>(i)];
        PathMeshRecastLayer& layer = layers_[static_cast<size_t>(i)];
        if (ref == RecastObstacleEntry::kNoRef || layer.tileCache == nullptr) {
            continue;
        }
        if (entry.convex) {
            auto& list = convex_[static_cast<size_t>(i)];
            auto it =
                std::find_if(list.begin(), list.end(), [ref](const ConvexTileObstacle& o) { return o.ref == ref; });
            if (it != list.end()) {
                // Copied before the erase, because the iterator is invalid afterwards and the
                // footprint is still needed to find the tiles to rebuild.
                ConvexTileObstacle gone = *it;
                list.erase(it);
                MarkConvexTiles(i, gone);
            }
            continue;
        }
        const dtTileCacheObstacle* ob = layer.tileCache->getObstacleByRef(ref);
        // Where the layer has prisms, the library's rebuild after the removal will lose them, so
        // the touched tiles are noted for a rebuild of our own. They are copied now, while the
        // obstacle still holds its list.
        if (ob != nullptr && !convex_[static_cast<size_t>(i)].empty()) {
            auto& dirty = dirtyTiles_[static_cast<size_t>(i)];
            dirty.insert(dirty.end(), ob->touched, ob->touched + ob->ntouched);
        }
        if (dtStatusFailed(layer.tileCache->removeObstacle(ref))) {
            // The change queue is full: the obstacle would block the mesh for good, so the
            // removal is tried again at the next update.
            refusedRemovals_[static_cast<size_t>(i)].push_back(ref);
        }
    }
    // Drops every mention of the pointer, and does nothing when there is none. The obstacle itself
    // is not deleted.
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), obstacle), obstacles_.end());
    changePending_ = true;
}

} // namespace GAME
