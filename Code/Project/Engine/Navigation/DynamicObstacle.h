// Things that block walking without being part of the baked navigation: fixed items, doors,
// strategic-movement markers, thrown objects, and for a moment other characters. The owner of a
// blocker holds a DynamicObstacle, which registers a box or a cylinder with the path finder; the
// path finder keeps a PathObstacle record for it and cuts it into every Recast mesh it overlaps,
// now and when such a mesh is registered later. A box becomes a convex prism whose footprint is
// the box's outline seen from above, widened more on the layers of wider walkers.
//
// Main thread only. A DynamicObstacle is owned by its blocker; PathObstacle records by the path
// finder.
#pragma once

#include "Engine/Navigation/PathMeshRecast.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/Vector.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class PathMesh;
class PathMeshLibraryAgent;
class Region;

/// An upright cylinder at a region-local position.
struct ObstacleCylinder {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
};

/// The path finder's record of one obstacle and where it has been cut in.
class PathObstacle {
public:
    static constexpr size_t kMaxEntries = 8;

    PathObstacle(Region* region, const OrientedBox& box);
    PathObstacle(Region* region, const ObstacleCylinder& cylinder);
    /// Takes the obstacle out of every mesh it was cut into.
    ~PathObstacle();
    PathObstacle(const PathObstacle&) = delete;
    PathObstacle& operator=(const PathObstacle&) = delete;

    Region* GetRegion() const { return region_; }
    const OrientedBox& GetBox() const { return box_; }
    const ObstacleCylinder& GetCylinder() const { return cylinder_; }
    bool IsCylinder() const { return cylinder_.radius != 0.0f; }

    /// Cuts the obstacle into the mesh (in at most 8 meshes); kept only when some layer took it.
    void AddToRecastMesh(PathMeshRecast* mesh);
    void RemoveFromRecastMesh(PathMeshRecast* mesh);
    const std::vector<RecastObstacleEntry>& GetRecastEntries() const { return recastEntries_; }
    /// Asks the path mesh for an agent standing for the obstacle; one given is kept (at most 8).
    void AddToPathMesh(PathMesh* mesh);
    /// Drops the agent that lives on the mesh's outside mesh.
    void RemoveFromPathMesh(PathMesh* mesh);
    size_t GetPathMeshAgentCount() const { return pathMeshAgents_.size(); }

private:
    Region* region_ = nullptr;
    OrientedBox box_;
    ObstacleCylinder cylinder_;
    std::vector<RecastObstacleEntry> recastEntries_;
    std::vector<std::unique_ptr<PathMeshLibraryAgent>> pathMeshAgents_;
};

class DynamicObstacle {
public:
    DynamicObstacle() = default;
    /// The owner calls Remove first.
    virtual ~DynamicObstacle() = default;
    DynamicObstacle(const DynamicObstacle&) = delete;
    DynamicObstacle& operator=(const DynamicObstacle&) = delete;

    void SetBox(Region* region, const OrientedBox& box);
    void SetCylinder(Region* region, const ObstacleCylinder& cylinder);
    /// Registers the cylinder (radius not 0) or else the box with the path finder.
    void Add();
    void Remove();
    /// Queues the box as a red debug box.
    void DebugDraw() const;

    bool IsRegistered() const { return handle_ != nullptr; }
    PathObstacle* GetHandle() const { return handle_; }

private:
    Region* region_ = nullptr;
    OrientedBox box_;
    ObstacleCylinder cylinder_;
    PathObstacle* handle_ = nullptr;
};

/// The convex hull of the points, clockwise with x to the right and the second coordinate up;
/// collinear points are left out.
std::vector<Vec2> ConvexHull2D(const std::vector<Vec2>& points);

} // namespace GAME
