// The one door through which the game reaches navigation: paths and furthest reachable points for
// characters, free standing positions for skills and spawners, obstacles for doors and fixed
// items, and the registration of the levels' meshes and portals. Queries go to the Recast
// implementation; the older path-mesh implementation still receives the registrations addressed
// to it and holds the navigation debug-draw switch.
//
// One per process, made on first use behind a double-checked lock and destroyed by the engine.
// Main thread only, apart from that creation.
#pragma once

#include "Engine/Navigation/PathFinderImpl.h"
#include "Engine/World/WorldCoords.h"

#include <memory>
#include <vector>

namespace GAME {

class Path;
class PathMeshRecast;
class PathRecast;
class PathObstacle;
struct PathStart;
class PathFinderRecastImpl;
class Portal;
class Region;
struct ObstacleCylinder;

class PathFinder {
public:
    /// The process's path finder, made on first use.
    static PathFinder& Get();
    /// The process's path finder when one has been made and not yet ended; null otherwise.
    static PathFinder* Existing();
    /// Ends the process's path finder (the engine does this at shut-down).
    static void Destroy();

    PathFinder();
    virtual ~PathFinder();
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    /// A new path, or null.
    std::unique_ptr<Path> FindPath(int pathingSize, const WorldVec3& from, const WorldVec3& to);
    /// The same search, building a path found in the spare path when it can, which is then taken;
    /// a failed search leaves the spare where it is.
    std::unique_ptr<Path> FindPath(int pathingSize, const WorldVec3& from, const WorldVec3& to,
                                   std::unique_ptr<PathRecast>& spare);
    /// The same, taking and keeping what the walker knows of its start (see PathStart).
    std::unique_ptr<Path> FindPath(int pathingSize, const WorldVec3& from, const WorldVec3& to,
                                   std::unique_ptr<PathRecast>& spare, PathStart& start);
    /// The furthest point on the mesh along the line towards the target; no region when none.
    WorldVec3 FindFurthestPoint(int pathingSize, const WorldVec3& from, const WorldVec3& to);
    bool FindSpawnPositions(const WorldVec3& centre, const std::vector<float>& radii, std::vector<WorldVec3>& out,
                            bool forget);
    bool IsOffMesh(const WorldVec3& position);
    /// True when the position stands inside a dynamic obstacle's footprint.
    bool IsInsideObstacle(const WorldVec3& position) const;
    PathObstacle* AddBoxObstacle(Region* region, const OrientedBox& box);
    PathObstacle* AddCylinderObstacle(Region* region, const ObstacleCylinder& cylinder);
    void RemoveObstacle(PathObstacle** handle);
    void Update();

    void AddPathMesh(PathMesh* mesh) { impl_->AddPathMesh(mesh); }
    void RemovePathMesh(PathMesh* mesh) { impl_->RemovePathMesh(mesh); }
    void AddRecastMesh(PathMeshRecast* mesh);
    void RemoveRecastMesh(PathMeshRecast* mesh);
    void QueueRecastMeshDeletion(PathMeshRecast* mesh);
    void AddPortal(Portal* portal);
    void RemovePortal(Portal* portal);
    bool IsDebugDrawEnabled() const;
    void OnPathMeshCleared() {}

    /// A developer switch: queries go to the path-mesh implementation when false.
    void SetUseRecast(bool on) { useRecast_ = on; }
    PathFinderImpl& GetImpl() { return *impl_; }
    PathFinderRecastImpl& GetRecastImpl() { return *recastImpl_; }

private:
    std::unique_ptr<PathFinderImpl> impl_;
    std::unique_ptr<PathFinderRecastImpl> recastImpl_;
    bool useRecast_ = true;
};

} // namespace GAME
