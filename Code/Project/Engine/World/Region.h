// One piece of the streamed world: an integer offset in world units, a box, a Guid, its portals,
// its neighbours and the Level that holds its content. A world region's level data lies inside the
// world's map file (a byte range) or in a level file of its own; levels load on the region's
// LevelLoadingThread when the region comes near a viewpoint, or at once on the main thread when
// something needs them now, and unload after some idle frames with their changed state kept. A
// region also owns its fog-of-war maps and its mini-map image. A private region (no world) serves
// model previews: it is made from a box and has its level at once.
//
// Owned by the World (or by whoever made a private region). Threads: the main thread does
// everything except Region::LoadLevel, which the loading thread runs under the level lock (a grid
// level then adds portals under the portal lock); the fog saving thread writes the explored map
// under the fog lock.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldFrustum.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/UniqueId.h"
#include "Utility/Threads/CriticalSection.h"
#include "Utility/Threads/Thread.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GAME {

class BinaryWriter;
class Entity;
class FogOfWar;
class GraphicsSceneRenderer;
class Level;
class MemoryReader;
class Portal;
class Region;
class World;
class RenderTexture;

/// Loads a region's level in the background.
class LevelLoadingThread : public Thread {
public:
    explicit LevelLoadingThread(Region* region) : region_(region) {}
    ~LevelLoadingThread() override { Stop(); }
    void SetWithRenderData(bool withRenderData) { withRenderData_ = withRenderData; }

protected:
    void Run() override;

private:
    Region* region_;
    bool withRenderData_ = false;
};

/// Writes and frees a region's explored fog-of-war map in the background.
class FOWSavingThread : public Thread {
public:
    explicit FOWSavingThread(Region* region) : region_(region) {}
    ~FOWSavingThread() override { Stop(); }

protected:
    void Run() override;

private:
    Region* region_;
};

class Region {
public:
    /// A world region; a null id gets a new Guid. No level is made yet.
    Region(World* world, uint32_t index, const std::string& name, const AABB& box, const IntVec3& offset,
           const Guid& id, int32_t levelDataOffset, int32_t levelDataSize);
    /// A private region: new Guid, offset 0, and an empty level sized from the box, ready at once.
    explicit Region(const AABB& box);
    virtual ~Region();
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    // Identity and frame
    const Guid& GetId() const { return id_; }
    const IntVec3& GetOffset() const { return offset_; }
    /// The box in region coordinates; the loading thread replaces it when it reads the level.
    /// Reading takes no lock unless a replacement is under way, since every ray and area query
    /// of the world reads the box of each loaded region.
    AABB GetBoundingBox() const;
    void SetBoundingBox(const AABB& box);
    const std::string& GetName() const { return name_; }
    uint32_t GetIndex() const { return index_; }
    World* GetWorld() const { return world_; }
    /// Backslashes become "/", letters lower case.
    void SetMapName(const std::string& name);
    const std::string& GetMapName() const { return mapName_; }
    const std::vector<Region*>& GetConnectedRegions() const { return connected_; }
    /// box := the level's bounds, when there is a level.
    void UpdateBounds();
    /// p's local position plus (p's region offset − this offset); 0 when p has no region.
    Vec3 ToLocalCoords(const WorldVec3& p) const;
    /// Translation (this offset − other offset); identity for a null other.
    Coords GetTransformTo(const Region* other) const;

    // Level access
    /// Null while loading; otherwise the level (possibly null), resetting the idle count unless keepTimer.
    Level* GetLevel(bool keepTimer = false);
    /// Loads the level first when needed (waiting for a background load); null when it fails.
    Level* GetLoadedLevel(bool withRenderData);
    /// The level pointer with no lock and no checks.
    Level* PeekLevel() const { return level_.load(std::memory_order_acquire); }
    bool IsLevelLoaded() const;
    bool HasGridRegion();
    bool IsLoading() const { return loading_.load(); }
    bool IsLoadingRenderData() const { return loadingRenderData_.load(); }
    /// Makes the level usable now on the calling (main) thread; false when it cannot be loaded.
    bool PostLoadLevel(bool withRenderData);
    void StartBackgroundLoad(bool withRenderData, bool urgent);
    /// Finishes the post-load of a read level, one step per call when incremental.
    void ContinuePostLoad(bool incremental);
    /// Creates and reads the level; the loading thread's work, or the main thread's when forced.
    bool LoadLevel(bool withRenderData);
    /// Joins a background load.
    void WaitForLoad();
    /// Whether the last load failed (cleared when a forced load starts); owners waiting for the level
    /// read it. Streaming does not start background loads of such a region again.
    bool LoadFailed() const { return loadFailed_.load(); }

    void Unload(bool saveState);
    /// One idle frame; unloads after 200 + ((index × 7) mod 23) of them.
    void UpdateUnloadTimer();
    void ScheduleUnload() { idleFrames_.store(199); }
    void ResetIdleTimer() { idleFrames_.store(0); }
    uint32_t GetIdleFrames() const { return idleFrames_.load(); }
    bool IsStateSaved() const { return stateSaved_; }

    // Level state (kept across an unload)
    void SaveLevelState();
    /// "<private temporary folder>/<address>_<file part of the name>", made once; empty without a
    /// private temporary folder.
    std::string GetTempLevelPath() const;
    const BinaryWriter* GetLevelState() const { return levelState_.get(); }

    // Entities
    bool AddEntity(Entity* entity, const WorldCoords& placement, bool quiet);
    /// Takes the entity out of this region's level, waiting for a load of the level in progress
    /// on another thread; gives it a placement with no region when there is no level.
    void RemoveEntity(Entity* entity);
    void DestroyAllEntities();

    // Portals and neighbours. A grid level adds its doorways' portals from the loading thread while
    // the main thread reads the list, so the list has a lock of its own; a portal is removed only
    // on the thread that added it or once its level is no longer read.
    Portal* AddPortal();
    /// Adds a portal already placed and shaped, so that no reader sees it half made.
    Portal* AddPortal(std::unique_ptr<Portal> portal);
    void RemovePortal(Portal* portal);
    Portal* FindPortal(const UniqueId& id) const;
    int GetNumPortals() const;
    /// Null for an index the list no longer reaches.
    Portal* GetPortal(int index) const;
    /// The portals as they stand now.
    std::vector<Portal*> GetPortals() const;
    /// The portal crossed at the smallest fraction below maximumFraction, which is lowered to it.
    Portal* FindCrossedPortal(Vec3 start, Vec3 vector, float& maximumFraction, bool bothSides) const;
    /// Connects every other region whose box lies within 2 units of this one's on every axis.
    void ConnectNearbyRegions(const std::vector<Region*>& regions);
    bool IsConnectedTo(const Region* other) const;

    // Streaming and visibility
    void UpdateStreaming(const WorldFrustum* views, int count, int elapsed, bool visitConnected, Region* from,
                         int depth);
    /// Each view's planes moved into this region's frame. A view without a region is skipped:
    /// its entry stays empty and is marked invalid.
    void ToLocalVolumes(const WorldFrustum* views, int count, std::vector<ConvexVolume>& out,
                        std::vector<uint8_t>& valid) const;
    /// all (non-zero) serves every entity of the level instead of one slice.
    void QueueResourceLoads(const ConvexVolume* volumes, int count, int all);
    void QueueOwnResourceLoads(int all);
    void StreamAroundBox(int elapsed);
    /// The six planes of the region's own box.
    ConvexVolume GetBoxPlanes() const;
    void CollectVisibleRegions(std::vector<Region*>& out, const ConvexVolume& planes);
    void CollectRenderables(GraphicsSceneRenderer& renderer, const ConvexVolume& planes, const WorldFrustum* view);
    void GetEntitiesInVolume(std::vector<Entity*>& out, const ConvexVolume& planes, bool boundsFlag, int filterMode);
    void GetEntitiesInFrustum(std::vector<Entity*>& out, const ConvexVolume& planes, bool boundsFlag, Region* from,
                              int filterMode, bool exact, bool walkPortals);
    void GetEntitiesInSphere(std::vector<Entity*>& out, Vec3 centre, float radius, bool boundsFlag, int filterMode);

    // Fog of war
    /// The overlay map (made on first use) or the explored map (loaded on first use). Shared, so
    /// that a background save cannot free a map while it is in use.
    std::shared_ptr<FogOfWar> GetFogOfWar(bool overlay);
    void LoadFogOfWar();
    bool IsFogged(const WorldVec3& position);
    void StartFogOfWarSave();
    void SaveFogOfWar();
    void SaveFogOfWarNow();
    /// Reveals the region-local position on the overlay map, then on the explored map.
    void RevealFogOfWar(Vec3 local);
    /// "<save folder>fow/<level name without extension>.fow"; empty when the name would lead
    /// outside that folder.
    std::string GetFogOfWarPath() const;
    bool IsFogSavePending() const { return fogSavePending_.load(); }

    // Mini-map and graphics
    void SetMiniMapRange(int32_t offset, int32_t size);
    /// Where the region's map picture lies in the map file; a size of 0 means it has none.
    int32_t GetMiniMapOffset() const { return miniMapOffset_; }
    int32_t GetMiniMapSize() const { return miniMapSize_; }
    RenderTexture* GetMiniMapTexture(bool create);
    /// Decodes the image bytes into RGBA pixels and replaces the mini-map texture with one made
    /// from them; nothing is made without a render device or from bytes that do not decode.
    void CreateMiniMapTexture(const uint8_t* bytes, int32_t length);
    void ReadMiniMapImage(MemoryReader& reader);
    /// The same for the image buffer read by ReadMiniMapImage, into the image texture.
    void CreateImageTexture();
    RenderTexture* GetImageTexture() const { return imageTexture_.get(); }
    const std::vector<uint8_t>& GetMiniMapImage() const { return image_; }
    void ReleaseGraphics();
    void RestoreGraphics();
    void RefreshTerrain();

private:
    friend class LevelLoadingThread;
    friend class FOWSavingThread;

    bool IsLevelUsable() const;
    bool IsLoadingThread() const { return loaderId_.load() == std::this_thread::get_id(); }
    /// Takes the new level (or none) and deletes the old one.
    void SetLevel(std::unique_ptr<Level> level);
    void DeleteLevel();
    /// The lists of one entity query's walk through portals, kept by the region the walk starts
    /// from so that a warm query allocates nothing.
    struct PortalWalk {
        std::vector<Region*> visited;
        /// The query's planes moved through the portals, one per depth; unique_ptr so that growing
        /// the list leaves the volumes the shallower calls are still reading in place.
        std::vector<std::unique_ptr<ConvexVolume>> planes;
    };
    void CollectEntitiesThroughPortals(std::vector<Entity*>& out, const ConvexVolume& planes, bool boundsFlag,
                                       Region* from, int filterMode, bool exact, PortalWalk& walk, size_t depth);
    bool ReadLevelFromMap();
    void FailLoad();
    void RegisterLoaded();
    void KeepLevelState();
    void RestoreLevelState();
    /// The level's file bytes into the temporary level file; false when it could not be written.
    bool WriteTempLevelFile();
    /// The level read from the temporary level file.
    bool ReadTempLevelFile();
    void RemoveTempLevelFile();

    CriticalSection levelLock_;
    std::unique_ptr<LevelLoadingThread> loadingThread_;
    Guid id_;
    World* world_ = nullptr;
    uint32_t index_ = 0;
    IntVec3 offset_{0, 0, 0};
    std::string name_;
    // Owned; atomic because the loading thread creates it while the main thread may peek.
    std::atomic<Level*> level_{nullptr};
    // Writers hold the lock and make the sequence odd while they store the six floats; a reader
    // that sees it odd or changed reads again under the lock.
    mutable CriticalSection boxLock_;
    std::atomic<uint32_t> boxSequence_{0};
    std::array<std::atomic<float>, 6> box_{};
    std::atomic<uint32_t> idleFrames_{0};
    uint32_t lastStreamingFrame_ = 0;
    bool streamedOnce_ = false;
    std::atomic<bool> loading_{false};
    std::atomic<bool> loadingRenderData_{false};
    std::atomic<bool> loadFailed_{false};
    // The thread inside LoadLevel: a load that asks for its own region's level must not wait for itself.
    std::atomic<std::thread::id> loaderId_{};
    bool stateSaved_ = false;
    int32_t levelDataOffset_ = 0;
    int32_t levelDataSize_ = 0;
    int32_t miniMapOffset_ = 0;
    int32_t miniMapSize_ = 0;
    mutable CriticalSection portalLock_;
    std::vector<std::unique_ptr<Portal>> portals_;
    // The volume query's frustum and its portal walk, kept from query to query (main thread).
    WorldFrustum volumeQuery_;
    PortalWalk portalWalk_;
    std::string mapName_;
    std::vector<Region*> connected_;
    std::unique_ptr<BinaryWriter> levelState_;
    std::string tempLevelPath_;
    CriticalSection fogLock_;
    std::unique_ptr<FOWSavingThread> fogSavingThread_;
    std::shared_ptr<FogOfWar> exploredFog_;
    // A map the saving thread is done with, freed (with its texture) on the main thread.
    std::shared_ptr<FogOfWar> retiredFog_;
    std::shared_ptr<FogOfWar> overlayFog_;
    std::atomic<bool> fogSavePending_{false};
    uint32_t imageHeader_[3] = {0, 0, 0};
    std::vector<uint8_t> image_;
    std::unique_ptr<RenderTexture> imageTexture_;
    std::unique_ptr<RenderTexture> miniMapTexture_;
};

} // namespace GAME
