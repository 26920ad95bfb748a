// What one region contains: its entities, kept in a spatial tree; its ground (a terrain or a grid
// region), its water, its recast path mesh and its sector map; and the scratch and network update
// lists of the per-frame passes. Filled from level data on the level loading thread, finished on
// the main thread in post-load steps so the work spreads over frames, and emptied again in steps
// when the region unloads. Also reads and writes the level file (.lvl) and the level state that
// keeps what changed in a level across an unload.
//
// Owned by its Region, whose level lock covers every call that can meet the loading thread; the
// level has no lock of its own. Level::Load, Level::Read and Level::RestoreState run on the
// loading thread, everything else on the main thread.
#pragma once

#include "Engine/Level/SectorMap.h"
#include "Engine/Level/Space.h"
#include "Utility/Math/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class BinaryWriter;
class Entity;
class GraphicsSceneRenderer;
class GridRegion;
class IFilterFunction;
class MemoryReader;
class PathMeshRecast;
class Region;
class StringTable;
class TerrainBase;
class UniqueId;
class WaterManager;
class WorldFrustum;
class WorldVec3;
struct RayHit;

class Level {
public:
    static constexpr int kMinVersion = 10;
    static constexpr int kMaxVersion = 14;
    static constexpr int kWriteVersion = 13;
    static constexpr float kLooseness = 1.09f;
    static constexpr int kUnloadBatch = 8;

    /// Chunk ids of the level file.
    enum Chunk : int32_t {
        kChunkNavigationGrid = 3,
        kChunkEntities = 5,
        kChunkTerrain = 6,
        kChunkWater = 9,
        kChunkOldPathMesh = 10,
        kChunkPathMesh = 11,
        kChunkLevelData = 20,
        kChunkSectorMap = 23,
    };
    /// What a terrain chunk holds, from the int32 before its data (version 11 on).
    enum class TerrainChunkKind : int32_t { Terrain = 0, GridRegion = 1, TerrainRT = 2 };

    /// The level file's header: "LVL" and the version byte of kWriteVersion. The content builder
    /// writes its levels with these writers too, so that the game's reader and both writers keep
    /// one layout.
    static void WriteHeader(BinaryWriter& writer);
    /// One entity of the entities chunk: its record's place in the chunk's name table, its frame in
    /// the region and, when it has one, its unique id.
    static void WriteEntityEntry(BinaryWriter& writer, int32_t nameIndex, const Coords& coords, const UniqueId* id);
    /// One entry of the level-data chunk: the entity's place in the entities chunk and its data.
    static void WriteLevelDataEntry(BinaryWriter& writer, int32_t entityIndex, const BinaryWriter& data);

    explicit Level(Region* region);
    virtual ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    Region* GetRegion() const { return region_; }

    // Lifecycle
    /// Gives a level not read from data its tree (root at the origin) and marks it loaded and activated.
    void CreateEmpty(float hx, float hz);
    /// Reads the level file at the path through the engine's file system.
    bool Load(const std::string& path, bool restoring);
    /// Builds the level from level-file bytes; restoring drops the entities a level state brings back.
    bool Read(const uint8_t* data, uint32_t size, bool restoring);
    /// Writes the level as a version-13 level file through the engine's file system.
    bool Write(const std::string& path, bool runtimeTerrain);
    /// The bytes of that level file, into a writer; false when a write was dropped.
    bool WriteTo(BinaryWriter& writer, bool runtimeTerrain);
    bool PostLoad(bool incremental);
    bool IsReady() const { return ready_; }
    bool IsLoaded() const { return loaded_; }
    bool Activate();
    bool IsActivated() const { return activated_; }
    /// True once the level holds nothing any more.
    bool Unload(bool incremental);
    /// Destroys up to max entities (all when negative); true when there was nothing left to destroy.
    bool DestroyEntities(int max);

    // Level state
    bool SaveState(BinaryWriter* writer);
    /// Recreates the entities of a level-state buffer; a record that cannot be created is logged
    /// and skipped. False when any record failed.
    bool RestoreState(const uint8_t* bytes, uint32_t length);

    // Entities
    bool AddEntity(Entity* entity, const Coords& coords);
    void RemoveEntity(Entity* entity);
    void MoveEntity(Entity* entity, const Coords& coords);
    void UpdateEntity(Entity* entity, int elapsed);
    void AddToNetworkUpdateList(Entity* entity);
    void RemoveFromNetworkUpdateList(Entity* entity);
    bool IsInNetworkUpdateList(const Entity* entity) const;
    const std::vector<Entity*>& GetNetworkUpdateList() const { return networkUpdateList_; }
    /// Number of entities in the tree.
    size_t GetEntityCount() const;

    // Per-frame work within the view volumes (region frame)
    void Update(const ConvexVolume* volumes, int count, int elapsed);
    void UpdateEntities(const ConvexVolume* volumes, int count, int elapsed);
    void QueueResourceLoads(const ConvexVolume* volumes, int count, bool all);

    // Queries (append, never clear; filter mode 2 drops entities whose initial update has not run,
    // 3 keeps only collectable ones whose initial update has run)
    void CollectAll(std::vector<Entity*>& out, int filterMode) const;
    void CollectFiltered(std::vector<Entity*>& out, const IFilterFunction& filter, int filterMode) const;
    void CollectInSphere(std::vector<Entity*>& out, Vec3 centre, float radius, bool boundsFlag, int filterMode) const;
    void CollectInBox(std::vector<Entity*>& out, const AABB& box, int filterMode) const;
    void CollectInVolumes(std::vector<Entity*>& out, const ConvexVolume* volumes, int count, bool boundsFlag,
                          bool exact) const;
    void CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes, const WorldFrustum* frustum);
    void CastRay(const Ray& ray, RayHit& hit, uint32_t flags, bool skipEntities) const;
    Entity* CastRayFiltered(const Ray& ray, const IFilterFunction& filter) const;
    void CollectOnRay(const Ray& ray, std::vector<Entity*>& out, bool boundsFlag, float maximumDistance) const;
    int CollideEntity(Entity* entity, Contact* contacts, int max, const WorldVec3& reference, int filterMode,
                      int flags);
    int CollideBox(Entity* ignore, const OrientedBox& box, Contact* contacts, int max, const WorldVec3& reference,
                   int filterMode, int flags);
    void CollideProbes(Entity* ignore, std::vector<CollisionProbe>& probes, const AABB& box, const WorldVec3& reference,
                       int filterMode, int flags);
    int CollideWithEntity(const OrientedBox& box, Entity* other, Contact* contacts, int max, const WorldVec3& reference,
                          int flags);

    // Contents
    AABB GetBounds() const;
    bool HasGridRegion() const { return gridRegion_ != nullptr; }
    TerrainBase* GetTerrain() const { return terrain_.get(); }
    GridRegion* GetGridRegion() const { return gridRegion_.get(); }
    WaterManager* GetWater() const { return water_.get(); }
    /// Replaces the water with a new one sized to the ground's cells (none without ground); the
    /// reader of the water chunk fills it.
    WaterManager* CreateWater();
    PathMeshRecast* GetPathMesh() const { return pathMesh_.get(); }
    SectorMap& GetSectorMap() { return sectorMap_; }
    const SectorMap& GetSectorMap() const { return sectorMap_; }
    Space<Entity>* GetSpace() const { return space_.get(); }
    void ReleaseGraphics();
    void RestoreGraphics();
    void ReloadTerrainTextures();

    /// Applies a filter mode to the entries appended from start on.
    static void ApplyFilterMode(std::vector<Entity*>& out, size_t start, int filterMode);

private:
    void ReadEntities(MemoryReader& reader, const StringTable& names, bool restoring, bool withUniqueIds,
                      std::vector<Entity*>& out);
    void WriteEntities(BinaryWriter& writer, const StringTable& names, const std::vector<Entity*>& entities);
    void RunPostLoadStep();
    void RunUnloadStep();

    Region* region_;
    std::unique_ptr<Space<Entity>> space_;
    std::unique_ptr<TerrainBase> terrain_;     ///< from chunk 6, kinds 0 and 2
    std::unique_ptr<GridRegion> gridRegion_;   ///< from chunk 6, kind 1
    std::unique_ptr<WaterManager> water_;      ///< from chunk 9
    std::unique_ptr<PathMeshRecast> pathMesh_; ///< made empty with the level
    bool loaded_ = false;
    bool activated_ = false;
    uint32_t resourceSlice_ = 0;
    bool ready_ = false;
    SectorMap sectorMap_;
    std::vector<Entity*> updateList_;
    // Scratch of the per-frame walks, kept so that a frame allocates nothing once they have grown.
    std::vector<Entity*> walkList_;
    std::vector<Entity*> networkWalkList_;
    std::vector<ConvexVolume> widenedVolumes_;
    std::vector<bool> inFirstVolume_;
    // What CollectRenderables works from: the transparency planes in this region and the entities
    // it hands on, kept from frame to frame so that a warm frame allocates nothing. A collection
    // that re-enters the same level takes lists of its own.
    ConvexVolume renderPlanes_;
    std::vector<Entity*> renderList_;
    bool collectingRenderables_ = false;
    std::vector<Entity*> networkUpdateList_;
    uint32_t lastNetworkTick_ = 0;
    bool postLoadStarted_ = false;
    uint32_t postLoadStep_ = 0;
    bool unloadStarted_ = false;
    uint32_t unloadStep_ = 0;
};

} // namespace GAME
