// The level's side of the spatial queries: its tree together with its ground and water. Shapes
// are in the region's frame, except the collision shapes, which are relative to a reference
// position the caller chose, as are the contact points that come back.

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Level/GridRegion.h"
#include "Engine/Level/Level.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"

#include <algorithm>
#include <span>

namespace GAME {

// Answers what lies in a sphere, box, volume or on a ray, and what an entity, box or probe
// touches, by asking the level's entity tree and, for rays, rendering and collisions, its ground
// and water too. Most collecting queries append to the caller's list and then let ApplyFilterMode
// thin out just the part they added. The collision queries gather ground and water contacts in the
// region's frame, shift them to the caller's reference, and pass nearby entities one by one to
// CollideWithEntity. CollectRenderables works in list members that are shared between calls, so it
// guards against being entered again.
void Level::ApplyFilterMode(std::vector<Entity*>& out, size_t start, int filterMode) {
    // Mode 2 drops entities whose initial update is not done, mode 3 also those that are not
    // collectable, and other values drop nothing. Entries before start are left alone: if the list
    // held 5 and the query added 3, only indices 5 to 7 are tested.
    if (filterMode == 2) {
        out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                                 [](const Entity* e) { return !e->IsInitialUpdateDone(); }),
                  out.end());
    } else if (filterMode == 3) {
        out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                                 [](const Entity* e) { return !e->IsInitialUpdateDone() || !e->IsCollectable(); }),
                  out.end());
    }
}

void Level::CollectAll(std::vector<Entity*>& out, int filterMode) const {
    if (!space_) {
        return;
    }
    // The old size has to be taken before collecting, as it marks where this query's own entries
    // begin.
    const size_t start = out.size();
    space_->CollectAll(out);
    ApplyFilterMode(out, start, filterMode);
}

void Level::CollectFiltered(std::vector<Entity*>& out, const IFilterFunction& filter, int filterMode) const {
    if (!space_) {
        return;
    }
    // The tree fills a list of its own, so the caller's filter is asked about this level's
    // entities and not about entries already in out.
    std::vector<Entity*> all;
    space_->CollectAll(all);
    const size_t start = out.size();
    for (Entity* e : all) {
        if (filter.Accept(*e)) {
            out.push_back(e);
        }
    }
    ApplyFilterMode(out, start, filterMode);
}

void Level::CollectInSphere(std::vector<Entity*>& out, Vec3 centre, float radius, bool boundsFlag,
                            int filterMode) const {
    if (!space_) {
        return;
    }
    const size_t start = out.size();
    SpaceNode<Entity>::CollectInSphere(space_->GetRoot(), out, centre, radius, boundsFlag);
    ApplyFilterMode(out, start, filterMode);
}

void Level::CollectInBox(std::vector<Entity*>& out, const AABB& box, int filterMode) const {
    if (!space_) {
        return;
    }
    const size_t start = out.size();
    SpaceNode<Entity>::CollectInBox(space_->GetRoot(), out, box.center, box.half, false);
    ApplyFilterMode(out, start, filterMode);
}

void Level::CollectInVolumes(std::vector<Entity*>& out, const ConvexVolume* volumes, int count, bool boundsFlag,
                             bool exact) const {
    if (space_) {
        // This query takes no filter mode, so entities whose initial update is still to come are
        // not removed here.
        space_->CollectInVolumes(out, volumes, count, boundsFlag, exact, nullptr, true);
    }
}

void Level::CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes, const WorldFrustum* frustum) {
    // Entities may change the level's lists while they add themselves, so they are handed on from
    // a copy of the update list.
    const bool nested = collectingRenderables_;
    ConvexVolume ownPlanes;
    std::vector<Entity*> ownList;
    ConvexVolume& regionPlanes = nested ? ownPlanes : renderPlanes_;
    std::vector<Entity*>& list = nested ? ownList : renderList_;
    // A call made while an entity of this level adds itself sees the flag set and uses its own
    // planes and list. Without that it would overwrite renderList_ while the outer loop is walking
    // it.
    collectingRenderables_ = true;
    // The member still holds the planes of the previous call, so it is emptied even when no
    // frustum is given.
    regionPlanes.SetPlaneCount(0);
    if (frustum != nullptr) {
        frustum->GetPlanesInRegion(region_, regionPlanes);
    }
    updateList_.clear();
    // With no planes at all no entity is collected, yet ground and water below are still asked.
    if (space_ && planes.GetPlaneCount() >= 1) {
        updateList_.reserve(updateList_.size() + 200);
        SpaceNode<Entity>::CollectInVolume(space_->GetRoot(), updateList_, planes, false);
    }
    list.assign(updateList_.begin(), updateList_.end());
    IFilterFunction* filter = TheEngine().GetRenderFilter();
    // What stands between the eye and the player is marked to fade, in this level's frame.
    const WorldFrustum* occluders = TheEngine().GetOccluderFrustum();
    std::vector<ConvexVolume> occluderPlanes;
    // A frustum without a region is ignored, and one that yields no planes here is taken out
    // again. The loop below can then use an empty vector as the sign that nothing needs fading.
    if (occluders != nullptr && occluders->GetRegion() != nullptr) {
        occluders->GetPlanesInRegion(region_, occluderPlanes.emplace_back());
        if (occluderPlanes.back().GetPlaneCount() == 0) {
            occluderPlanes.clear();
        }
    }
    for (Entity* e : list) {
        if (filter != nullptr && !filter->Accept(*e)) {
            continue;
        }
        if (frustum != nullptr) {
            e->SetClipPlanes(regionPlanes);
        }
        if (!occluderPlanes.empty()) {
            e->UpdateTransparency(occluderPlanes);
        }
        e->CollectRenderables(scene, planes);
    }
    list.clear();
    // The former value is put back, not false. When an inner call ends, the flag stays true for
    // the outer loop still running, and only the outermost call clears it.
    collectingRenderables_ = nested;
    updateList_.clear();
    if (terrain_) {
        terrain_->CollectRenderables(scene, planes);
    }
    if (gridRegion_) {
        gridRegion_->Render(scene, planes);
    }
    if (water_) {
        water_->CollectRenderables(scene, planes);
    }
}

void Level::CastRay(const Ray& ray, RayHit& hit, uint32_t flags, bool skipEntities) const {
    if (terrain_) {
        // The hit passed in is also a limit: terrain and water fill a hit of their own, which
        // replaces it only when strictly nearer. With 40 on entry, ground at 60 is ignored and
        // water at 25 wins.
        RayHit ground;
        if (terrain_->RayCast(ray, ground, flags) != nullptr && ground.distance < hit.distance) {
            hit = ground;
        }
    } else if (gridRegion_) {
        gridRegion_->CastRay(ray, hit, flags);
    }
    // Entities are tested only while hit is not below kNoHit, so a ground hit, or a hit the caller
    // brought along, keeps the tree out of the cast.
    if (!skipEntities && !(hit.distance < kNoHit) && space_) {
        SpaceNode<Entity>::CastRayNearest(space_->GetRoot(), ray, hit, flags);
    }
    if (water_) {
        RayHit surface;
        if (water_->RayCast(ray, surface, flags) && surface.distance < hit.distance) {
            hit = surface;
        }
    }
}

Entity* Level::CastRayFiltered(const Ray& ray, const IFilterFunction& filter) const {
    // Unlike the other queries this one also demands a finished load. It looks at the tree alone,
    // so ground and water neither block the ray nor count as a result.
    if (!loaded_ || !space_) {
        return nullptr;
    }
    RayHit hit;
    return SpaceNode<Entity>::CastRayNearestFiltered(
        space_->GetRoot(), ray, hit, [&filter](Entity* e) { return filter.Accept(*e); }, 100);
}

void Level::CollectOnRay(const Ray& ray, std::vector<Entity*>& out, bool boundsFlag, float maximumDistance) const {
    if (space_) {
        SpaceNode<Entity>::CollectOnRay(space_->GetRoot(), ray, out, boundsFlag, maximumDistance);
    }
}

int Level::CollideEntity(Entity* entity, Contact* contacts, int max, const WorldVec3& reference, int filterMode,
                         int flags) {
    if (entity->GetRegion() == nullptr || region_ == nullptr) {
        return 0;
    }
    int n = 0;
    // The grid region goes first and the terrain is only the alternative, the reverse of the order
    // in CastRay.
    if (gridRegion_ && max > 0) {
        n = gridRegion_->CollideEntity(entity, contacts, max, region_, flags);
    } else if (terrain_ && max > 0) {
        n = terrain_->CollectPolygonsNearEntity(*entity, contacts, max, region_, flags);
    }
    // Each source writes behind the contacts already there and gets only the room left, so the
    // total stays within max.
    if (water_ && n < max) {
        n += water_->CollideEntity(*entity, contacts + n, max - n, static_cast<uint32_t>(flags));
    }
    // Ground and water contacts are in the region's frame: a point at x 130 with the reference at
    // 100 becomes 30. This must stay ahead of the entity loop, whose contacts already come back
    // relative and would otherwise be shifted twice.
    const Vec3 r = region_->ToLocalCoords(reference);
    for (int i = 0; i < n; ++i) {
        contacts[i].point -= r;
    }
    std::vector<Entity*> others;
    // The world's query is given the entity's own region. Without a world only this level's tree
    // is searched.
    if (World* world = region_->GetWorld()) {
        world->GetEntitiesInBox(others, entity->GetBounds(false), entity->GetRegion(), false, filterMode);
    } else {
        CollectInBox(others, entity->GetBounds(false), filterMode);
    }
    for (Entity* o : others) {
        if (n >= max) {
            break;
        }
        // Both sides have to agree to the contact; a refusal by either one is enough to skip the
        // pair.
        if (o == nullptr || o == entity || !o->CanCollideWith(*entity) || !entity->CanCollideWith(*o)) {
            continue;
        }
        // A pair of physics bodies is handled once, from the body with the lower address.
        if (!(entity < o || !o->HasPhysicsObject()) || o->GetPhysicsType() == PhysicsType::Controlled) {
            // The address rule applies only when the other entity has a physics object. One
            // without is handled whatever its address, while a controlled one is always left out.
            continue;
        }
        OrientedBox box;
        if (!entity->GetOrientedBox(box)) {
            continue;
        }
        if (Region* er = entity->GetRegion()) {
            // The box is made relative through the entity's own region, which need not be the
            // region of this level.
            box.center -= er->ToLocalCoords(reference);
        }
        n += CollideWithEntity(box, o, contacts + n, max - n, reference, flags);
    }
    return n;
}

int Level::CollideBox(Entity* ignore, const OrientedBox& box, Contact* contacts, int max, const WorldVec3& reference,
                      int filterMode, int flags) {
    if (region_ == nullptr) {
        return 0;
    }
    const Vec3 r = region_->ToLocalCoords(reference);
    // The caller's box is relative to the reference. The ground, the water and the search for
    // entities need it in the region's frame, while CollideWithEntity below still gets the unmoved
    // box.
    OrientedBox placed = box;
    placed.center += r;
    int n = 0;
    if (gridRegion_ && max > 0) {
        n = gridRegion_->CollideBox(placed, contacts, max, flags);
    } else if (terrain_ && max > 0) {
        n = terrain_->CollectPolygonsInBox(placed, contacts, max, flags);
    }
    if (water_ && n < max) {
        n += water_->CollideBox(placed, contacts + n, max - n, static_cast<uint32_t>(flags));
    }
    for (int i = 0; i < n; ++i) {
        contacts[i].point -= r;
    }
    std::vector<Entity*> others;
    const AABB around = AABB::FromOrientedBox(placed);
    if (World* world = region_->GetWorld()) {
        world->GetEntitiesInBox(others, around, region_, false, filterMode);
    } else {
        CollectInBox(others, around, filterMode);
    }
    for (Entity* o : others) {
        if (n >= max) {
            break;
        }
        if (o == nullptr || o == ignore || o->GetPhysicsType() == PhysicsType::Controlled ||
            o->GetPhysicsType() == PhysicsType::RagDoll) {
            continue;
        }
        n += CollideWithEntity(box, o, contacts + n, max - n, reference, flags);
    }
    return n;
}

void Level::CollideProbes(Entity* ignore, std::vector<CollisionProbe>& probes, const AABB& box,
                          const WorldVec3& reference, int filterMode, int flags) {
    if (region_ == nullptr) {
        return;
    }
    const Vec3 r = region_->ToLocalCoords(reference);
    // The probes are moved in place, so the move has to be undone before this function ends. The
    // early return above comes before it and leaves them untouched.
    for (CollisionProbe& probe : probes) {
        probe.Translate(r);
    }
    if (terrain_) {
        AABB placed = box;
        placed.center += r;
        terrain_->VisitObjectsInBox(probes, placed, flags);
    }
    if (gridRegion_) {
        AABB placed = box;
        placed.center += r;
        gridRegion_->CollideProbes(probes, placed, flags);
    }
    if (water_) {
        water_->CollideBoxes(probes, static_cast<uint32_t>(flags));
    }
    // Back to reference-relative positions, which is what CollideWithEntity expects of the boxes
    // in the entity loop.
    for (CollisionProbe& probe : probes) {
        probe.Translate(-r);
    }
    std::vector<Entity*> others;
    if (World* world = region_->GetWorld()) {
        world->GetEntitiesInBox(others, box, region_, false, filterMode);
    } else {
        CollectInBox(others, box, filterMode);
    }
    for (Entity* o : others) {
        if (o == nullptr || o == ignore || o->GetPhysicsType() == PhysicsType::Controlled ||
            o->GetPhysicsType() == PhysicsType::RagDoll) {
            continue;
        }
        for (CollisionProbe& probe : probes) {
            // The buffer is reused for each pairing of probe and entity, so 32 is the limit per
            // pair and not for the whole query.
            Contact found[32];
            const int count = CollideWithEntity(probe.GetBox(), o, found, 32, reference, flags);
            for (int i = 0; i < count; ++i) {
                probe.GetHits().Add(probe, found[i]);
            }
        }
    }
}

int Level::CollideWithEntity(const OrientedBox& box, Entity* other, Contact* contacts, int max,
                             const WorldVec3& reference, int flags) {
    // Expects the box relative to the reference and returns contacts in the same terms. An entity
    // without a region has no frame to convert from, so it yields none.
    Region* region = other->GetRegion();
    if (region == nullptr || max <= 0) {
        return 0;
    }
    const Vec3 r = region->ToLocalCoords(reference);
    if (other->IsA<Actor>()) {
        auto* actor = static_cast<Actor*>(other);
        if (PhysicsMesh* collision = actor->GetPhysicsMesh()) {
            // The collision mesh works in mesh space: the box is taken there and the contacts
            // brought back relative to the reference.
            Coords placed = actor->GetCoords().GetRegionCoords();
            placed.t -= r;
            // A scale of zero or less counts as 1, which keeps the divisions below valid.
            const float scale = actor->GetScale() > 0.0f ? actor->GetScale() : 1.0f;
            const Coords inverse = placed.Inverse();
            OrientedBox local = box;
            // With the actor at x 10, unrotated and at scale 2, a box centre at 14 becomes 4 and
            // then 2 in the mesh, and a half size of 1 becomes 0.5. On the way back a contact at
            // 1.5 becomes 3 and then 13.
            local.center = inverse.TransformPoint(box.center) * (1.0f / scale);
            for (Vec3& axis : local.axis) {
                // The axes are directions, so they are turned but neither moved nor scaled; the
                // scale goes into the half sizes instead.
                axis = inverse.TransformVector(axis);
            }
            local.half = box.half * (1.0f / scale);
            const int n = collision->CollideBox(local, std::span<Contact>(contacts, static_cast<size_t>(max)),
                                                PhysicsMesh::kNoExclusion);
            for (int i = 0; i < n; ++i) {
                contacts[i].point = placed.TransformPoint(contacts[i].point * scale);
                contacts[i].normal = placed.TransformVector(contacts[i].normal);
                contacts[i].depth *= scale;
                contacts[i].owner = other;
            }
            // An actor with a collision mesh is settled by it alone, even with 0 contacts; its hit
            // boxes are not tried.
            return n;
        }
    }
    // With no flags set only collision meshes can give contacts, and hit boxes are skipped.
    if (flags == 0) {
        return 0;
    }
    int n = 0;
    const int parts = other->GetNumHitBoxes();
    for (int i = 0; i < parts && n < max; ++i) {
        OrientedBox part = other->GetHitBox(i);
        part.center -= r;
        const int added = box.Collide(part, std::span<Contact>(contacts + n, static_cast<size_t>(max - n)), flags);
        for (int k = 0; k < added; ++k) {
            contacts[n + k].owner = other;
            contacts[n + k].kind = 0;
        }
        // Only a positive result moves the write position, so a negative one could not pull n back
        // over contacts already stored.
        if (added > 0) {
            n += added;
        }
    }
    return n;
}

} // namespace GAME
