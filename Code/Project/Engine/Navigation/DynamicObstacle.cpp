/*
 * Places box and cylinder obstacles in navigation meshes and takes them out again. PathObstacle
 * converts its shape to each mesh's space and keeps what the mesh returned, which removal later
 * needs. DynamicObstacle holds a shape and registers it through PathFinder, keeping the handle
 * between Add and Remove.
 */
#include "Engine/Navigation/DynamicObstacle.h"

#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Navigation/PathMesh.h"

#include <algorithm>

namespace GAME {

PathObstacle::PathObstacle(Region* region, const OrientedBox& box) : region_(region), box_(box) {}

PathObstacle::PathObstacle(Region* region, const ObstacleCylinder& cylinder) : region_(region), cylinder_(cylinder) {
    // The box encloses a sphere of the cylinder's radius, and its centre is what AddToPathMesh
    // places.
    box_.half = {cylinder.radius, cylinder.radius, cylinder.radius};
    box_.center = {cylinder.x, cylinder.y, cylinder.z};
}

// The entries hold plain mesh pointers, so a mesh that goes away first must have been passed to
// RemoveFromRecastMesh.
PathObstacle::~PathObstacle() {
    for (const RecastObstacleEntry& entry : recastEntries_) {
        entry.mesh->RemoveObstacle(entry, this);
    }
    recastEntries_.clear();
}

void PathObstacle::AddToPathMesh(PathMesh* mesh) {
    if (pathMeshAgents_.size() >= kMaxEntries) {
        return;
    }
    std::unique_ptr<PathMeshLibraryAgent> agent;
    if (IsCylinder()) {
        agent = mesh->AddCylinderObstacle(mesh->ToMeshSpace(WorldVec3(region_, box_.center)), cylinder_.radius);
    } else {
        OrientedBox local = box_;
        local.center = mesh->ToMeshSpace(WorldVec3(region_, box_.center));
        agent = mesh->AddBoxObstacle(local);
    }
    if (agent) {
        pathMeshAgents_.push_back(std::move(agent));
    }
}

void PathObstacle::RemoveFromPathMesh(PathMesh* mesh) {
    for (size_t i = 0; i < pathMeshAgents_.size(); ++i) {
        if (pathMeshAgents_[i]->GetMesh() == mesh->GetMesh()) {
            // Swapping with the last element avoids shifting the rest; the order of agents is not
            // kept.
            std::swap(pathMeshAgents_[i], pathMeshAgents_.back());
            pathMeshAgents_.pop_back();
            return;
        }
    }
}

void PathObstacle::AddToRecastMesh(PathMeshRecast* mesh) {
    if (recastEntries_.size() >= kMaxEntries) {
        return;
    }
    RecastObstacleEntry entry;
    if (IsCylinder()) {
        Vec3 p = mesh->ToMeshSpace(WorldVec3(region_, {cylinder_.x, cylinder_.y, cylinder_.z}));
        entry = mesh->AddCylinderObstacle({p.x, p.y, p.z, cylinder_.radius}, this);
    } else {
        OrientedBox local = box_;
        local.center = mesh->ToMeshSpace(WorldVec3(region_, box_.center));
        entry = mesh->AddConvexObstacle(local, this);
    }
    // An entry with no reference at all is not kept, as there would be nothing to remove later.
    bool any =
        std::any_of(entry.refs.begin(), entry.refs.end(), [](uint32_t r) { return r != RecastObstacleEntry::kNoRef; });
    if (any) {
        recastEntries_.push_back(entry);
    }
}

void PathObstacle::RemoveFromRecastMesh(PathMeshRecast* mesh) {
    for (size_t i = 0; i < recastEntries_.size(); ++i) {
        if (recastEntries_[i].mesh == mesh) {
            mesh->RemoveObstacle(recastEntries_[i], this);
            recastEntries_[i] = recastEntries_.back();
            recastEntries_.pop_back();
            return;
        }
    }
}

void DynamicObstacle::SetBox(Region* region, const OrientedBox& box) {
    region_ = region;
    box_ = box;
    // Add chooses the shape by the radius, so without this reset a former cylinder would be added
    // again in place of the box.
    cylinder_.radius = 0.0f;
}

void DynamicObstacle::SetCylinder(Region* region, const ObstacleCylinder& cylinder) {
    region_ = region;
    cylinder_ = cylinder;
}

// The setters only store the shape, so one of them has to run before this.
void DynamicObstacle::Add() {
    if (cylinder_.radius != 0.0f) {
        handle_ = PathFinder::Get().AddCylinderObstacle(region_, cylinder_);
    } else {
        handle_ = PathFinder::Get().AddBoxObstacle(region_, box_);
    }
}

void DynamicObstacle::Remove() {
    // A null handle means nothing is registered, and PathFinder is not called.
    if (handle_ != nullptr) {
        PathFinder::Get().RemoveObstacle(&handle_);
    }
}

void DynamicObstacle::DebugDraw() const {
    DebugRenderManager::Instance().AddBox(region_, box_, {1, 0, 0, 1});
}

} // namespace GAME
