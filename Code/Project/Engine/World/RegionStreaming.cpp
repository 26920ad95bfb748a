// The region's side of streaming: from the view volumes of a frame it decides whether its level
// must be loaded (at once for a viewpoint's own region, in the background for regions seen through
// portals, nearby or just beyond the view), updates its level near the views and queues the
// resources they will need; and the region-level queries over view volumes and spheres.

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Level/Level.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

#include <algorithm>

namespace GAME {

namespace {

// UpdateStreaming does nothing for a call with more views than this.
constexpr int kMaxViews = 16;

// How far view volumes are grown when deciding whether a level should start loading; ViewDistance
// is used for queuing resources instead.
float LoadingDistance() {
    return TheEngine().GetLoadingViewDistance();
}

float ViewDistance() {
    return TheEngine().GetViewDistance();
}

/// Conservative: the box is outside when its corner farthest along some plane's normal is outside.
bool BoxMeetsVolume(const AABB& box, const ConvexVolume& volume) {
    // A point is inside a plane when Dot(normal, point) + d is at least 0, so a box that just
    // touches counts as meeting. A volume without planes meets every box, which is why callers
    // check validity or the plane count first.
    for (const Plane& plane : volume.GetPlanes()) {
        const Vec3 n = plane.normal;
        const Vec3 corner{box.center.x + (n.x >= 0 ? box.half.x : -box.half.x),
                          box.center.y + (n.y >= 0 ? box.half.y : -box.half.y),
                          box.center.z + (n.z >= 0 ? box.half.z : -box.half.z)};
        if (Dot(n, corner) + plane.d < 0) {
            return false;
        }
    }
    return true;
}

ConvexVolume Grown(const ConvexVolume& volume, float distance) {
    ConvexVolume grown;
    volume.CopyInflated(grown, distance);
    return grown;
}

} // namespace

// Converts each view into this region's space, keeping the indices of the input. A view without a
// region gets a default volume and a 0 in valid, and its volume must not be tested.
void Region::ToLocalVolumes(const WorldFrustum* views, int count, std::vector<ConvexVolume>& out,
                            std::vector<uint8_t>& valid) const {
    out.assign(static_cast<size_t>(std::max(count, 0)), ConvexVolume());
    valid.assign(out.size(), 0);
    for (int i = 0; i < count; ++i) {
        if (views[i].GetRegion() != nullptr) {
            views[i].GetPlanesInRegion(this, out[static_cast<size_t>(i)]);
            valid[static_cast<size_t>(i)] = 1;
        }
    }
}

// The six planes face inwards. With centre x 10 and half size 4, plane 0 gives x - 6 >= 0 and
// plane 1 gives 14 - x >= 0, so x runs from 6 to 14.
ConvexVolume Region::GetBoxPlanes() const {
    const AABB box = GetBoundingBox();
    const Vec3 c = box.center;
    const Vec3 h = box.half;
    ConvexVolume planes;
    planes.SetPlaneCount(6);
    planes.SetPlane(0, Plane({1, 0, 0}, h.x - c.x));
    planes.SetPlane(1, Plane({-1, 0, 0}, h.x + c.x));
    planes.SetPlane(2, Plane({0, 1, 0}, h.y - c.y));
    planes.SetPlane(3, Plane({0, -1, 0}, h.y + c.y));
    planes.SetPlane(4, Plane({0, 0, 1}, h.z - c.z));
    planes.SetPlane(5, Plane({0, 0, -1}, h.z + c.z));
    return planes;
}

// Runs at most once per region and frame: the first caller decides from, depth and the views, and
// later calls return at once. That also ends the recursion where portals or connected regions form
// a cycle. A null from means that the region was not reached through a portal; depth counts the
// portals crossed.
void Region::UpdateStreaming(const WorldFrustum* views, int count, int elapsed, bool visitConnected, Region* from,
                             int depth) {
    const uint32_t frame = TheEngine().GetFrameNumber();
    // streamedOnce_ lets the very first call through even when the frame number equals the initial
    // value of lastStreamingFrame_.
    if (streamedOnce_ && frame == lastStreamingFrame_) {
        return;
    }
    streamedOnce_ = true;
    lastStreamingFrame_ = frame;
    if (count > kMaxViews || count <= 0) {
        return;
    }
    std::vector<ConvexVolume> local;
    std::vector<uint8_t> valid;
    ToLocalVolumes(views, count, local, valid);

    const AABB box = GetBoundingBox();
    // The sphere encloses the box, its radius being the half diagonal: half sizes 30, 40 and 0
    // give 50. It is a coarse first test; a region that fails it is left without resetting its
    // idle count or visiting its neighbours.
    const Sphere sphere{box.center, box.half.Length()};
    bool near = false;
    for (int i = 0; i < count && !near; ++i) {
        near = valid[size_t(i)] && local[size_t(i)].IntersectsSphereInflated(sphere, LoadingDistance());
    }
    if (!near) {
        return;
    }
    QueueResourceLoads(local.data(), count, 0);

    // The lowest index of a view that meets the box. View 0 matters most: whether it is the one
    // found is passed on to the load calls below.
    int seen = -1;
    for (int i = 0; i < count; ++i) {
        if (valid[size_t(i)] && BoxMeetsVolume(box, local[size_t(i)])) {
            seen = i;
            break;
        }
    }
    // Only the grown views reach this region, so its level is loaded in the background, and the
    // walk ends here without portals, neighbours or a level update.
    if (seen < 0) {
        for (int k = 0; k < count; ++k) {
            if (valid[size_t(k)] && BoxMeetsVolume(box, Grown(local[size_t(k)], LoadingDistance()))) {
                idleFrames_.store(0);
                StartBackgroundLoad(k == 0, false);
                return;
            }
        }
        return;
    }

    idleFrames_.store(0);
    if (from == nullptr) {
        PostLoadLevel(seen == 0);
    } else {
        StartBackgroundLoad(seen == 0, false);
    }

    // Portals are followed from depths 0 and 1, so a region at depth 2 can still start its load
    // but neither looks through its own portals nor updates its level.
    if (depth <= 1) {
        for (Portal* portal : GetPortals()) {
            bool exact = false;
            bool grown = false;
            bool firstHit = false;
            // An exact hit by any view settles the question and stops the search; a grown hit is
            // only remembered, since a later view may still hit exactly. firstHit is read only
            // when there was no exact hit, and then tells whether view 0 made the grown one.
            for (int k = 0; k < count; ++k) {
                if (!valid[size_t(k)]) {
                    continue;
                }
                if (portal->IntersectsFrustum(local[size_t(k)])) {
                    exact = true;
                    firstHit = firstHit || k == 0;
                    break;
                }
                if (!grown && portal->IntersectsFrustum(Grown(local[size_t(k)], LoadingDistance()))) {
                    grown = true;
                    firstHit = firstHit || k == 0;
                }
            }
            if (!exact && !grown) {
                continue;
            }
            Region* target = portal->GetTargetRegion();
            if (target == nullptr || target == from) {
                continue;
            }
            // A portal just beyond the view only starts the target's load. If the target's level
            // is already there and not loading, the walk goes on into it as for a visible portal.
            if (!exact && (target->PeekLevel() == nullptr || target->IsLoading())) {
                target->ResetIdleTimer();
                target->StartBackgroundLoad(firstHit, false);
                continue;
            }
            Coords transform;
            Region* other = nullptr;
            if (!portal->GetOtherSide(transform, other) || other == nullptr) {
                continue;
            }
            // Each portal gets its own copy of the views. Those standing in this region are moved
            // to the far side's space; the others keep their region and are converted by the
            // callee.
            std::vector<WorldFrustum> carried(views, views + count);
            for (int k = 0; k < count; ++k) {
                if (views[k].GetRegion() == this) {
                    ConvexVolume moved = local[size_t(k)];
                    moved.Transform(transform);
                    carried[size_t(k)].Set(other, moved);
                }
            }
            other->UpdateStreaming(carried.data(), count, elapsed, visitConnected, this, depth + 1);
        }
    }

    if (visitConnected) {
        // Copied: a neighbour's visit may change nothing here, but keep the walk independent of it.
        const std::vector<Region*> connected = connected_;
        // Neighbours get the same from and depth, as no portal was crossed; those already handled
        // this frame return at once.
        for (Region* neighbour : connected) {
            neighbour->UpdateStreaming(views, count, elapsed, true, from, depth);
        }
    }

    if (depth <= 1 && IsLevelLoaded()) {
        PeekLevel()->Update(local.data(), count, elapsed);
    }
}

void Region::QueueResourceLoads(const ConvexVolume* volumes, int count, int all) {
    Level* level = PeekLevel();
    // While the loading thread makes the render data of a level that is already in use, it fills
    // the terrain types' texture lists that queuing reads; the level is left alone until it is
    // done, as drawing leaves it.
    if (level == nullptr || loading_.load() || loadingRenderData_.load() || count <= 0) {
        return;
    }
    std::vector<ConvexVolume> grown(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        volumes[i].CopyInflated(grown[size_t(i)], ViewDistance());
    }
    const AABB box = GetBoundingBox();
    for (int i = 0; i < count; ++i) {
        // One volume meeting the box is enough, and the level then gets all of them. The loading
        // flags are read again just before the call, as they may have changed since the check on
        // entry.
        if (grown[size_t(i)].GetPlaneCount() > 0 && BoxMeetsVolume(box, grown[size_t(i)])) {
            if (!loading_.load() && !loadingRenderData_.load()) {
                level->QueueResourceLoads(grown.data(), count, all != 0);
            }
            return;
        }
    }
}

void Region::QueueOwnResourceLoads(int all) {
    const ConvexVolume planes = GetBoxPlanes();
    QueueResourceLoads(&planes, 1, all);
}

// The region's own box serves as view 0, so the region counts as seen, and with from null it takes
// the PostLoadLevel path.
void Region::StreamAroundBox(int elapsed) {
    WorldFrustum view;
    view.Set(this, GetBoxPlanes());
    UpdateStreaming(&view, 1, elapsed, false, nullptr, 0);
}

void Region::CollectVisibleRegions(std::vector<Region*>& out, const ConvexVolume& planes) {
    if (world_ != nullptr) {
        world_->GetRegionsInFrustum(out, this, planes, false);
    } else if (BoxMeetsVolume(GetBoundingBox(), planes)) {
        out.push_back(this);
    }
}

void Region::CollectRenderables(GraphicsSceneRenderer& renderer, const ConvexVolume& planes, const WorldFrustum* view) {
    // While the loading thread is at work the region is not drawn; raising the thread's priority
    // shortens the gap.
    if ((loading_.load() || loadingRenderData_.load()) && loadingThread_) {
        loadingThread_->SetPriority(Thread::kPriorityMaximum);
        return;
    }
    PostLoadLevel(true);
    idleFrames_.store(0);
    if (!loading_.load()) {
        CriticalSectionLock lock(levelLock_);
        if (Level* level = PeekLevel()) {
            level->CollectRenderables(renderer, planes, view);
        }
    }
}

void Region::GetEntitiesInVolume(std::vector<Entity*>& out, const ConvexVolume& planes, bool boundsFlag,
                                 int filterMode) {
    if (world_ != nullptr) {
        // volumeQuery_ is a member that each call overwrites, so two of these queries must not
        // overlap on one region.
        volumeQuery_.Assign(this, planes);
        world_->GetEntitiesInFrustum(out, volumeQuery_, boundsFlag, filterMode, false);
    } else {
        GetEntitiesInFrustum(out, planes, boundsFlag, nullptr, filterMode, false, true);
    }
}

void Region::GetEntitiesInFrustum(std::vector<Entity*>& out, const ConvexVolume& planes, bool boundsFlag, Region* from,
                                  int filterMode, bool exact, bool walkPortals) {
    std::vector<Region*>& visited = portalWalk_.visited;
    visited.clear();
    if (from != nullptr) {
        visited.push_back(from);
    }
    // Marking this region as visited beforehand makes the walk collect its entities but stop
    // before its portals.
    if (!walkPortals) {
        visited.push_back(this);
    }
    CollectEntitiesThroughPortals(out, planes, boundsFlag, from, filterMode, exact, portalWalk_, 0);
}

void Region::CollectEntitiesThroughPortals(std::vector<Entity*>& out, const ConvexVolume& planes, bool boundsFlag,
                                           Region* from, int filterMode, bool exact, PortalWalk& walk, size_t depth) {
    std::vector<Region*>& visited = walk.visited;
    const bool walkPortals = std::find(visited.begin(), visited.end(), this) == visited.end();
    if (!loading_.load()) {
        CriticalSectionLock lock(levelLock_);
        idleFrames_.store(0);
        if (Level* level = PeekLevel()) {
            // The output may already hold entities from other regions; the filter is applied only
            // from this index on.
            const size_t start = out.size();
            level->CollectInVolumes(out, &planes, 1, boundsFlag, exact);
            Level::ApplyFilterMode(out, start, filterMode);
        }
    }
    if (!walkPortals) {
        return;
    }
    // Portals may form cycles: every region is entered once per query.
    visited.push_back(this);
    for (Portal* portal : GetPortals()) {
        Region* target = portal->GetTargetRegion();
        // A query never loads a level: regions beyond a portal count only once loaded.
        if (target == nullptr || target == from || !target->IsLevelLoaded() ||
            std::find(visited.begin(), visited.end(), target) != visited.end()) {
            continue;
        }
        if (!portal->IntersectsFrustum(planes)) {
            continue;
        }
        Coords transform;
        Region* other = nullptr;
        if (!portal->GetOtherSide(transform, other) || other != target) {
            continue;
        }
        // Each depth has its own volume, reused by later portals and queries. Depth grows by one
        // per call, so one push is enough. The volumes are held by pointer because planes refers
        // to the previous depth's volume and must stay valid when the vector grows.
        if (walk.planes.size() <= depth) {
            walk.planes.push_back(std::make_unique<ConvexVolume>());
        }
        ConvexVolume& moved = *walk.planes[depth];
        moved = planes;
        moved.Transform(transform);
        target->CollectEntitiesThroughPortals(out, moved, boundsFlag, this, filterMode, exact, walk, depth + 1);
    }
}

void Region::GetEntitiesInSphere(std::vector<Entity*>& out, Vec3 centre, float radius, bool boundsFlag,
                                 int filterMode) {
    if (world_ != nullptr) {
        world_->GetEntitiesInRadius(out, this, centre, radius, boundsFlag, filterMode);
        return;
    }
    if (!IsLevelLoaded()) {
        return;
    }
    const AABB box = GetBoundingBox();
    // Squared distance from the centre to the box, summing only the axes on which the centre lies
    // outside. Overshoots of 3 and 4 give 25, which a radius of 5 still reaches.
    float d2 = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = std::fabs(centre[i] - box.center[i]) - box.half[i];
        if (d > 0) {
            d2 += d * d;
        }
    }
    if (d2 > radius * radius) {
        return;
    }
    CriticalSectionLock lock(levelLock_);
    idleFrames_.store(0);
    if (Level* level = PeekLevel()) {
        level->CollectInSphere(out, centre, radius, boundsFlag, filterMode);
    }
}

} // namespace GAME
