// What both path finders keep of the meshes they are given (PathMesh for the older meshes,
// PathMeshRecast for the levels' own): the meshes filed in an integer space tree by their boxes,
// the portals, each linked to every mesh it stands on, and the obstacles, each cut into the
// meshes it reaches. The finder that owns the index guards it with its own lock.
#pragma once

#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Navigation/IntSpaceTree.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Geometry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace GAME {

/// The whole world units of a position in a region (truncated toward zero).
inline IntVec3 TruncateToWorld(const IntVec3& offset, const Vec3& local) {
    return {offset.x + static_cast<int32_t>(local.x), offset.y + static_cast<int32_t>(local.y),
            offset.z + static_cast<int32_t>(local.z)};
}

inline IntVec3 WorldInteger(const WorldVec3& w) {
    return TruncateToWorld(w.GetRegion() != nullptr ? w.GetRegion()->GetOffset() : IntVec3(0, 0, 0),
                           w.GetRegionPosition());
}

template <class Mesh>
class PathMeshIndex {
public:
    /// The half extent of the box searched round a position for the meshes that hold it.
    static constexpr int32_t kLookupExtent = 5;
    /// Cuts an obstacle into one mesh (PathObstacle::AddToPathMesh or AddToRecastMesh).
    using CutInto = void (PathObstacle::*)(Mesh*);

    /// Files the mesh and links the portals that stand on it.
    void Add(Mesh* mesh) {
        tree_.Insert(mesh->GetBox(), mesh);
        tree_.UpdateBounds();
        tree_.Rebuild();
        for (Portal* portal : portals_) {
            if (mesh->ContainsPoint(portal->GetWorldCoords().GetOrigin())) {
                mesh->AddPortal(portal);
            }
        }
    }
    /// Takes the mesh out of the tree and every obstacle out of the mesh.
    void Remove(Mesh* mesh, CutInto takeOut) {
        for (const auto& obstacle : obstacles_) {
            ((*obstacle).*takeOut)(mesh);
        }
        tree_.Remove(mesh);
        tree_.UpdateBounds();
    }

    void AddPortal(Portal* portal) {
        for (Mesh* mesh : MeshesAt(portal->GetWorldCoords().GetOrigin())) {
            mesh->AddPortal(portal);
        }
        portals_.push_back(portal);
    }
    void RemovePortal(Portal* portal) {
        std::vector<Mesh*> all;
        tree_.CollectAll(all);
        for (Mesh* mesh : all) {
            mesh->RemovePortal(portal);
        }
        const auto it = std::find(portals_.begin(), portals_.end(), portal);
        if (it != portals_.end()) {
            portals_.erase(it);
        }
    }
    const std::vector<Portal*>& GetPortals() const { return portals_; }

    /// The meshes that hold the position, in the tree's order; none for a position in no region.
    std::vector<Mesh*> MeshesAt(const WorldVec3& position) const {
        std::vector<Mesh*> out;
        std::vector<Mesh*> candidates;
        MeshesAt(position, out, candidates);
        return out;
    }
    /// The same into lists the caller keeps, so that a search asked for often makes no
    /// allocation; both are emptied first, and candidates is left holding the boxes' answer.
    void MeshesAt(const WorldVec3& position, std::vector<Mesh*>& out, std::vector<Mesh*>& candidates) const {
        out.clear();
        candidates.clear();
        if (position.GetRegion() == nullptr) {
            return;
        }
        tree_.QueryBox(IntBox(WorldInteger(position), {kLookupExtent, kLookupExtent, kLookupExtent}), candidates);
        for (Mesh* mesh : candidates) {
            if (mesh->ContainsPoint(position)) {
                out.push_back(mesh);
            }
        }
    }
    /// The meshes whose boxes meet the box (in the region's space) grown by 2 units each way.
    std::vector<Mesh*> MeshesOverlapping(Region* region, const OrientedBox& box) const {
        std::vector<Mesh*> out;
        const AABB around = AABB::FromOrientedBox(box);
        const IntVec3 centre = TruncateToWorld(region->GetOffset(), box.center);
        const IntVec3 half{static_cast<int32_t>(std::ceil(around.half.x)) + 2,
                           static_cast<int32_t>(std::ceil(around.half.y)) + 2,
                           static_cast<int32_t>(std::ceil(around.half.z)) + 2};
        tree_.QueryBox(IntBox(centre, half), out);
        return out;
    }
    /// The meshes whose boxes hold the point, in the tree's order.
    std::vector<Mesh*> MeshesAtPoint(const IntVec3& point) const {
        std::vector<Mesh*> out;
        tree_.QueryPoint(point, out);
        return out;
    }

    /// Keeps the obstacle, cut into every mesh it reaches.
    PathObstacle* Keep(std::unique_ptr<PathObstacle> obstacle, CutInto cut) {
        for (Mesh* mesh : MeshesOverlapping(obstacle->GetRegion(), obstacle->GetBox())) {
            ((*obstacle).*cut)(mesh);
        }
        obstacles_.push_back(std::move(obstacle));
        return obstacles_.back().get();
    }
    /// Deletes the obstacle and clears the handle when it is one of ours; any other handle is
    /// left as it is.
    void RemoveObstacle(PathObstacle** handle) {
        if (handle == nullptr || *handle == nullptr) {
            return;
        }
        const auto it = std::find_if(obstacles_.begin(), obstacles_.end(),
                                     [handle](const std::unique_ptr<PathObstacle>& o) { return o.get() == *handle; });
        if (it == obstacles_.end()) {
            return;
        }
        obstacles_.erase(it);
        *handle = nullptr;
    }
    const std::vector<std::unique_ptr<PathObstacle>>& GetObstacles() const { return obstacles_; }
    void ClearObstacles() { obstacles_.clear(); }

private:
    IntSpaceTree<Mesh*> tree_{1};
    std::vector<Portal*> portals_;
    std::vector<std::unique_ptr<PathObstacle>> obstacles_;
};

} // namespace GAME
