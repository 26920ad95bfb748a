// The walkable ground of one level as Recast/Detour data: three navigation layers, one per pathing
// size (0 "Small", 1 "Medium", 2 "Large"), each a tile cache of compressed tiles built into a Detour
// navigation mesh with a query object over it. Read from the level's REC chunk (chunk 11) and
// written back with the level. A mesh may span several regions: every polygon's flags hold
// 1 + the index of its region in the mesh's region list, so found points turn back into
// region-relative positions. Dynamic obstacles are cut into the tile caches; convex prisms are
// kept here and marked into the tiles they touch by our own rebuild step, since the library only
// knows cylinders and boxes.
//
// Mesh coordinates are world-integer coordinates measured from the mesh's minimum corner
// (box centre − box half extents).
//
// Owned by its Level. Read on the level loading thread; everything else on the main thread. A
// cleared mesh hands its Detour objects to the path finder's deletion thread; paths built over a
// mesh hold it weakly and end once it is cleared.
#pragma once

#include "Engine/Level/IntBox.h"
#include "Engine/Navigation/TileCacheGlue.h"
#include "Engine/World/WorldCoords.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace GAME {

class BinaryWriter;
class GraphicsPrimitiveDrawer;
class MemoryReader;
class PathMeshRecast;
class PathObstacle;
class PathRecast;
class Portal;
class Region;
struct ObstacleCylinder;

/// One compressed tile as read: the tile cache owns and frees the bytes once it has taken them.
struct CompressedTileRecord {
    uint8_t* data = nullptr;
    int32_t size = 0;
    int32_t tx = 0;
    int32_t ty = 0;
};

/// A convex prism cut into one layer: footprint of up to 8 vertices at the base height.
struct ConvexTileObstacle {
    uint32_t ref = 0;
    Vec3 centre;
    std::vector<Vec3> vertices;
    float height = 0.0f;
};

/// One navigation layer of a mesh; the pointers are owned by the layer until handed to the
/// deletion thread.
struct PathMeshRecastLayer {
    dtNavMesh* navMesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtTileCache* tileCache = nullptr;
    std::vector<CompressedTileRecord> tiles;
    dtTileCacheParams params{};
};

/// Where one obstacle sits in one mesh: the tile-cache reference on each layer (kNoRef for none).
/// convex tells whether the references name our own convex prisms or the library's cylinders.
struct RecastObstacleEntry {
    static constexpr uint32_t kNoRef = 0xFFFFFFFFu;

    PathMeshRecast* mesh = nullptr;
    std::array<uint32_t, 3> refs = {kNoRef, kNoRef, kNoRef};
    bool convex = false;
};

class PathMeshRecast {
public:
    static constexpr int kLayerCount = 3;
    static constexpr int32_t kRecordMesh = 1;
    static constexpr uint8_t kVersion = 2;
    /// Navigation tiles are sized by this, not by the cell size.
    static constexpr float kTileUnit = 0.2f;
    static constexpr int kMaxPolysPerTile = 1000;
    static constexpr int kQueryNodes = 2048;
    static constexpr float kSearchExtent = 2.0f;
    static constexpr int kMaxPathPolys = 256;
    static constexpr int kMaxStraightPoints = 256;
    static constexpr float kMinPointSpacing = 0.02f;
    /// How far a convex footprint is widened on each layer.
    static constexpr float kObstacleWidening[kLayerCount] = {0.4f, 0.6f, 0.8f};

    PathMeshRecast();
    virtual ~PathMeshRecast();
    PathMeshRecast(const PathMeshRecast&) = delete;
    PathMeshRecast& operator=(const PathMeshRecast&) = delete;

    /// Reads the REC data from a reader bounded to the chunk. False on a wrong tag or version, a
    /// region that does not exist, a layer Detour cannot set up, or a tile that is damaged; a
    /// failed read leaves the mesh empty.
    bool Read(MemoryReader& reader);
    void Write(BinaryWriter& writer) const;
    /// Writes REC data from its parts; the content builder's baker writes through this too.
    static void WriteData(BinaryWriter& writer, const std::vector<Guid>& regionIds, const IntBox& box,
                          const std::array<const dtTileCacheParams*, kLayerCount>& params,
                          const std::array<const std::vector<CompressedTileRecord>*, kLayerCount>& tiles);
    /// Layer 0 has a navigation mesh.
    bool IsLoaded() const { return layers_[0].navMesh != nullptr; }
    /// Hands the Detour data to the deletion thread and forgets it; box, portals and glue stay.
    void Clear();

    const IntBox& GetBox() const { return box_; }
    IntVec3 GetMeshMin() const;
    const std::vector<Guid>& GetRegionIds() const { return regionIds_; }
    const PathMeshRecastLayer& GetLayer(int i) const { return layers_[static_cast<size_t>(i)]; }

    /// Describes the walkable polygons of layer 0, rebuilt from its compressed tiles, to the
    /// drawer, each mesh point placed by the transform; nothing without a tile cache, and nothing
    /// more after a tile that does not rebuild.
    void DebugDrawTileCache(const Coords& transform, GraphicsPrimitiveDrawer* drawer) const;

    Vec3 ToMeshSpace(const WorldVec3& position) const;
    /// The region-relative position of a mesh point, through the region of its nearest polygon;
    /// false, output unchanged, when no polygon lies near it.
    bool MeshToWorld(const Vec3& point, WorldVec3& out) const;
    /// A polygon of layer 0 lies within the search box of the position.
    bool ContainsPoint(const WorldVec3& position) const;
    /// A random point on layer L within radius of the centre; empty when there is none.
    WorldVec3 FindRandomPointNear(int layer, const WorldVec3& centre, float radius) const;
    /// CRand() × 2^−31: the random source handed to Detour, so that its picks follow the rules'
    /// stream.
    static float RandomUnit();

    /// Applies pending tile-cache changes on every layer, then rebuilds tiles touched by convex
    /// obstacles; removals the library refused earlier are retried once the queue has emptied.
    void Update(float elapsed);

    void AddPortal(Portal* portal);
    void RemovePortal(Portal* portal);
    const std::vector<Portal*>& GetPortals() const { return portals_; }

    // Obstacles (positions in mesh coordinates)
    RecastObstacleEntry AddCylinderObstacle(const ObstacleCylinder& cylinder, PathObstacle* obstacle);
    RecastObstacleEntry AddConvexObstacle(const OrientedBox& box, PathObstacle* obstacle);
    void RemoveObstacle(const RecastObstacleEntry& entry, PathObstacle* obstacle);
    const std::vector<PathObstacle*>& GetObstacles() const { return obstacles_; }
    const std::vector<ConvexTileObstacle>& GetConvexObstacles(int layer) const {
        return convex_[static_cast<size_t>(layer)];
    }

    // Searches, for the path finder (positions are world positions)
    /// A path found is built in the spare path when one is given, which is then taken; a failed
    /// search leaves the spare where it is.
    /// A start polygon the caller already knows for the layer is taken as it is.
    std::unique_ptr<PathRecast> FindPathInMesh(int layer, const WorldVec3& from, const WorldVec3& to,
                                               std::unique_ptr<PathRecast>* spare = nullptr,
                                               std::optional<dtPolyRef> knownStart = std::nullopt);
    std::unique_ptr<PathRecast> FindPathViaPortals(int layer, const WorldVec3& from, WorldVec3& exit,
                                                   PathMeshRecast* target);
    WorldVec3 FindFurthestPointInMesh(int layer, const WorldVec3& from, const WorldVec3& to) const;

    /// Expires when the mesh is cleared or destroyed; paths hold it to know their mesh is alive.
    std::weak_ptr<const int> GetLifetime() const { return lifetime_; }

    /// The polygon of the layer that a search from the position starts on, 0 for none.
    dtPolyRef StartPoly(int layer, const WorldVec3& position) const;

    /// Counts every change of any mesh's polygons, and of which meshes are filed, in the process:
    /// what was learnt of the meshes under one count holds while it stays. Any thread.
    static uint64_t ShapeVersion() { return shapeVersion_.load(std::memory_order_acquire); }
    static void ShapeChanged() { shapeVersion_.fetch_add(1, std::memory_order_acq_rel); }

    /// The one filter of every navigation query: default include and exclude flags and costs.
    static const dtQueryFilter& GetFilter();

private:
    /// The polygon of the layer nearest the mesh point within the search box, 0 for none. The
    /// last few answers are kept until the next update changes the tiles, since a search asks
    /// again for the end points it has just resolved.
    dtPolyRef NearestPoly(int layer, const Vec3& point) const;
    void ForgetNearest() const;

    /// The records after the tag; false on the first damage, with the layers read so far kept.
    bool ReadRecords(MemoryReader& reader);
    bool ReadLayer(MemoryReader& reader, PathMeshRecastLayer& layer);
    /// Rebuilds the navigation tile of a compressed tile with every processed library obstacle and
    /// every convex obstacle of the layer marked.
    bool RebuildTile(int layer, dtCompressedTileRef ref);
    void MarkConvexTiles(int layer, const ConvexTileObstacle& obstacle);
    void FreeLayers();

    std::array<PathMeshRecastLayer, kLayerCount> layers_;
    IntBox box_;
    std::vector<Guid> regionIds_;
    std::vector<Portal*> portals_;
    std::unique_ptr<OVCompressor> compressor_;
    std::unique_ptr<OVAllocator> allocator_;
    std::unique_ptr<OVMeshProcess> meshProcess_;
    std::vector<PathObstacle*> obstacles_;

    std::array<std::vector<ConvexTileObstacle>, kLayerCount> convex_;
    std::array<std::vector<dtCompressedTileRef>, kLayerCount> dirtyTiles_;
    std::array<std::vector<uint32_t>, kLayerCount> refusedRemovals_;
    uint32_t nextConvexRef_ = 1;
    struct NearestAnswer {
        int layer = -1;
        Vec3 point;
        dtPolyRef ref = 0;
    };
    mutable std::array<NearestAnswer, 4> nearest_;
    /// Obstacle changes are queued until the next update builds them into the tiles.
    bool changePending_ = false;
    static inline std::atomic<uint64_t> shapeVersion_{0};
    mutable size_t nextNearest_ = 0;
    std::shared_ptr<const int> lifetime_;
};

} // namespace GAME
