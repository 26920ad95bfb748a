// The set of regions that make up the game map. Made by the engine's initialisation and living as
// long as the engine; loading a map replaces its contents. A map comes from one file: the MAP form
// is read here and kept open, since the levels of its regions lie inside it; the WRL form is
// read by the world-file reader and closed at once. The world owns its regions in map order, keeps
// the list of regions whose levels are loaded (in the order they became loaded), the map's start
// points and quest file names, and hands the open map file to one user at a time.
//
// It is also where code that thinks in world positions meets the regions: placing and moving
// entities, and queries that may span several regions (rays, spheres, boxes, cones, view volumes),
// re-expressed in each region's frame and asked of each loaded level. Each frame it streams the
// regions around the viewpoints.
//
// Main thread, except the map file, which the level loading threads take through LockMapFile.
#pragma once

#include "Engine/World/MapFileFormat.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldFrustum.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Threads/CriticalSection.h"
#include "Utility/Time/Timer.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace GAME {

class Entity;
class File;
class IFilterFunction;
class Level;
class Path;
class Region;
struct TerrainInfluence;

/// The answer of a world ray query: distance (kNoHit for none), position and the level's detail.
struct WorldRayHit {
    float distance = kNoHit;
    WorldVec3 position;
    uint32_t detail = 0;
};

class World {
public:
    static constexpr float kRendererConstant = 1.5f;
    static constexpr int kMaxMapVersion = kMapFileVersion;

    World();
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Map file (MAP form)
    /// Waits for every background load, destroys the entities, deletes the regions, closes the map file.
    void Clear();
    /// Replaces the world with the map at the path; connectRegions links neighbouring regions
    /// and streams only from the viewpoints' regions (MAP form).
    bool LoadMap(const std::string& path, bool connectRegions);
    /// The open map file, or null while another user holds it (the lock is held either way).
    File* LockMapFile();
    void UnlockMapFile();
    const std::string& GetMapName() const { return mapName_; }
    int GetNumQuestFiles() const { return static_cast<int>(questFiles_.size()); }
    const std::string& QuestFileName(int index) const { return questFiles_[static_cast<size_t>(index)]; }
    int GetNumRegions() const { return static_cast<int>(regions_.size()); }
    Region* GetRegion(int index) const;
    int GetRegionIndex(const Region* region) const;
    /// The region's level, loaded if needed; null for any index outside the region list.
    Level* GetLoadedLevel(int index);
    void AddStartPoint(const WorldCoords& point);
    /// Start point (i modulo the count); no region and identity rotation when there is none.
    WorldCoords GetStartPoint(int index) const;
    int GetNumStartPoints() const { return static_cast<int>(startPoints_.size()); }
    /// How soft the shadows of this world are drawn, in texels of the shadow map; the world view
    /// hands it to the scene renderer every frame.
    float GetRendererConstant() const { return kRendererConstant; }
    static int GetMaxMapVersion() { return kMaxMapVersion; }
    bool IsStreamingFromViewpointRegions() const { return streamFromViewpointRegions_; }
    const std::vector<Region*>& GetLoadedRegions() const { return loadedRegions_; }

    // Placement
    bool AddEntity(Entity* entity, const WorldCoords& placement, bool quiet);
    void RemoveEntity(Entity* entity);
    void MoveEntity(Entity* entity, const WorldCoords& target);
    void AddToNetworkUpdateList(Entity* entity);
    void RemoveFromNetworkUpdateList(Entity* entity);
    /// The region whose level this is takes the level's bounds as its box.
    void OnLevelBoundsChanged(Level* level);

    // Region lookups (all regions, map order, first match)
    Region* FindRegionContaining(const WorldVec3& position) const;
    Region* GetRegionAtOffset(int32_t x, int32_t y, int32_t z) const;
    Region* GetRegionById(const Guid& id, bool loadedFirst) const;
    void GetRegionsInBox(std::vector<Region*>& out, const Region* region, const AABB& box) const;
    void GetRegionsInFrustum(std::vector<Region*>& out, Region* region, const ConvexVolume& planes,
                             bool connectedOnly) const;
    void GetLoadedRegionsInFrustum(std::vector<Region*>& out, Region* region, const ConvexVolume& planes,
                                   bool connectedOnly) const;
    bool IsRegionReachable(const Region* from, const Region* to, int maximumSteps) const;
    void CollectConnectedRegions(Region* region, std::set<Region*>& out, int steps) const;

    // Rays
    void CastRay(const WorldRay& ray, WorldRayHit& hit, uint32_t levelFlags, bool skipEntities);
    /// Ground height straight below (or else above) the position; −infinity when there is none.
    float FindSurfaceHeight(const WorldVec3& position);
    Entity* FindFirstEntityOnRay(const WorldRay& ray, const IFilterFunction& filter);
    void GetEntitiesOnRay(const WorldRay& ray, std::vector<Entity*>& out, int filterMode, float maximumDistance);

    // Areas (loaded regions only unless stated)
    void GetEntitiesInRadius(std::vector<Entity*>& out, Region* region, Vec3 centre, float radius, bool boundsFlag,
                             int filterMode);
    void GetEntitiesInRadiusSorted(std::vector<Entity*>& out, Region* region, Vec3 centre, float radius,
                                   bool boundsFlag, int filterMode);
    void GetEntitiesInCone(std::vector<Entity*>& out, const WorldVec3& apex, Vec3 direction, bool boundsFlag,
                           int filterMode, float angle, float radius);
    void GetEntitiesInBox(std::vector<Entity*>& out, const AABB& box, Region* region, bool loadLevels, int filterMode);
    void GetEntitiesInFrustum(std::vector<Entity*>& out, const WorldFrustum& frustum, bool boundsFlag, int filterMode,
                              bool connectedOnly);
    void CollectAllEntities(std::vector<Entity*>& out, int filterMode);
    void CollectFilteredEntities(std::vector<Entity*>& out, const IFilterFunction& filter, int filterMode);

    // Contacts
    int GetEntityContacts(Entity* entity, Contact* contacts, int maximum, const WorldVec3& reference, int filterMode,
                          int flags);
    int GetBoxContacts(Entity* entity, const OrientedBox& box, Contact* contacts, int maximum,
                       const WorldVec3& reference, int filterMode, int flags);
    void GetProbeContacts(Entity* entity, std::vector<CollisionProbe>& probes, const WorldVec3& reference,
                          int filterMode, int flags);

    // Terrain
    /// Hands a local disturbance to the terrain and water of every loaded region within the radius.
    void ApplyTerrainInfluence(const WorldVec3& position, int waterValue, float radius, float strength);
    /// Hands wind (its x and z in the given region's frame) to the terrain of every loaded region,
    /// its position moved into that region's frame at height 0. Nothing without a region.
    void ApplyWind(const TerrainInfluence& wind, Region* region);
    /// The path finder's path between two positions for a pathing size; null when there is none.
    std::unique_ptr<Path> FindPath(int pathingSize, const WorldVec3& from, const WorldVec3& to);

    // Distance
    float GetDistance(const WorldVec3& a, const WorldVec3& b);
    float GetDistanceSquared(const WorldVec3& a, const WorldVec3& b);

    // Streaming and region-wide services
    /// Streams the regions near the frame's viewpoints and near the held ones.
    void UpdateStreaming(const std::vector<WorldFrustum>& viewpoints);
    /// Keeps streaming around the view, besides those each frame hands in, until the world is
    /// cleared: a place the game must keep alive after its camera has left.
    void AddViewpoint(const WorldFrustum& view) { heldViewpoints_.push_back(view); }
    const std::vector<WorldFrustum>& GetHeldViewpoints() const { return heldViewpoints_; }
    void PollRegionLoads();
    void UpdateUnloadTimers();
    void SetRegionLoaded(Region* region, bool loaded);
    void ScheduleUnloadAll();
    bool SaveAllFogOfWar();
    void SaveUnloadedFogOfWar();
    void RevealFogOfWar(const WorldVec3& position);
    bool IsFogged(const WorldVec3& position);
    void ReleaseGraphics();
    void RestoreGraphics();
    void RefreshTerrain();
    /// After a change of GPU class: the terrains of the loaded levels fetch again the layer
    /// textures that depend on the shader level.
    void ReloadRenderData();

private:
    bool ReadMapFile();
    /// Reads a WRL world file (and the sector data beside it) into regions; the file is closed again.
    bool ReadWorldFile(const std::string& path);

    GameTimer streamingTimer_;
    std::string mapName_;
    std::vector<std::string> questFiles_;
    std::vector<std::unique_ptr<Region>> regions_;
    std::vector<Region*> loadedRegions_;
    std::vector<WorldFrustum> heldViewpoints_;
    std::vector<WorldCoords> startPoints_;
    std::unique_ptr<File> mapFile_;
    CriticalSection lock_;
    bool mapFileHandedOut_ = false;
    bool streamFromViewpointRegions_ = false;
    // The regions a view-volume query visits and its planes moved into each of them, kept from
    // query to query so that a warm query allocates nothing. The query does not re-enter itself.
    std::vector<Region*> frustumRegions_;
    ConvexVolume frustumPlanes_;
};

} // namespace GAME
