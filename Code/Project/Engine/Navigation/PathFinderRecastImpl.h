// The path finder over the levels' Recast meshes: it files every loaded mesh in an integer space
// tree, links the portals that lie on each mesh, cuts the registered obstacles into them, and
// answers path, furthest-point, off-mesh and spawn-position queries. Paths run inside one mesh or
// across two meshes joined by an open portal pair. It also owns the thread that frees the Detour
// data of cleared meshes, one mesh per 10 ms.
//
// Owned by the PathFinder. Main thread only, apart from the deletion thread, which touches only
// the copies it was handed, under its own lock.
#pragma once

#include "Engine/Navigation/PathMeshIndex.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/Navigation/PathStart.h"
#include "Utility/Threads/CriticalSection.h"
#include "Utility/Threads/Event.h"
#include "Utility/Threads/Thread.h"

#include <array>
#include <deque>
#include <memory>
#include <vector>

namespace GAME {

class PathObstacle;
class PathRecast;
class Portal;
class Region;
struct ObstacleCylinder;

/// The three layers of one cleared mesh, waiting to be freed.
struct PendingMeshDeletion {
    std::array<PathMeshRecastLayer, PathMeshRecast::kLayerCount> layers;
};

class PathMeshRecastDeleteThread : public Thread {
public:
    static constexpr int kCycleMs = 10;

    PathMeshRecastDeleteThread();
    /// Frees whatever is still pending.
    ~PathMeshRecastDeleteThread() override;

    /// Takes over the mesh's three layers (their pointers; the mesh forgets them itself).
    void Queue(const PathMeshRecast& mesh);
    /// Asks the thread to end; it frees every pending entry first.
    void RequestStop() { stopFlag_.store(true); }
    size_t GetPendingCount();

protected:
    void Run() override;

private:
    static void Free(PendingMeshDeletion& entry);

    Event event_;
    CriticalSection lock_;
    std::deque<PendingMeshDeletion> pending_;
    std::atomic<bool> stopFlag_{false};
};

class PathFinderRecastImpl {
public:
    static constexpr int32_t kMeshLookupExtent = 5;
    static constexpr int32_t kSpawnSearchExtent = 17;
    static constexpr float kSpawnSpacingSquared = 0.040000003f;
    static constexpr int kSpawnTries = 10;

    PathFinderRecastImpl();
    virtual ~PathFinderRecastImpl();
    PathFinderRecastImpl(const PathFinderRecastImpl&) = delete;
    PathFinderRecastImpl& operator=(const PathFinderRecastImpl&) = delete;

    void AddRecastMesh(PathMeshRecast* mesh);
    void RemoveRecastMesh(PathMeshRecast* mesh);
    void AddPortal(Portal* portal);
    void RemovePortal(Portal* portal);

    PathObstacle* AddBoxObstacle(Region* region, const OrientedBox& box);
    PathObstacle* AddCylinderObstacle(Region* region, const ObstacleCylinder& cylinder);
    /// Deletes the record and clears the handle when it is one of ours; any other handle is left
    /// as it is.
    void RemoveObstacle(PathObstacle** handle);

    void QueueMeshDeletion(PathMeshRecast* mesh);
    PathMeshRecastDeleteThread& GetDeleteThread() { return deleteThread_; }

    /// The meshes that hold the position, nearest minimum corner first.
    std::vector<PathMeshRecast*> GetMeshesAt(const WorldVec3& position);
    /// The same into a list of the caller's (emptied first); the tree's lock must be held.
    void GetMeshesAt(const WorldVec3& position, std::vector<PathMeshRecast*>& out);
    std::vector<PathMeshRecast*> GetMeshesOverlapping(Region* region, const OrientedBox& box);

    /// True when no mesh holds the position (a position with no region included).
    bool IsOffMesh(const WorldVec3& position);
    /// True when the position lies within the footprint of a registered obstacle of a region
    /// (seen from above, as the obstacles are cut into the meshes).
    bool IsInsideObstacle(const WorldVec3& position) const;
    /// A new path, or null. A path within one mesh is built in the spare path when one is given,
    /// which is then taken. What the walker knows of its start is taken when it still holds, and
    /// is learnt anew when it does not.
    std::unique_ptr<PathRecast> FindPath(int pathingSize, const WorldVec3& from, const WorldVec3& to,
                                         std::unique_ptr<PathRecast>* spare = nullptr, PathStart* start = nullptr);
    WorldVec3 FindFurthestPoint(int pathingSize, const WorldVec3& from, const WorldVec3& to);
    bool FindSpawnPositions(const WorldVec3& centre, const std::vector<float>& radii, std::vector<WorldVec3>& out,
                            bool forget);
    /// Forgets the spawn positions handed out.
    void Update();

    void SetLogSearches(bool on) { logSearches_ = on; }
    const std::vector<WorldVec3>& GetPlacedPositions() const { return placedPositions_; }

private:
    bool PlaceSpawnPosition(const WorldVec3& centre, WorldVec3& out, float radius);
    /// Puts the meshes in the order GetMeshesAt answers: nearest minimum corner first.
    static void SortNearestFirst(const WorldVec3& position, std::vector<PathMeshRecast*>& meshes);

    PathMeshRecastDeleteThread deleteThread_;
    CriticalSection treeLock_;
    // Lists that the searches fill under the tree's lock, kept so that their storage is made once.
    std::vector<PathMeshRecast*> meshCandidates_;
    std::vector<PathMeshRecast*> startMeshes_;
    std::vector<PathMeshRecast*> endMeshes_;
    int32_t logChannel_ = 0;
    PathMeshIndex<PathMeshRecast> index_;
    PathMeshRecast* currentMesh_ = nullptr;
    bool logSearches_ = false;
    std::vector<WorldVec3> placedPositions_;
};

} // namespace GAME
