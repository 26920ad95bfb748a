#include "Engine/Navigation/PathFinderImpl.h"

#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Navigation/PathMesh.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

IntVec3 Truncate(const IntVec3& offset, const Vec3& local) {
    return {offset.x + static_cast<int32_t>(local.x), offset.y + static_cast<int32_t>(local.y),
            offset.z + static_cast<int32_t>(local.z)};
}

IntVec3 WorldInteger(const WorldVec3& w) {
    return Truncate(w.GetRegion() != nullptr ? w.GetRegion()->GetOffset() : IntVec3(0, 0, 0), w.GetRegionPosition());
}

} // namespace

PathFinderImpl::PathFinderImpl() = default;

PathFinderImpl::~PathFinderImpl() {
    obstacles_.clear();
    agents_.clear();
}

std::vector<PathMesh*> PathFinderImpl::GetMeshesAt(const WorldVec3& position) {
    std::vector<PathMesh*> out;
    if (position.GetRegion() == nullptr) {
        return out;
    }
    std::vector<PathMesh*> candidates;
    tree_.QueryBox(IntBox(WorldInteger(position), {kMeshLookupExtent, kMeshLookupExtent, kMeshLookupExtent}),
                   candidates);
    for (PathMesh* mesh : candidates) {
        if (mesh->ContainsPoint(position)) {
            out.push_back(mesh);
        }
    }
    return out;
}

std::vector<PathMesh*> PathFinderImpl::GetMeshesOverlapping(Region* region, const OrientedBox& box) {
    std::vector<PathMesh*> out;
    const AABB around = AABB::FromOrientedBox(box);
    const IntVec3 centre = Truncate(region->GetOffset(), box.center);
    const IntVec3 half{static_cast<int32_t>(std::ceil(around.half.x)) + 2,
                       static_cast<int32_t>(std::ceil(around.half.y)) + 2,
                       static_cast<int32_t>(std::ceil(around.half.z)) + 2};
    tree_.QueryBox(IntBox(centre, half), out);
    return out;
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
    out.insert(out.end(), radii.size(), WorldVec3());
    if (forget) {
        Update();
    }
    return true;
}

bool PathFinderImpl::IsOffMesh(const WorldVec3& position) {
    CriticalSectionLock lock(treeLock_);
    return GetMeshesAt(position).empty();
}

PathObstacle* PathFinderImpl::Keep(std::unique_ptr<PathObstacle> obstacle) {
    for (PathMesh* mesh : GetMeshesOverlapping(obstacle->GetRegion(), obstacle->GetBox())) {
        obstacle->AddToPathMesh(mesh);
    }
    obstacles_.push_back(std::move(obstacle));
    return obstacles_.back().get();
}

PathObstacle* PathFinderImpl::AddBoxObstacle(Region* region, const OrientedBox& box) {
    if (region == nullptr) {
        return nullptr;
    }
    CriticalSectionLock lock(treeLock_);
    return Keep(std::make_unique<PathObstacle>(region, box));
}

PathObstacle* PathFinderImpl::AddCylinderObstacle(Region* region, const ObstacleCylinder& cylinder) {
    if (region == nullptr) {
        return nullptr;
    }
    CriticalSectionLock lock(treeLock_);
    return Keep(std::make_unique<PathObstacle>(region, cylinder));
}

void PathFinderImpl::RemoveObstacle(PathObstacle** handle) {
    if (handle == nullptr || *handle == nullptr) {
        return;
    }
    CriticalSectionLock lock(treeLock_);
    const auto it = std::find_if(obstacles_.begin(), obstacles_.end(),
                                 [handle](const std::unique_ptr<PathObstacle>& o) { return o.get() == *handle; });
    if (it == obstacles_.end()) {
        return;
    }
    obstacles_.erase(it);
    *handle = nullptr;
}

void PathFinderImpl::Update() {
    if (currentMesh_ != nullptr) {
        if (PathMeshLibraryContext* context = currentMesh_->GetContext()) {
            for (std::unique_ptr<PathMeshLibraryAgent>& agent : agents_) {
                context->RemoveAgent(*agent);
            }
        }
    }
    agents_.clear();
    currentMesh_ = nullptr;
}

void PathFinderImpl::AddPathMesh(PathMesh* mesh) {
    CriticalSectionLock lock(treeLock_);
    tree_.Insert(mesh->GetBox(), mesh);
    tree_.UpdateBounds();
    tree_.Rebuild();
    for (Portal* portal : portals_) {
        if (mesh->ContainsPoint(portal->GetWorldCoords().GetOrigin())) {
            mesh->AddPortal(portal);
        }
    }
    for (const auto& obstacle : obstacles_) {
        obstacle->AddToPathMesh(mesh);
    }
}

void PathFinderImpl::RemovePathMesh(PathMesh* mesh) {
    CriticalSectionLock lock(treeLock_);
    if (mesh == currentMesh_) {
        Update();
    }
    for (const auto& obstacle : obstacles_) {
        obstacle->RemoveFromPathMesh(mesh);
    }
    tree_.Remove(mesh);
    tree_.UpdateBounds();
}

void PathFinderImpl::AddPortal(Portal* portal) {
    CriticalSectionLock lock(treeLock_);
    for (PathMesh* mesh : GetMeshesAt(portal->GetWorldCoords().GetOrigin())) {
        mesh->AddPortal(portal);
    }
    portals_.push_back(portal);
}

void PathFinderImpl::RemovePortal(Portal* portal) {
    CriticalSectionLock lock(treeLock_);
    std::vector<PathMesh*> all;
    tree_.CollectAll(all);
    for (PathMesh* mesh : all) {
        mesh->RemovePortal(portal);
    }
    const auto it = std::find(portals_.begin(), portals_.end(), portal);
    if (it != portals_.end()) {
        portals_.erase(it);
    }
}

} // namespace GAME
