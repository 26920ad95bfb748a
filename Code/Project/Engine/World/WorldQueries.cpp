// Placing entities in the world and the queries that may span several regions: each is
// re-expressed in every region's frame (the difference of the integer offsets) and asked of
// that region's level. Queries look only at loaded regions, except where stated.

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Level/BoxTests.h"
#include "Engine/Level/Level.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GAME {

namespace {

/// The offset that takes coordinates of region a into region b's frame.
Vec3 Shift(const Region* a, const Region* b) {
    // With a at x 1000 and b at x 400 the shift is +600, so x 5 in a is x 605 in b. Subtracting as
    // integers first keeps small differences exact even where the offsets themselves are too large
    // for a float.
    return IntVec3::Difference(a->GetOffset(), b->GetOffset()).ToVec3();
}

/// A region's box placed into another region's frame.
AABB BoxIn(const Region* region, const Region* frame) {
    AABB box = region->GetBoundingBox();
    box.center += Shift(region, frame);
    return box;
}

// The faces count as inside, so a point on the face shared by two touching boxes is in both, and
// the callers' list order decides between them.
bool Contains(const AABB& box, Vec3 p) {
    return std::fabs(p.x - box.center.x) <= box.half.x && std::fabs(p.y - box.center.y) <= box.half.y &&
           std::fabs(p.z - box.center.z) <= box.half.z;
}

/// What Region::ToLocalCoords gives for a position that has a region, worked out here, since the
/// loops over all regions ask it of each.
Vec3 LocalPosition(const Region* region, const WorldVec3& p) {
    // The position must have a region, because its offset is read unchecked; the callers return
    // early when there is none.
    return p.GetRegionPosition() + IntVec3::Difference(p.GetRegion()->GetOffset(), region->GetOffset()).ToVec3();
}

// Boxes that merely touch count as overlapping, so a query lying exactly on a border reaches the
// regions on both sides.
bool Overlaps(const AABB& a, const AABB& b) {
    const Vec3 d = (a.center - b.center).Abs();
    return d.x <= a.half.x + b.half.x && d.y <= a.half.y + b.half.y && d.z <= a.half.z + b.half.z;
}

/// True when the ray runs parallel to an axis along which its origin lies outside the box: then
/// the slab test can only miss, since every point of the ray keeps that coordinate. Most rays of a
/// frame are the straight-down and straight-up ones of the ground height, which this settles for
/// all regions but those below or above the origin without the full test.
bool MissesAlongAFlatAxis(const AABB& box, const Ray& ray) {
    for (int i = 0; i < 3; ++i) {
        // Only an exactly zero component settles the matter here. A very small one can still reach
        // the box far away and is left to the full test.
        if (ray.direction[i] == 0.0f) {
            const float o = ray.origin[i];
            if (o < box.center[i] - box.half[i] || o > box.center[i] + box.half[i]) {
                return true;
            }
        }
    }
    return false;
}

/// The distance at which the ray enters the box, as RayIntersectsBox gives it.
float EntryDistance(const AABB& box, const Ray& ray) {
    return MissesAlongAFlatAxis(box, ray) ? kNoHit : RayIntersectsBox(box, ray);
}

// Sums, per axis, the square of how far the point lies beyond the face; axes on which it is within
// the box add nothing. For a box at 0 with half extents 10, the point (13, 14, 5) gives 9 + 16 + 0
// = 25.
float DistanceSquaredToBox(Vec3 p, const AABB& box) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = std::fabs(p[i] - box.center[i]) - box.half[i];
        if (d > 0.0f) {
            sum += d * d;
        }
    }
    return sum;
}

/// The support point of the box along the normal is outside the plane.
bool BoxOutsidePlane(const AABB& box, const Plane& plane) {
    // Normals point inwards, so the corner farthest along the normal is the last to leave. For a
    // box at 0 with half extents 1 and a plane with normal (1, 0, 0) and d = -2, that corner has x
    // = 1 and gives -1: the whole box is outside. A box just touching the plane gives 0 and is
    // kept.
    const Vec3 n = plane.normal;
    const Vec3 p{box.center.x + (n.x >= 0 ? box.half.x : -box.half.x),
                 box.center.y + (n.y >= 0 ? box.half.y : -box.half.y),
                 box.center.z + (n.z >= 0 ? box.half.z : -box.half.z)};
    return Dot(n, p) + plane.d < 0.0f;
}

/// The level of a loaded region, or null.
Level* LoadedLevel(Region* region) {
    return region->IsLevelLoaded() ? region->PeekLevel() : nullptr;
}

} // namespace

// Only for entities not yet in the world: one that already has a region is refused, and MoveEntity
// is the way to take it elsewhere.
bool World::AddEntity(Entity* entity, const WorldCoords& placement, bool quiet) {
    if (entity == nullptr || placement.GetRegion() == nullptr || entity->GetRegion() != nullptr) {
        return false;
    }
    return placement.GetRegion()->AddEntity(entity, placement, quiet);
}

void World::RemoveEntity(Entity* entity) {
    if (entity == nullptr) {
        return;
    }
    // Done whether or not the entity has a region, so the hosts' lists drop an entity that is in
    // no level too.
    if (NetworkEntityList* list = TheEngine().GetNetworkEntityList()) {
        list->RemoveEntityFromAllHosts(entity);
    }
    if (Region* region = entity->GetRegion()) {
        region->RemoveEntity(entity);
    }
}

// Moves an entity that is already placed, either inside its level or out of one level and into
// another; without a current or a target region nothing happens. If the target's level is not
// loaded, DiscardIfLevelNotLoaded decides between destroying the entity and asking for the level.
void World::MoveEntity(Entity* entity, const WorldCoords& target) {
    if (entity == nullptr) {
        return;
    }
    Region* current = entity->GetRegion();
    Region* next = target.GetRegion();
    if (current == nullptr || next == nullptr) {
        return;
    }
    const bool discard = entity->DiscardIfLevelNotLoaded();
    // Asked before the entity is taken out of anything, so that one whose target level cannot be
    // had simply stays where it is.
    if (!discard && next->GetLoadedLevel(false) == nullptr) {
        return;
    }
    bool onNetworkList = false;
    if (current != next) {
        if (Level* old = current->PeekLevel()) {
            // The update list belongs to the level, so membership has to be noted before the
            // entity leaves; it is given back on the new level at the end.
            onNetworkList = old->IsInNetworkUpdateList(entity);
            if (onNetworkList) {
                old->RemoveFromNetworkUpdateList(entity);
            }
            old->RemoveEntity(entity);
        }
    }
    if (!next->IsLevelLoaded() && discard) {
        Log(LogLevel::Detail, "Entity '%s' tried to move into an unloaded level.", entity->GetObjectName());
        // By now the entity has left its old level if the regions differ. Callers must not count
        // on the pointer after moving an entity that may be discarded.
        ObjectManager::Instance().DestroyObject(entity, "Code/Project/Engine/World", 721);
        return;
    }
    Level* level = next->GetLoadedLevel(false);
    if (level == nullptr) {
        return;
    }
    if (current == next) {
        // Within one level the entity is moved in place, without the removal and adding that a
        // change of level needs.
        level->MoveEntity(entity, target.GetRegionCoords());
    } else {
        level->AddEntity(entity, target.GetRegionCoords());
        if (onNetworkList) {
            level->AddToNetworkUpdateList(entity);
        }
    }
}

void World::AddToNetworkUpdateList(Entity* entity) {
    Region* region = entity != nullptr ? entity->GetRegion() : nullptr;
    if (Level* level = region != nullptr ? region->PeekLevel() : nullptr) {
        level->AddToNetworkUpdateList(entity);
    }
}

void World::RemoveFromNetworkUpdateList(Entity* entity) {
    Region* region = entity != nullptr ? entity->GetRegion() : nullptr;
    if (Level* level = region != nullptr ? region->PeekLevel() : nullptr) {
        // Unlike the adding call, which passes silently over a missing level, removal logs an
        // error, because an entity on the list is expected to have a level.
        level->RemoveFromNetworkUpdateList(entity);
    } else if (entity != nullptr) {
        Log(LogLevel::Error, "Attempt to remove entity from NetworkList on NULL level (%s, id: %d).",
            entity->GetObjectName(), entity->GetObjectId());
    }
}

void World::OnLevelBoundsChanged(Level* level) {
    if (level != nullptr && level->GetRegion() != nullptr) {
        // The queries here reject regions by this box before asking their levels, so it has to
        // follow the level's bounds or entities near the edge would be missed.
        level->GetRegion()->SetBoundingBox(level->GetBounds());
    }
}

Region* World::FindRegionContaining(const WorldVec3& position) const {
    if (position.GetRegion() == nullptr) {
        return nullptr;
    }
    // Goes through loaded and unloaded regions alike. Where boxes overlap, the first region in the
    // list is the answer.
    for (const auto& region : regions_) {
        if (Contains(region->GetBoundingBox(), LocalPosition(region.get(), position))) {
            return region.get();
        }
    }
    return nullptr;
}

Region* World::GetRegionAtOffset(int32_t x, int32_t y, int32_t z) const {
    for (const auto& region : regions_) {
        // The arguments are in world units. Subtracting the offset first turns 1,000,005 in a
        // region at 1,000,000 into 5, which a float holds exactly.
        const IntVec3 local = IntVec3::Difference({x, y, z}, region->GetOffset());
        if (Contains(region->GetBoundingBox(), local.ToVec3())) {
            return region.get();
        }
    }
    return nullptr;
}

Region* World::GetRegionById(const Guid& id, bool loadedFirst) const {
    // Only the order of the search changes: the full list is still tried afterwards. If two
    // regions share an id, a loaded one is preferred.
    if (loadedFirst) {
        for (Region* region : loadedRegions_) {
            if (region->GetId() == id) {
                return region;
            }
        }
    }
    for (const auto& region : regions_) {
        if (region->GetId() == id) {
            return region.get();
        }
    }
    return nullptr;
}

void World::GetRegionsInBox(std::vector<Region*>& out, const Region* region, const AABB& box) const {
    if (region == nullptr) {
        return;
    }
    // Results are appended, so a caller wanting only this query's regions must pass an empty list.
    // Unloaded regions are included, and so is the region itself when its own box overlaps.
    for (const auto& r : regions_) {
        if (Overlaps(BoxIn(r.get(), region), box)) {
            out.push_back(r.get());
        }
    }
}

void World::GetRegionsInFrustum(std::vector<Region*>& out, Region* region, const ConvexVolume& planes,
                                bool connectedOnly) const {
    if (region == nullptr) {
        return;
    }
    // Boxes are culled in batches of up to 32, plane by plane, and only the survivors go on to the
    // later tests. Because compaction reorders a batch, the result does not keep the order of the
    // region list.
    constexpr size_t kBatch = 32;
    struct Entry {
        AABB box;
        Region* region;
    };
    std::vector<Entry> batch;
    batch.reserve(kBatch);
    auto cull = [&]() {
        for (const Plane& plane : planes.GetPlanes()) {
            if (batch.empty()) {
                break;
            }
            // Survivors are compacted by moving the last kept entries into the places of the
            // removed ones, lowest removed place first.
            std::vector<uint8_t> removed(batch.size());
            size_t kept = 0;
            for (size_t i = 0; i < batch.size(); ++i) {
                removed[i] = BoxOutsidePlane(batch[i].box, plane) ? 1 : 0;
                kept += removed[i] ? 0 : 1;
            }
            // Take A, B, C, D with A and C removed, so kept is 2. The hole at 0 is filled from the
            // back with D, B stays at 1, and the scan stops at 2, leaving D, B.
            size_t hole = 0;
            size_t last = batch.size();
            while (true) {
                while (hole < kept && !removed[hole]) {
                    ++hole;
                }
                if (hole >= kept) {
                    break;
                }
                // This cannot run off the front: kept is the number of survivors, so a removed
                // entry below kept means that at least one survivor not yet moved lies at or
                // beyond kept.
                do {
                    --last;
                } while (removed[last]);
                batch[hole] = batch[last];
                removed[hole] = 0;
                ++hole;
            }
            batch.resize(kept);
        }
        for (const Entry& e : batch) {
            // A large box near a corner can lie partly inside each single plane and still miss the
            // volume, so the volume itself is asked about the boxes that are left.
            if (!planes.IntersectsBox(e.box)) {
                continue;
            }
            // Kept for last because it walks the region graph anew for each box. Regions more than
            // eight connections away are left out.
            if (connectedOnly && !IsRegionReachable(region, e.region, 8)) {
                continue;
            }
            out.push_back(e.region);
        }
        batch.clear();
    };
    for (const auto& r : regions_) {
        batch.push_back({BoxIn(r.get(), region), r.get()});
        if (batch.size() == kBatch) {
            cull();
        }
    }
    // The last batch is usually not full, so the loop has not culled it.
    if (!batch.empty()) {
        cull();
    }
}

// The variant for loaded regions makes only the plane tests, and asks IsConnectedTo where the one
// above searches up to eight steps. It keeps the order of the loaded list, and a large box near a
// corner of the volume may be included although it misses it.
void World::GetLoadedRegionsInFrustum(std::vector<Region*>& out, Region* region, const ConvexVolume& planes,
                                      bool connectedOnly) const {
    if (region == nullptr) {
        return;
    }
    for (Region* r : loadedRegions_) {
        if (connectedOnly && !region->IsConnectedTo(r)) {
            continue;
        }
        const AABB box = BoxIn(r, region);
        bool outside = false;
        for (const Plane& plane : planes.GetPlanes()) {
            if (BoxOutsidePlane(box, plane)) {
                outside = true;
                break;
            }
        }
        if (!outside) {
            out.push_back(r);
        }
    }
}

// Searches breadth first, one ring of connections per turn. The first turn tests the direct
// neighbours, so maximumSteps is the greatest number of connections allowed: 1 finds neighbours
// only, and 0 finds nothing but the region itself.
bool World::IsRegionReachable(const Region* from, const Region* to, int maximumSteps) const {
    if (from == nullptr || to == nullptr) {
        return false;
    }
    if (from == to) {
        return true;
    }
    std::vector<const Region*> visited(from->GetConnectedRegions().begin(), from->GetConnectedRegions().end());
    std::vector<const Region*> frontier = visited;
    for (int depth = 0; depth < maximumSteps; ++depth) {
        if (std::find(frontier.begin(), frontier.end(), to) != frontier.end()) {
            return true;
        }
        std::vector<const Region*> next;
        for (const Region* r : frontier) {
            for (const Region* c : r->GetConnectedRegions()) {
                // Without this check, regions connected to each other would be put in the next
                // ring again and again.
                if (std::find(visited.begin(), visited.end(), c) == visited.end()) {
                    visited.push_back(c);
                    next.push_back(c);
                }
            }
        }
        // The whole connected group has been seen, so further steps could find nothing new.
        if (next.empty()) {
            return false;
        }
        frontier = std::move(next);
    }
    return false;
}

// Adds the region, its neighbours and then one further ring per step, so steps counts rings beyond
// the neighbours: 0 gives the region and its neighbours, 2 reaches regions three connections away.
void World::CollectConnectedRegions(Region* region, std::set<Region*>& out, int steps) const {
    if (region == nullptr) {
        return;
    }
    out.insert(region);
    std::vector<Region*> frontier(region->GetConnectedRegions().begin(), region->GetConnectedRegions().end());
    // Kept apart from out, which may already hold regions from the caller; those must not stop the
    // walk from passing through them.
    std::set<Region*> visited(frontier.begin(), frontier.end());
    out.insert(frontier.begin(), frontier.end());
    for (int depth = 0; depth < steps; ++depth) {
        std::vector<Region*> next;
        for (Region* r : frontier) {
            for (Region* c : r->GetConnectedRegions()) {
                if (visited.insert(c).second) {
                    next.push_back(c);
                    out.insert(c);
                }
            }
        }
        if (next.empty()) {
            return;
        }
        frontier = std::move(next);
    }
}

// Finds the nearest hit in two stages. If the ray leaves its region through a portal, it is
// carried to the other side and that level is asked first; a hit there ends the query. Otherwise
// each loaded region whose box the ray enters is asked, and the smallest distance wins.
void World::CastRay(const WorldRay& ray, WorldRayHit& hit, uint32_t levelFlags, bool skipEntities) {
    // Callers recognise a miss by this value alone; position and detail are not written when
    // nothing is hit.
    hit.distance = kNoHit;
    Region* origin = ray.origin.GetRegion();
    if (origin != nullptr) {
        float fraction = std::numeric_limits<float>::infinity();
        Portal* portal = origin->FindCrossedPortal(ray.origin.GetRegionPosition(), ray.direction, fraction, false);
        Coords transform;
        Region* other = nullptr;
        if (portal != nullptr && portal->GetOtherSide(transform, other) && other != nullptr) {
            // The origin is carried as a point and the direction as a vector, since a translation
            // must not bend the direction.
            const Ray moved{transform.TransformPoint(ray.origin.GetRegionPosition()),
                            transform.TransformVector(ray.direction)};
            if (Level* level = other->PeekLevel()) {
                RayHit local;
                level->CastRay(moved, local, levelFlags, false);
                if (local.distance < hit.distance) {
                    hit.distance = local.distance;
                    hit.position = WorldVec3(other, local.point);
                    hit.detail = local.detail;
                }
            }
            if (hit.distance < kNoHit) {
                return;
            }
        }
    }
    if (origin == nullptr) {
        return;
    }
    for (Region* region : loadedRegions_) {
        const Ray local{LocalPosition(region, ray.origin), ray.direction};
        // Written as a negated less-than so that a NaN distance counts as a miss too.
        if (!(EntryDistance(region->GetBoundingBox(), local) < kNoHit)) {
            continue;
        }
        Level* level = LoadedLevel(region);
        if (level == nullptr) {
            continue;
        }
        RayHit levelHit;
        level->CastRay(local, levelHit, levelFlags, skipEntities);
        // Distances from different regions can be compared directly, because their frames differ
        // only by a shift and the direction is the same in each. On a tie the earlier region keeps
        // the hit.
        if (levelHit.distance < hit.distance) {
            hit.distance = levelHit.distance;
            hit.position = WorldVec3(region, levelHit.point);
            hit.detail = levelHit.detail;
        }
    }
}

// Looks down from 2.5 above the position first, then up from 2.5 below it. At y = 10, a surface at
// 9 is hit from 12.5 after 3.5, giving 12.5 - 3.5 = 9; if there is only one at 15, the ray from
// 7.5 meets it after 7.5, giving 15. The height is in the frame of the position's region, and
// minus infinity means no surface, or no region.
float World::FindSurfaceHeight(const WorldVec3& position) {
    const Vec3 p = position.GetRegionPosition();
    WorldRayHit hit;
    CastRay({WorldVec3(position.GetRegion(), p + Vec3{0, 2.5f, 0}), {0, -1, 0}}, hit, 0, true);
    if (hit.distance < kNoHit) {
        return p.y + 2.5f - hit.distance;
    }
    CastRay({WorldVec3(position.GetRegion(), p - Vec3{0, 2.5f, 0}), {0, 1, 0}}, hit, 0, true);
    if (hit.distance < kNoHit) {
        return p.y - 2.5f + hit.distance;
    }
    return -std::numeric_limits<float>::infinity();
}

Entity* World::FindFirstEntityOnRay(const WorldRay& ray, const IFilterFunction& filter) {
    if (ray.origin.GetRegion() == nullptr) {
        return nullptr;
    }
    // The first region to answer ends the search, so between regions the order of the loaded list
    // decides, not the distance along the ray.
    for (Region* region : loadedRegions_) {
        const Ray local{LocalPosition(region, ray.origin), ray.direction};
        if (!(EntryDistance(region->GetBoundingBox(), local) < kNoHit)) {
            continue;
        }
        if (Level* level = LoadedLevel(region)) {
            if (Entity* found = level->CastRayFiltered(local, filter)) {
                return found;
            }
        }
    }
    return nullptr;
}

void World::GetEntitiesOnRay(const WorldRay& ray, std::vector<Entity*>& out, int filterMode, float maximumDistance) {
    if (ray.origin.GetRegion() == nullptr) {
        return;
    }
    for (Region* region : loadedRegions_) {
        const Ray local{LocalPosition(region, ray.origin), ray.direction};
        // A region whose box begins at or beyond the maximum distance cannot contribute, so its
        // level is not asked.
        if (!(EntryDistance(region->GetBoundingBox(), local) < maximumDistance)) {
            continue;
        }
        if (Level* level = LoadedLevel(region)) {
            // Marks where this level's entries begin, so the filter is applied from there and not
            // to what the caller or earlier regions put in the list.
            const size_t start = out.size();
            level->CollectOnRay(local, out, false, maximumDistance);
            Level::ApplyFilterMode(out, start, filterMode);
        }
    }
}

void World::GetEntitiesInRadius(std::vector<Entity*>& out, Region* region, Vec3 centre, float radius, bool boundsFlag,
                                int filterMode) {
    if (region == nullptr) {
        return;
    }
    for (Region* r : loadedRegions_) {
        const Vec3 local = centre + Shift(region, r);
        // Both sides are squared, which spares a root. A sphere that just touches the box still
        // has its level asked.
        if (DistanceSquaredToBox(local, r->GetBoundingBox()) > radius * radius) {
            continue;
        }
        if (Level* level = LoadedLevel(r)) {
            level->CollectInSphere(out, local, radius, boundsFlag, filterMode);
        }
    }
}

// Replaces the contents of out, where the unsorted query appends. With no region the list comes
// back empty.
void World::GetEntitiesInRadiusSorted(std::vector<Entity*>& out, Region* region, Vec3 centre, float radius,
                                      bool boundsFlag, int filterMode) {
    std::vector<Entity*> found;
    GetEntitiesInRadius(found, region, centre, radius, boundsFlag, filterMode);
    if (region == nullptr) {
        out = std::move(found);
        return;
    }
    std::vector<std::pair<float, Entity*>> keyed;
    keyed.reserve(found.size());
    for (Entity* e : found) {
        // Distances are taken to the entities' origins in the one frame of the given region, so
        // the order can differ from that of their nearest surfaces.
        const Vec3 p = region->ToLocalCoords(e->GetCoords().GetOrigin());
        keyed.emplace_back((p - centre).LengthSquared(), e);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.clear();
    for (const auto& k : keyed) {
        out.push_back(k.second);
    }
}

void World::GetEntitiesInCone(std::vector<Entity*>& out, const WorldVec3& apex, Vec3 direction, bool boundsFlag,
                              int filterMode, float angle, float radius) {
    // touchesCone divides by the sine of the angle it is given, so angles with a zero sine are
    // moved aside: 0 and below become 0.01, half a turn goes 0.01 lower, and a full turn or more
    // becomes about 6.273, which leaves about 0.01 after the subtraction further down.
    if (angle >= 6.2831855f) {
        angle = 6.2731853f;
    } else if (angle <= 0.0f) {
        angle = 0.01f;
    } else if (angle == 3.1415927f) {
        angle = 3.1415927f - 0.01f;
    }
    // Whatever the caller already had in out becomes a candidate as well and must pass the same
    // cone test to stay.
    std::vector<Entity*> found = out;
    GetEntitiesInRadius(found, apex.GetRegion(), apex.GetRegionPosition(), radius, boundsFlag, filterMode);
    const Vec3 axis = direction.Normalized();
    // Tests a sphere against a cone by its centre. Moving the vertex back along the axis by r / s
    // widens the cone by r on its sides: with a half angle of 30 degrees (sine 0.5) and r = 1 it
    // moves back by 2. A centre outside the widened cone cannot touch the original one.
    auto touchesCone = [](Vec3 vertex, Vec3 coneAxis, float halfAngle, Vec3 point, float r) {
        const float s = std::sin(halfAngle);
        const float c = std::cos(halfAngle);
        const Vec3 u = vertex - (r / s) * coneAxis;
        Vec3 d = point - u;
        const float ad = Dot(coneAxis, d);
        if (!(ad > 0.0f) || ad * ad < d.LengthSquared() * c * c) {
            return false;
        }
        // The widened cone reaches too far behind the real vertex. For a centre in that zone the
        // vertex is the nearest point of the cone, so its plain distance is compared with r.
        d = point - vertex;
        const float e = -Dot(coneAxis, d);
        if (e <= 0.0f || e * e < d.LengthSquared() * s * s) {
            return true;
        }
        return d.LengthSquared() <= r * r;
    };
    std::vector<std::pair<float, Entity*>> kept;
    for (Entity* e : found) {
        Region* region = e->GetRegion();
        if (region == nullptr) {
            continue;
        }
        const AABB& bounds = e->GetBounds(boundsFlag);
        const WorldVec3 point(region, bounds.center);
        const Vec3 toPoint = point - apex;
        // The cosine of the angle between the axis and the direction to the entity. Sorted from
        // high to low, it puts those nearest the middle of the cone first, however far away they
        // are.
        const float key = Dot(axis, toPoint.Normalized());
        // The entity stands in as a sphere with the mean half extent as its radius: half extents
        // of 1, 2 and 3 give 2. It does not enclose the corners of the box.
        const float r = (bounds.half.x + bounds.half.y + bounds.half.z) / 3.0f;
        // The vertex and axis are in the apex region's frame, so the point has to be brought there
        // before the test.
        const Vec3 local = apex.GetRegion() != nullptr ? apex.GetRegion()->ToLocalCoords(point) : bounds.center;
        const Vec3 vertex = apex.GetRegionPosition();
        bool keep;
        if (angle < 3.1415927f) {
            keep = touchesCone(vertex, axis, angle, local, r);
        } else {
            keep = !touchesCone(vertex, -axis, 6.2831855f - angle, local, r);
        }
        if (keep) {
            kept.emplace_back(key, e);
        }
    }
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    out.clear();
    for (const auto& k : kept) {
        out.push_back(k.second);
    }
}

void World::GetEntitiesInBox(std::vector<Entity*>& out, const AABB& box, Region* region, bool loadLevels,
                             int filterMode) {
    std::vector<Region*> regions;
    GetRegionsInBox(regions, region, box);
    for (Region* r : regions) {
        // With loadLevels set, regions that are not loaded yet are asked for their level, which
        // can make this query far slower than the others.
        Level* level = loadLevels ? r->GetLoadedLevel(false) : LoadedLevel(r);
        if (level == nullptr) {
            continue;
        }
        // A fresh copy for each region, since each shift starts from the box in the caller's frame
        // and must not add up.
        AABB local = box;
        local.center += Shift(region, r);
        level->CollectInBox(out, local, filterMode);
    }
}

void World::GetEntitiesInFrustum(std::vector<Entity*>& out, const WorldFrustum& frustum, bool boundsFlag,
                                 int filterMode, bool connectedOnly) {
    Region* region = frustum.GetRegion();
    if (region == nullptr) {
        return;
    }
    // The region list and the planes are members, so their storage is reused from call to call. A
    // second call from inside the loop would overwrite the list being walked.
    frustumRegions_.clear();
    GetLoadedRegionsInFrustum(frustumRegions_, region, frustum.GetPlanes(), connectedOnly);
    for (Region* r : frustumRegions_) {
        frustum.GetPlanesInRegion(r, frustumPlanes_);
        r->GetEntitiesInFrustum(out, frustumPlanes_, boundsFlag, nullptr, filterMode, false, !connectedOnly);
    }
}

void World::CollectAllEntities(std::vector<Entity*>& out, int filterMode) {
    for (Region* r : loadedRegions_) {
        if (Level* level = LoadedLevel(r)) {
            level->CollectAll(out, filterMode);
        }
    }
}

void World::CollectFilteredEntities(std::vector<Entity*>& out, const IFilterFunction& filter, int filterMode) {
    for (Region* r : loadedRegions_) {
        if (Level* level = LoadedLevel(r)) {
            level->CollectFiltered(out, filter, filterMode);
        }
    }
}

// Fills one array across several levels: with a maximum of 8 and 3 contacts from the first level,
// the next one writes from index 3 with room for 5. Returns how many were written, 0 for an entity
// outside the world.
int World::GetEntityContacts(Entity* entity, Contact* contacts, int maximum, const WorldVec3& reference, int filterMode,
                             int flags) {
    Region* home = entity != nullptr ? entity->GetRegion() : nullptr;
    if (home == nullptr) {
        return 0;
    }
    int n = 0;
    for (Region* r : loadedRegions_) {
        if (n >= maximum) {
            break;
        }
        // Fetched anew on each turn, because the shift is added to the box and differs from region
        // to region.
        AABB bounds = entity->GetBounds(false);
        bounds.center += Shift(home, r);
        if (!Overlaps(r->GetBoundingBox(), bounds)) {
            continue;
        }
        if (Level* level = LoadedLevel(r)) {
            n += level->CollideEntity(entity, contacts + n, maximum - n, reference, filterMode, flags);
        }
    }
    return n;
}

int World::GetBoxContacts(Entity* entity, const OrientedBox& box, Contact* contacts, int maximum,
                          const WorldVec3& reference, int filterMode, int flags) {
    if (reference.GetRegion() == nullptr) {
        return 0;
    }
    int n = 0;
    for (Region* r : loadedRegions_) {
        if (n >= maximum) {
            break;
        }
        AABB bounds = AABB::FromOrientedBox(box);
        // The box is given relative to the reference point, so the reference in this region's
        // frame is what places it. CollideBox receives the box as it came, along with the
        // reference.
        bounds.center += r->ToLocalCoords(reference);
        if (!Overlaps(r->GetBoundingBox(), bounds)) {
            continue;
        }
        if (Level* level = LoadedLevel(r)) {
            n += level->CollideBox(entity, box, contacts + n, maximum - n, reference, filterMode, flags);
        }
    }
    return n;
}

void World::GetProbeContacts(Entity* entity, std::vector<CollisionProbe>& probes, const WorldVec3& reference,
                             int filterMode, int flags) {
    // The first probe's bounds start the union below, so an empty list has to leave here.
    if (probes.empty() || reference.GetRegion() == nullptr) {
        return;
    }
    Vec3 low = probes.front().GetBounds().center - probes.front().GetBounds().half;
    Vec3 high = probes.front().GetBounds().center + probes.front().GetBounds().half;
    for (const CollisionProbe& probe : probes) {
        low = Vec3::Min(low, probe.GetBounds().center - probe.GetBounds().half);
        high = Vec3::Max(high, probe.GetBounds().center + probe.GetBounds().half);
    }
    for (Region* r : loadedRegions_) {
        // One box around all the probes rejects regions cheaply. A low of -1 and a high of 3 give
        // centre 1 and half extent 2.
        AABB bounds{(low + high) * 0.5f, (high - low) * 0.5f};
        bounds.center += r->ToLocalCoords(reference);
        if (!Overlaps(r->GetBoundingBox(), bounds)) {
            continue;
        }
        if (Level* level = LoadedLevel(r)) {
            level->CollideProbes(entity, probes, bounds, reference, filterMode, flags);
        }
    }
}

void World::ApplyTerrainInfluence(const WorldVec3& position, int waterValue, float radius, float strength) {
    if (position.GetRegion() == nullptr) {
        return;
    }
    for (Region* r : loadedRegions_) {
        const Vec3 local = r->ToLocalCoords(position);
        const AABB box = r->GetBoundingBox();
        // How far the point lies beyond the box on each axis, negative inside. With the box at 0,
        // half extent 50 and radius 10, x = 58 gives 8 and is kept, while x = 61 gives 11 and is
        // skipped. Near corners this lets through a little more than a true sphere would.
        const Vec3 d = (local - box.center).Abs() - box.half;
        if (d.x > radius || d.y > radius || d.z > radius) {
            continue;
        }
        if (Level* level = LoadedLevel(r); level != nullptr && level->GetTerrain() != nullptr) {
            level->GetTerrain()->ApplyInfluence(local.x, local.z, radius, strength);
        }
        if (Level* level = LoadedLevel(r); level != nullptr && level->GetWater() != nullptr) {
            level->GetWater()->Splash(local, waterValue, radius, strength);
        }
    }
}

void World::ApplyWind(const TerrainInfluence& wind, Region* region) {
    if (region == nullptr) {
        return;
    }
    // Only x and z place the wind, so the height is set to 0 and the converted y is not used.
    const WorldVec3 origin(region, {wind.x, 0.0f, wind.z});
    for (Region* r : loadedRegions_) {
        Level* level = LoadedLevel(r);
        if (level == nullptr || level->GetTerrain() == nullptr) {
            continue;
        }
        // Each terrain gets its own copy, with the place in its region's frame and the other
        // values as given.
        TerrainInfluence local = wind;
        const Vec3 p = r->ToLocalCoords(origin);
        local.x = p.x;
        local.z = p.z;
        level->GetTerrain()->ApplyDirectionalInfluence(local);
    }
}

std::unique_ptr<Path> World::FindPath(int pathingSize, const WorldVec3& from, const WorldVec3& to) {
    return PathFinder::Get().FindPath(pathingSize, from, to);
}

float World::GetDistance(const WorldVec3& a, const WorldVec3& b) {
    // The root of infinity is infinity, so a position without a region is infinitely far away here
    // too.
    return std::sqrt(GetDistanceSquared(a, b));
}

// Between two regions the answer is the shorter of the straight line and the ways through portals
// leading directly from a's region to b's; longer chains of portals are not tried. If the straight
// line is 100 long (10,000) and a portal brings b to within 5 of a, the result is 25.
float World::GetDistanceSquared(const WorldVec3& a, const WorldVec3& b) {
    Region* ra = a.GetRegion();
    Region* rb = b.GetRegion();
    if (ra == nullptr || rb == nullptr) {
        return std::numeric_limits<float>::infinity();
    }
    if (ra == rb) {
        return (a.GetRegionPosition() - b.GetRegionPosition()).LengthSquared();
    }
    float best = (a - b).LengthSquared();
    for (int i = 0; i < ra->GetNumPortals(); ++i) {
        Portal* portal = ra->GetPortal(i);
        if (portal == nullptr || !(portal->GetTargetRegionId() == rb->GetId())) {
            continue;
        }
        Coords transform;
        Region* other = nullptr;
        if (portal->GetTransformFromOtherSide(transform, other)) {
            // Brings b through the portal into the frame of a's region, so the two positions can
            // be subtracted directly.
            const Vec3 carried = transform.TransformPoint(b.GetRegionPosition());
            best = std::min(best, (a.GetRegionPosition() - carried).LengthSquared());
        }
    }
    return best;
}

} // namespace GAME
