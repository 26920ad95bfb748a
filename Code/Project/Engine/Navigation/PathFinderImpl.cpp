/*
 * Answers path searches with nothing, yet keeps an index of path meshes, portals and obstacles
 * under treeLock_. A new obstacle or a new mesh is linked to its counterparts through
 * PathObstacle, and removing a mesh undoes the link. Temporary agents belong to currentMesh_, and
 * Update releases them while that mesh can still be reached.
 */
#include "Engine/Navigation/PathFinderImpl.h"

#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Navigation/PathMesh.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

#include <algorithm>
#include <cmath>

namespace GAME {

PathFinderImpl::PathFinderImpl() = default;

std::unique_ptr<Path> PathFinderImpl::FindPath(int, const WorldVec3&, const WorldVec3&) {
    return nullptr;
}

PathFinderImpl::~PathFinderImpl() {
    // Obstacle records go first, while the rest of the finder is still whole, as their destructors
    // take them out of the meshes they were cut into.
    index_.ClearObstacles();
    agents_.clear();
}

bool PathFinderImpl::FindSpawnPositions(const WorldVec3& centre, const std::vector<float>& radii,
                                        std::vector<WorldVec3>& out, bool forget) {
    Region* region = centre.GetRegion();
    if (region != nullptr && region->GetWorld() != nullptr) {
        std::vector<Region*> near;
        const auto extent = static_cast<float>(kSpawnSearchExtent);
        region->GetWorld()->GetRegionsInBox(near, region, AABB{centre.GetRegionPosition(), {extent, extent, extent}});
        for (Region* r : near) {
            r->GetLoadedLevel(false);
        }
    }
    // Appends and leaves what the caller had: three radii add three default positions, which have
    // no region. An empty list adds none.
    out.insert(out.end(), radii.size(), WorldVec3());
    if (forget) {
        Update();
    }
    return true;
}

bool PathFinderImpl::IsOffMesh(const WorldVec3& position) {
    CriticalSectionLock lock(treeLock_);
    return index_.MeshesAt(position).empty();
}

PathObstacle* PathFinderImpl::AddBoxObstacle(Region* region, const OrientedBox& box) {
    if (region == nullptr) {
        return nullptr;
    }
    CriticalSectionLock lock(treeLock_);
    // The member function passed along is how the record gets its agent on a path mesh; the Recast
    // finder passes AddToPathMesh's counterpart, AddToRecastMesh.
    return index_.Keep(std::make_unique<PathObstacle>(region, box), &PathObstacle::AddToPathMesh);
}

PathObstacle* PathFinderImpl::AddCylinderObstacle(Region* region, const ObstacleCylinder& cylinder) {
    if (region == nullptr) {
        return nullptr;
    }
    CriticalSectionLock lock(treeLock_);
    return index_.Keep(std::make_unique<PathObstacle>(region, cylinder), &PathObstacle::AddToPathMesh);
}

void PathFinderImpl::RemoveObstacle(PathObstacle** handle) {
    CriticalSectionLock lock(treeLock_);
    index_.RemoveObstacle(handle);
}

// Takes no lock itself; RemovePathMesh calls it with treeLock_ already held.
void PathFinderImpl::Update() {
    if (currentMesh_ != nullptr) {
        if (PathMeshLibraryContext* context = currentMesh_->GetContext()) {
            for (std::unique_ptr<PathMeshLibraryAgent>& agent : agents_) {
                // Each agent leaves the context before agents_.clear() destroys it, so the context
                // is not left with a dead agent.
                context->RemoveAgent(*agent);
            }
        }
    }
    agents_.clear();
    currentMesh_ = nullptr;
}

void PathFinderImpl::AddPathMesh(PathMesh* mesh) {
    CriticalSectionLock lock(treeLock_);
    index_.Add(mesh);
    // Obstacles may be older than the mesh, so each is offered to it now.
    for (const auto& obstacle : index_.GetObstacles()) {
        obstacle->AddToPathMesh(mesh);
    }
}

void PathFinderImpl::RemovePathMesh(PathMesh* mesh) {
    CriticalSectionLock lock(treeLock_);
    // Has to come while the mesh is alive, because Update reaches the agents' context through
    // currentMesh_.
    if (mesh == currentMesh_) {
        Update();
    }
    index_.Remove(mesh, &PathObstacle::RemoveFromPathMesh);
}

void PathFinderImpl::AddPortal(Portal* portal) {
    CriticalSectionLock lock(treeLock_);
    index_.AddPortal(portal);
}

void PathFinderImpl::RemovePortal(Portal* portal) {
    CriticalSectionLock lock(treeLock_);
    index_.RemovePortal(portal);
}

} // namespace GAME
