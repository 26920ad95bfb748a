// The searches of one Recast mesh: a path inside it, a path to the best portal into another mesh,
// and the furthest reachable point along a straight line.
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/Navigation/PathRecast.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Utility/ScratchVector.h"

#include <cmath>
#include <memory>

namespace GAME {

// Resolves both ends to polygons, finds a corridor of polygons between them, pulls it tight into
// corner points and thins those. Only the counts returned by the library are tested, not its
// status, so an end that cannot be reached still gives a path, leading as near to it as the search
// got.
std::unique_ptr<PathRecast> PathMeshRecast::FindPathInMesh(int layerIndex, const WorldVec3& from, const WorldVec3& to,
                                                           std::unique_ptr<PathRecast>* spare,
                                                           std::optional<dtPolyRef> knownStart) {
    if (layerIndex < 0 || layerIndex >= kLayerCount) {
        return nullptr;
    }
    PathMeshRecastLayer& layer = layers_[static_cast<size_t>(layerIndex)];
    if (layer.query == nullptr) {
        return nullptr;
    }
    Vec3 s = ToMeshSpace(from);
    Vec3 e = ToMeshSpace(to);
    const bool debug = PathFinder::Get().IsDebugDrawEnabled();
    if (debug) {
        DebugRenderManager& drawer = DebugRenderManager::Instance();
        drawer.AddOrientedBox(from.GetRegion(), {from.GetRegionPosition(), {0.4f, 0.4f, 0.4f}}, {0, 1, 0, 1});
        drawer.AddOrientedBox(to.GetRegion(), {to.GetRegionPosition(), {0.4f, 0.4f, 0.4f}}, {1, 0, 0, 1});
    }
    const dtQueryFilter& filter = GetFilter();
    // A known start of 0 is not looked up again: it counts as no polygon and ends the search
    // below.
    dtPolyRef startRef = knownStart.has_value() ? *knownStart : NearestPoly(layerIndex, s);
    dtPolyRef endRef = NearestPoly(layerIndex, e);
    if (startRef == 0 || endRef == 0) {
        return nullptr;
    }
    dtPolyRef corridor[kMaxPathPolys];
    int polyCount = 0;
    layer.query->findPath(startRef, endRef, &s.x, &e.x, &filter, corridor, &polyCount, kMaxPathPolys);
    if (polyCount <= 0) {
        return nullptr;
    }
    float straight[kMaxStraightPoints * 3];
    int pointCount = 0;
    // The end is clamped to the last corridor polygon, so after a partial corridor the last point
    // differs from the one asked for.
    layer.query->findStraightPath(&s.x, &e.x, corridor, polyCount, straight, nullptr, nullptr, &pointCount,
                                  kMaxStraightPoints, 0);
    if (pointCount < 2) {
        return nullptr;
    }
    ScratchVector<Vec3> borrowed;
    std::vector<Vec3>& kept = *borrowed;
    kept.reserve(static_cast<size_t>(pointCount));
    kept.push_back({straight[0], straight[1], straight[2]});
    for (int i = 1; i < pointCount; ++i) {
        Vec3 p{straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]};
        float dx = p.x - kept.back().x;
        float dz = p.z - kept.back().z;
        // Spacing is horizontal and measured from the last kept point, not the last one seen: for
        // x = 0, 0.015, 0.03 the middle point is dropped and the third kept, 0.03 being above
        // 0.02. Points straight above one another merge, and the final point can be dropped too.
        if (std::sqrt(dx * dx + dz * dz) > kMinPointSpacing) {
            kept.push_back(p);
        }
    }
    if (kept.size() < 2) {
        return nullptr;
    }
    if (debug && from.GetRegion() != nullptr) {
        Vec3 shift = IntVec3::Difference(GetMeshMin(), from.GetRegion()->GetOffset()).ToVec3();
        for (const Vec3& p : kept) {
            DebugRenderManager::Instance().AddOrientedBox(
                from.GetRegion(), {{p.x + shift.x, p.y + shift.y, p.z + shift.z}, {0.1f, 0.1f, 0.1f}}, {0, 0, 1, 1});
        }
    }
    std::unique_ptr<PathRecast> path;
    if (spare != nullptr && *spare != nullptr) {
        path = std::move(*spare);
        // A spare may still carry a former route, so it is emptied before AddMeshSegment starts it
        // again at segment 0.
        path->Reset();
    } else {
        path = std::make_unique<PathRecast>();
    }
    // With no region given, the points stay in mesh coordinates and are converted through this
    // mesh as the path is walked.
    path->AddMeshSegment(this, nullptr, kept);
    return path;
}

// Tries the portals one by one, keeping the best candidate by length. The exit receives the origin
// of the chosen portal's partner and is left alone when null is returned.
std::unique_ptr<PathRecast> PathMeshRecast::FindPathViaPortals(int layerIndex, const WorldVec3& from, WorldVec3& exit,
                                                               PathMeshRecast* target) {
    std::unique_ptr<PathRecast> best;
    for (Portal* portal : portals_) {
        if (!portal->IsOpen()) {
            continue;
        }
        Region* targetRegion = portal->GetTargetRegion();
        if (targetRegion == nullptr || !targetRegion->IsLevelLoaded()) {
            continue;
        }
        Portal* partner = portal->GetTargetPortal();
        if (partner == nullptr || !partner->IsOpen()) {
            continue;
        }
        WorldVec3 partnerOrigin = partner->GetWorldCoords().GetOrigin();
        // The target is tested on its layer 0, whichever layer is being searched here.
        if (!target->ContainsPoint(partnerOrigin)) {
            continue;
        }
        WorldVec3 portalOrigin = portal->GetWorldCoords().GetOrigin();
        if (PathFinder::Get().IsDebugDrawEnabled()) {
            DebugRenderManager::Instance().AddOrientedBox(
                portalOrigin.GetRegion(), {portalOrigin.GetRegionPosition(), {0.5f, 0.5f, 0.5f}}, {1, 1, 0, 1});
        }
        std::unique_ptr<PathRecast> candidate = FindPathInMesh(layerIndex, from, portalOrigin);
        // Without a path on the mesh the portal still competes, as a straight line from the start.
        if (!candidate) {
            candidate = std::make_unique<PathRecast>();
            candidate->AddMeshSegment(this, nullptr, {ToMeshSpace(from), ToMeshSpace(portalOrigin)});
        }
        if (best && !(candidate->GetLength() < best->GetLength())) {
            continue;
        }
        best = std::move(candidate);
        // Bridges from where the mesh path ends to the portal itself. Nothing is added when the
        // two lie in different regions.
        best->AppendDirectSegment(best->GetEnd(), portalOrigin);
        exit = partnerOrigin;
    }
    return best;
}

// Casts a ray along the walkable surface, which stops at the first wall instead of looking for a
// way round. An empty position means that the layer, the start polygon or the cast failed.
WorldVec3 PathMeshRecast::FindFurthestPointInMesh(int layerIndex, const WorldVec3& from, const WorldVec3& to) const {
    if (layerIndex < 0 || layerIndex >= kLayerCount) {
        return {};
    }
    const PathMeshRecastLayer& layer = layers_[static_cast<size_t>(layerIndex)];
    if (layer.query == nullptr) {
        return {};
    }
    Vec3 s = ToMeshSpace(from);
    Vec3 e = ToMeshSpace(to);
    dtPolyRef startRef = NearestPoly(layerIndex, s);
    if (startRef == 0) {
        return {};
    }
    float t = 0.0f;
    float normal[3];
    dtPolyRef visited[kMaxPathPolys];
    int visitedCount = 0;
    if (dtStatusFailed(layer.query->raycast(startRef, &s.x, &e.x, &GetFilter(), &t, normal, visited, &visitedCount,
                                            kMaxPathPolys))) {
        return {};
    }
    // The library reports a wall as a fraction of the way and a free ray as a huge t. So t = 0.25
    // on a line of 8 units gives the point 2 units from the start, while a free ray gives the goal
    // itself.
    if (t > 1.0f) {
        return to;
    }
    return from.Interpolate(to, t);
}

} // namespace GAME
