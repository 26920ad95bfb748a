// The path finder over the older path meshes (PathMesh). Our levels carry no such mesh, so its
// queries answer with nothing: no path, no furthest point, an empty position per spawn radius.
// It still files the path meshes it is given in an integer space tree, keeps the portals and
// obstacles it is told of (linking them to the meshes they lie on), and holds the navigation
// debug-draw switch that every navigation drawing reads.
//
// Owned by the PathFinder. Main thread only; the tree and the lists are guarded by one lock.
#pragma once

#include "Engine/Navigation/PathMesh.h"
#include "Engine/Navigation/PathMeshIndex.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Threads/CriticalSection.h"

#include <memory>
#include <vector>

namespace GAME {

class Path;
class PathMesh;
class PathMeshLibraryAgent;
class PathObstacle;
class Portal;
class Region;
struct ObstacleCylinder;

class PathFinderImpl {
public:
    static constexpr int32_t kMeshLookupExtent = 5;
    static constexpr int32_t kSpawnSearchExtent = 17;

    PathFinderImpl();
    virtual ~PathFinderImpl();
    PathFinderImpl(const PathFinderImpl&) = delete;
    PathFinderImpl& operator=(const PathFinderImpl&) = delete;

    /// -1: the path-mesh kind.
    virtual int32_t GetKind() const { return -1; }

    /// Always null: this kind finds no paths.
    std::unique_ptr<Path> FindPath(int, const WorldVec3&, const WorldVec3&);
    WorldVec3 FindFurthestPoint(int, const WorldVec3&, const WorldVec3&) { return {}; }
    /// Loads the levels round the centre, then gives one empty position per radius; always true.
    bool FindSpawnPositions(const WorldVec3& centre, const std::vector<float>& radii, std::vector<WorldVec3>& out,
                            bool forget);
    /// True where no registered path mesh holds the position.
    bool IsOffMesh(const WorldVec3& position);
    bool IsInsideObstacle(const WorldVec3&) const { return false; }
    /// A null region gives no obstacle.
    PathObstacle* AddBoxObstacle(Region* region, const OrientedBox& box);
    PathObstacle* AddCylinderObstacle(Region* region, const ObstacleCylinder& cylinder);
    void RemoveObstacle(PathObstacle** handle);
    /// Releases the temporary agents placed on the current mesh.
    void Update();

    void AddPathMesh(PathMesh* mesh);
    void RemovePathMesh(PathMesh* mesh);
    void AddPortal(Portal* portal);
    void RemovePortal(Portal* portal);
    const std::vector<Portal*>& GetPortals() const { return index_.GetPortals(); }
    size_t GetObstacleCount() const { return index_.GetObstacles().size(); }

    bool IsDebugDrawEnabled() const { return debugDraw_; }
    void SetDebugDrawEnabled(bool on) { debugDraw_ = on; }

private:
    CriticalSection treeLock_;
    PathMeshIndex<PathMesh> index_;
    PathMesh* currentMesh_ = nullptr;
    std::vector<std::unique_ptr<PathMeshLibraryAgent>> agents_;
    bool debugDraw_ = false;
};

} // namespace GAME
