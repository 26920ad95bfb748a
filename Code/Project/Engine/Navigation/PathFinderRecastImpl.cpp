/*
 * Searches the registered Recast meshes for paths, furthest points and spawn positions, and frees
 * retired meshes on a low-priority thread. A search first asks for the levels it needs, then takes
 * treeLock_, looks up the meshes at each end nearest first, and returns the first pair's result
 * that works. Adding or removing a mesh raises a shape version, which makes starts remembered by
 * walkers stale. Spawn placement keeps its chosen positions from call to call until told to forget
 * them or until Update.
 */
#include "Engine/Navigation/PathFinderRecastImpl.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Navigation/PathRecast.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Log.h"
#include "Utility/Threads/OperatingSystem.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

constexpr const char* kLogChannel = "PathFinder";

} // namespace

PathMeshRecastDeleteThread::PathMeshRecastDeleteThread() : event_(false) {}

// Run empties the list as it leaves; the loop here frees what was queued after that, or everything
// if the thread never ran.
PathMeshRecastDeleteThread::~PathMeshRecastDeleteThread() {
    RequestStop();
    Stop();
    CriticalSectionLock lock(lock_);
    for (PendingMeshDeletion& entry : pending_) {
        Free(entry);
    }
    pending_.clear();
}

// Copies the three Detour pointers of each layer, not the mesh object. From here on the entry owns
// them: the caller must neither use nor free them, or they would be freed twice.
void PathMeshRecastDeleteThread::Queue(const PathMeshRecast& mesh) {
    PendingMeshDeletion entry;
    for (int i = 0; i < PathMeshRecast::kLayerCount; ++i) {
        const PathMeshRecastLayer& layer = mesh.GetLayer(i);
        entry.layers[static_cast<size_t>(i)].navMesh = layer.navMesh;
        entry.layers[static_cast<size_t>(i)].query = layer.query;
        entry.layers[static_cast<size_t>(i)].tileCache = layer.tileCache;
    }
    CriticalSectionLock lock(lock_);
    pending_.push_back(std::move(entry));
}

// An entry being freed at this moment is not counted, since Run takes it off the list first.
size_t PathMeshRecastDeleteThread::GetPendingCount() {
    CriticalSectionLock lock(lock_);
    return pending_.size();
}

void PathMeshRecastDeleteThread::Free(PendingMeshDeletion& entry) {
    for (PathMeshRecastLayer& layer : entry.layers) {
        // The query goes before the mesh it was set up on. Detour's free functions accept null, so
        // a layer that was never built is fine, and the nulling below makes a second Free of the
        // same entry harmless.
        dtFreeNavMeshQuery(layer.query);
        dtFreeNavMesh(layer.navMesh);
        dtFreeTileCache(layer.tileCache);
        layer.query = nullptr;
        layer.navMesh = nullptr;
        layer.tileCache = nullptr;
    }
}

void PathMeshRecastDeleteThread::Run() {
    while (!stopFlag_.load() && !StopRequested()) {
        PendingMeshDeletion entry;
        bool taken = false;
        {
            // The lock covers only the taking, so Queue does not wait while a large mesh is being
            // freed.
            CriticalSectionLock lock(lock_);
            if (!pending_.empty()) {
                entry = std::move(pending_.front());
                pending_.pop_front();
                taken = true;
            }
        }
        if (taken) {
            Free(entry);
        }
        // Sleeps after each round, whether or not it found work, so at most one mesh is freed per
        // kCycleMs.
        SleepMilliseconds(kCycleMs);
    }
    CriticalSectionLock lock(lock_);
    // On stopping, the remaining entries are freed at once, without the pauses.
    for (PendingMeshDeletion& entry : pending_) {
        Free(entry);
    }
    pending_.clear();
}

PathFinderRecastImpl::PathFinderRecastImpl() {
    deleteThread_.SetPriority(Thread::kPriorityMinimum);
    deleteThread_.Start();
    logChannel_ = TheEngine().RegisterLogChannel(kLogChannel);
}

PathFinderRecastImpl::~PathFinderRecastImpl() {
    // The thread ends before the members it works on are destroyed. Clearing the obstacles then
    // takes them out of the meshes they were cut into, so a mesh must be unregistered before its
    // layers are freed.
    deleteThread_.RequestStop();
    deleteThread_.Stop();
    index_.ClearObstacles();
}

void PathFinderRecastImpl::QueueMeshDeletion(PathMeshRecast* mesh) {
    if (mesh != nullptr) {
        deleteThread_.Queue(*mesh);
    }
}

std::vector<PathMeshRecast*> PathFinderRecastImpl::GetMeshesAt(const WorldVec3& position) {
    std::vector<PathMeshRecast*> out = index_.MeshesAt(position);
    SortNearestFirst(position, out);
    return out;
}

// Fills the caller's list and reuses meshCandidates_ as scratch, which spares allocations in
// frequent searches. It takes no lock, so the caller must hold treeLock_.
void PathFinderRecastImpl::GetMeshesAt(const WorldVec3& position, std::vector<PathMeshRecast*>& out) {
    index_.MeshesAt(position, out, meshCandidates_);
    SortNearestFirst(position, out);
}

void PathFinderRecastImpl::SortNearestFirst(const WorldVec3& position, std::vector<PathMeshRecast*>& out) {
    if (out.size() < 2) {
        return;
    }
    std::sort(out.begin(), out.end(), [&position](PathMeshRecast* a, PathMeshRecast* b) {
        // Distance is measured from each mesh's own origin: a position 3 away from one origin and
        // 10 from another puts the first mesh in front. The order matters because the searches
        // stop at the first success.
        return a->ToMeshSpace(position).Length() < b->ToMeshSpace(position).Length();
    });
}

std::vector<PathMeshRecast*> PathFinderRecastImpl::GetMeshesOverlapping(Region* region, const OrientedBox& box) {
    return index_.MeshesOverlapping(region, box);
}

void PathFinderRecastImpl::AddRecastMesh(PathMeshRecast* mesh) {
    CriticalSectionLock lock(treeLock_);
    // The mesh must be in the index before the loop below, which finds it through
    // GetMeshesOverlapping; otherwise no existing obstacle would be cut into it.
    index_.Add(mesh);
    PathMeshRecast::ShapeChanged();
    // Only obstacles that reach the new mesh are cut into it.
    for (const auto& obstacle : index_.GetObstacles()) {
        if (obstacle->GetRegion() == nullptr) {
            continue;
        }
        std::vector<PathMeshRecast*> reach = GetMeshesOverlapping(obstacle->GetRegion(), obstacle->GetBox());
        if (std::find(reach.begin(), reach.end(), mesh) != reach.end()) {
            obstacle->AddToRecastMesh(mesh);
        }
    }
}

void PathFinderRecastImpl::RemoveRecastMesh(PathMeshRecast* mesh) {
    CriticalSectionLock lock(treeLock_);
    if (mesh == currentMesh_) {
        // The placed positions were chosen on this mesh, so they are forgotten along with it.
        placedPositions_.clear();
        currentMesh_ = nullptr;
    }
    // Each obstacle must drop its entry for the mesh now, or it would later try to take itself out
    // of a mesh that is gone.
    index_.Remove(mesh, &PathObstacle::RemoveFromRecastMesh);
    // A PathStart holds plain mesh pointers; the new version stops FindPath from reusing a list
    // that still names this mesh.
    PathMeshRecast::ShapeChanged();
}

void PathFinderRecastImpl::AddPortal(Portal* portal) {
    CriticalSectionLock lock(treeLock_);
    index_.AddPortal(portal);
}

void PathFinderRecastImpl::RemovePortal(Portal* portal) {
    CriticalSectionLock lock(treeLock_);
    index_.RemovePortal(portal);
}

PathObstacle* PathFinderRecastImpl::AddBoxObstacle(Region* region, const OrientedBox& box) {
    if (region == nullptr) {
        return nullptr;
    }
    return index_.Keep(std::make_unique<PathObstacle>(region, box), &PathObstacle::AddToRecastMesh);
}

PathObstacle* PathFinderRecastImpl::AddCylinderObstacle(Region* region, const ObstacleCylinder& cylinder) {
    if (region == nullptr) {
        return nullptr;
    }
    return index_.Keep(std::make_unique<PathObstacle>(region, cylinder), &PathObstacle::AddToRecastMesh);
}

void PathFinderRecastImpl::RemoveObstacle(PathObstacle** handle) {
    index_.RemoveObstacle(handle);
}

bool PathFinderRecastImpl::IsOffMesh(const WorldVec3& position) {
    CriticalSectionLock lock(treeLock_);
    // Asks for no level to be loaded, unlike FindPath, so only meshes already registered count.
    return GetMeshesAt(position).empty();
}

// Tests every obstacle in turn and ignores height: a position above or below a footprint counts as
// inside, and so does one exactly on its edge.
bool PathFinderRecastImpl::IsInsideObstacle(const WorldVec3& position) const {
    if (position.GetRegion() == nullptr) {
        return false;
    }
    for (const auto& obstacle : index_.GetObstacles()) {
        // Boxes and cylinders are region-local, so the position is converted for each obstacle,
        // from a fresh copy because ChangeRegion alters it.
        WorldVec3 local = position;
        local.ChangeRegion(obstacle->GetRegion());
        const Vec3 p = local.GetRegionPosition();
        if (obstacle->IsCylinder()) {
            const ObstacleCylinder& cylinder = obstacle->GetCylinder();
            const float dx = p.x - cylinder.x;
            const float dz = p.z - cylinder.z;
            // Compares squares to avoid a root: with radius 5, an offset of 3 and 4 gives 25 <= 25
            // and is inside.
            if (dx * dx + dz * dz <= cylinder.radius * cylinder.radius) {
                return true;
            }
            continue;
        }
        // The footprint of a box: its outline seen from above, so only the horizontal axes count.
        const OrientedBox& box = obstacle->GetBox();
        const Vec3 d{p.x - box.center.x, 0.0f, p.z - box.center.z};
        bool inside = true;
        for (int i = 0; i < 3 && inside; ++i) {
            const Vec3& axis = box.axis[i];
            const float flat = std::sqrt(axis.x * axis.x + axis.z * axis.z);
            // A vertical axis has no direction seen from above; it sets no limit, and skipping it
            // avoids a division by almost zero.
            if (flat < 1e-6f) {
                continue;
            }
            // Half the footprint's width along this axis, seen from above.
            const float along = (d.x * axis.x + d.z * axis.z) / flat;
            // For an upright box both side axes have flat 1. With half widths 2 and 1, offsets of
            // 1.5 and 0.5 along them are inside, while 1.5 and 1.2 fail on the second axis and end
            // the loop.
            inside = std::fabs(along) <= box.half[i] * flat;
        }
        if (inside) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<PathRecast> PathFinderRecastImpl::FindPath(int pathingSize, const WorldVec3& from, const WorldVec3& to,
                                                           std::unique_ptr<PathRecast>* spare, PathStart* start) {
    // The pathing size is used directly as a layer index, so it must lie from 0 to kLayerCount -
    // 1.
    if (from.GetRegion() == nullptr || to.GetRegion() == nullptr || pathingSize < 0 ||
        pathingSize >= PathMeshRecast::kLayerCount) {
        return nullptr;
    }
    // Levels are asked for before the lookup, because only registered meshes can be found.
    from.GetRegion()->GetLoadedLevel(false);
    to.GetRegion()->GetLoadedLevel(false);
    CriticalSectionLock lock(treeLock_);
    if (logSearches_) {
        LogToChannel(LogLevel::Information, kLogChannel, "Finding path from region '%s' to region '%s'",
                     from.GetRegion()->GetName(), to.GetRegion()->GetName());
    }
    // A search asks for no path inside another, so the lock's lists serve each in turn.
    std::vector<PathMeshRecast*>& ends = endMeshes_;
    const uint64_t shape = PathMeshRecast::ShapeVersion();
    // What the walker knows is reused only for the same layer, the same shape version and exactly
    // the same point. A walker standing still and trying several targets thus pays for the start
    // lookup once.
    if (start != nullptr &&
        !(start->known && start->layer == pathingSize && start->shapeVersion == shape && start->from == from)) {
        GetMeshesAt(from, start->meshes);
        // Keeps polys parallel to meshes, one slot each; an empty slot means the start polygon has
        // not been looked up yet.
        start->polys.assign(start->meshes.size(), std::nullopt);
        start->from = from;
        start->layer = pathingSize;
        start->shapeVersion = shape;
        start->known = true;
    }
    std::vector<PathMeshRecast*>& starts = start != nullptr ? start->meshes : startMeshes_;
    if (start == nullptr) {
        GetMeshesAt(from, starts);
    }
    GetMeshesAt(to, ends);
    // Tries every end for one start before the next start. With starts A, B and ends B, C the
    // order is A-B, A-C, B-B, B-C, so a way through portals from the nearer mesh wins over a path
    // inside B.
    for (size_t i = 0; i < starts.size(); ++i) {
        PathMeshRecast* a = starts[i];
        for (PathMeshRecast* b : ends) {
            std::unique_ptr<PathRecast> path;
            if (a == b) {
                std::optional<dtPolyRef> startPoly;
                if (start != nullptr) {
                    // Looked up only when a search inside this mesh needs it, then kept for the
                    // walker's next search.
                    if (!start->polys[i].has_value()) {
                        start->polys[i] = a->StartPoly(pathingSize, from);
                    }
                    startPoly = start->polys[i];
                }
                path = a->FindPathInMesh(pathingSize, from, to, spare, startPoly);
            } else {
                WorldVec3 exit;
                // Fills exit with the point where the walk enters the second search. The spare is
                // not offered on this branch, so it stays with the caller.
                path = a->FindPathViaPortals(pathingSize, from, exit, b);
                if (path != nullptr) {
                    std::unique_ptr<PathRecast> tail = b->FindPathInMesh(pathingSize, exit, to);
                    if (tail) {
                        // Bridges any gap between exit and the tail's first point; it must come
                        // before AppendPath so that the pieces stay in walking order.
                        path->AppendDirectSegment(exit, tail->GetPosition());
                        path->AppendPath(*tail);
                    } else {
                        // Reaching the portal is not enough: without a tail the half path is
                        // dropped and the next pair is tried.
                        path.reset();
                    }
                }
            }
            if (path != nullptr) {
                return path;
            }
        }
    }
    return nullptr;
}

WorldVec3 PathFinderRecastImpl::FindFurthestPoint(int pathingSize, const WorldVec3& from, const WorldVec3& to) {
    if (from.GetRegion() == nullptr || to.GetRegion() == nullptr || pathingSize < 0 ||
        pathingSize >= PathMeshRecast::kLayerCount) {
        return {};
    }
    from.GetRegion()->GetLoadedLevel(false);
    to.GetRegion()->GetLoadedLevel(false);
    CriticalSectionLock lock(treeLock_);
    if (logSearches_) {
        LogToChannel(LogLevel::Information, kLogChannel, "Finding furthest point from region '%s' to region '%s'",
                     from.GetRegion()->GetName(), to.GetRegion()->GetName());
    }
    std::vector<PathMeshRecast*> starts = GetMeshesAt(from);
    std::vector<PathMeshRecast*> ends = GetMeshesAt(to);
    for (PathMeshRecast* a : starts) {
        for (PathMeshRecast* b : ends) {
            WorldVec3 p = (a == b ? a : b)->FindFurthestPointInMesh(pathingSize, from, to);
            // A point counts only if it has a region and a zero-length move on the ground succeeds
            // there; otherwise the next pair is tried.
            if (p.GetRegion() != nullptr && p.TranslateOnGround({0, 0, 0})) {
                return p;
            }
        }
    }
    return {};
}

// Needs treeLock_ held by the caller. It fails only when no mesh lies under the centre; a crowded
// place still gives a position.
bool PathFinderRecastImpl::PlaceSpawnPosition(const WorldVec3& centre, WorldVec3& out, float radius) {
    WorldVec3 snapped = centre;
    snapped.SnapToGround();
    // Cleared first, so that a failure does not leave the mesh of an earlier call current.
    currentMesh_ = nullptr;
    if (snapped.GetRegion() == nullptr) {
        return false;
    }
    // The index works on integer boxes and gives candidates only; ContainsPoint makes the exact
    // choice, and the first match wins.
    for (PathMeshRecast* mesh : index_.MeshesAtPoint(WorldInteger(snapped))) {
        if (mesh->ContainsPoint(snapped)) {
            currentMesh_ = mesh;
            break;
        }
    }
    if (currentMesh_ == nullptr) {
        return false;
    }
    for (int j = 0; j < kSpawnTries; ++j) {
        // The first try is the centre itself, the later ones random points within the radius on
        // layer 0. A random try that finds no point still uses up one of the kSpawnTries.
        WorldVec3 candidate = j == 0 ? centre : currentMesh_->FindRandomPointNear(0, centre, radius);
        if (candidate.GetRegion() == nullptr) {
            continue;
        }
        bool apart = std::all_of(placedPositions_.begin(), placedPositions_.end(), [&candidate](const WorldVec3& p) {
            // Compares squared distances, also with positions from earlier calls that were not
            // forgotten. With none placed yet the test passes, so the first position is the centre
            // itself.
            return (candidate - p).LengthSquared() >= kSpawnSpacingSquared;
        });
        if (apart) {
            placedPositions_.push_back(candidate);
            out = candidate;
            return true;
        }
    }
    // No try was far enough from the others, so the centre is given although it may be close to
    // one of them; it is not recorded as placed.
    out = centre;
    return true;
}

bool PathFinderRecastImpl::FindSpawnPositions(const WorldVec3& centre, const std::vector<float>& radii,
                                              std::vector<WorldVec3>& out, bool forget) {
    Region* region = centre.GetRegion();
    if (region != nullptr && region->GetWorld() != nullptr) {
        std::vector<Region*> near;
        AABB box{centre.GetRegionPosition(),
                 {static_cast<float>(kSpawnSearchExtent), static_cast<float>(kSpawnSearchExtent),
                  static_cast<float>(kSpawnSearchExtent)}};
        region->GetWorld()->GetRegionsInBox(near, region, box);
        for (Region* r : near) {
            r->GetLoadedLevel(false);
        }
    }
    CriticalSectionLock lock(treeLock_);
    for (float radius : radii) {
        WorldVec3 position;
        if (!PlaceSpawnPosition(centre, position, radius)) {
            // A failure empties the whole list, including anything the caller had in it; success
            // only appends. No radii at all gives true and adds nothing.
            out.clear();
            if (forget) {
                placedPositions_.clear();
            }
            return false;
        }
        out.push_back(position);
    }
    // Without forget the positions stay, so a following call keeps its distance from this group
    // too.
    if (forget) {
        placedPositions_.clear();
    }
    return true;
}

void PathFinderRecastImpl::Update() {
    CriticalSectionLock lock(treeLock_);
    // Ends the spacing against earlier groups; currentMesh_ is left alone, as the next placement
    // sets it anew.
    placedPositions_.clear();
}

} // namespace GAME
