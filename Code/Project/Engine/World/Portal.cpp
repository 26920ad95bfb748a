/*
 * Places a doorway polygon in its region, answers view and ray queries against it, and works out
 * the transforms that lead to the paired portal. Geometry sets the local box and the anchor,
 * placement carries both into the region, and the world box is derived again whenever either
 * changes. Products of frames apply the left one first. The far side is looked up by ids on
 * demand, first the region and then its portal, so a pair can be linked before the other level is
 * loaded.
 */
#include "Engine/World/Portal.h"

#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

#include <limits>

namespace GAME {

Portal::Portal() {
    id_.Generate();
    worldBox_ = OrientedBox::FromTransformedAABB(placement_, localBox_);
}

Portal::~Portal() {
    // The path finder is handed raw pointers to portals, so this one is withdrawn before its
    // memory goes.
    PathFinder::Get().RemovePortal(this);
}

void Portal::SetPlacement(const Coords& placement) {
    // The path finder links a portal to the meshes around where it stands, so it is told again.
    PathFinder& pathFinder = PathFinder::Get();
    pathFinder.RemovePortal(this);
    placement_ = placement;
    // Refreshed before the portal is added again, so the path finder meets a box that matches the
    // new placement.
    worldBox_ = OrientedBox::FromTransformedAABB(placement_, localBox_);
    pathFinder.AddPortal(this);
}

void Portal::SetGeometry(const std::vector<Triangle>& triangles) {
    // Passing back the portal's own GetPolygon() skips the copy and only derives the boxes and
    // anchor again.
    if (&triangles != &polygon_) {
        polygon_ = triangles;
    }
    const float inf = std::numeric_limits<float>::infinity();
    Vec3 low{inf, inf, inf};
    Vec3 high{-inf, -inf, -inf};
    for (const Triangle& t : polygon_) {
        for (const Vec3& corner : t) {
            low = Vec3::Min(low, corner);
            high = Vec3::Max(high, corner);
        }
    }
    localBox_.center = (low + high) * 0.5f;
    // The margin gives a flat doorway some thickness: a polygon 4 wide and 3 high gets half sizes
    // 2.1, 1.6 and 0.1.
    localBox_.half = (high - low) * 0.5f + Vec3{0.1f, 0.1f, 0.1f};
    worldBox_ = OrientedBox::FromTransformedAABB(placement_, localBox_);
    // The bottom includes the margin, so a polygon standing on y = 0 has its anchor at -0.1. This
    // replaces an earlier SetAnchor, so a custom anchor must be set after the geometry.
    anchor_ = Coords::FromTranslation({localBox_.center.x, localBox_.center.y - localBox_.half.y, localBox_.center.z});
}

bool Portal::IntersectsFrustum(const ConvexVolume& planes) const {
    return planes.IntersectsOrientedBox(worldBox_);
}

// The corner order decides which side is the front: corners (0,0,0), (1,0,0), (0,1,0) face +z
// before placement.
Plane Portal::GetPlane() const {
    if (polygon_.empty()) {
        return Plane();
    }
    const Triangle& t = polygon_.front();
    const Vec3 local = Cross(t[1] - t[0], t[2] - t[0]).Normalized();
    const Vec3 normal = placement_.TransformVector(local);
    const Vec3 a = placement_.TransformPoint(t[0]);
    return Plane(normal, -Dot(normal, a));
}

// A point on the plane is not in front, and neither is any point when the portal has no polygon.
bool Portal::IsInFront(Vec3 point) const {
    return GetPlane().Distance(point) > 0.0f;
}

float Portal::CastRay(Vec3 start, Vec3 vector, bool bothSides) const {
    // The box is a cheap first test; written as a negation, it also turns away a result that is
    // not a number.
    if (!(worldBox_.IntersectRay(Ray{start, vector}) < kNoHit)) {
        return kNoHit;
    }
    if (!bothSides && !IsInFront(start)) {
        return kNoHit;
    }
    const Coords inverse = placement_.Inverse();
    const Vec3 origin = inverse.TransformPoint(start);
    // The vector keeps its length relative to the polygon, so the fraction found in portal space
    // holds in the region as well.
    const Vec3 direction = inverse.TransformVector(vector);
    float result = kNoHit;
    for (const Triangle& t : polygon_) {
        Vec3 point;
        const float d = IntersectRayTriangle(origin, direction, t[0], t[1], t[2], point);
        if (d < result) {
            result = d;
        }
    }
    return result;
}

WorldCoords Portal::GetWorldCoords() const {
    return WorldCoords(region_, anchor_ * placement_);
}

void Portal::DrawPolygon(GraphicsPrimitiveDrawer& drawer, const Coords& frame) const {
    const Coords toFrame = placement_ * frame;
    drawer.Begin(false);
    for (const Triangle& t : polygon_) {
        for (int corner = 2; corner >= 0; --corner) {
            const Vec3 p = toFrame.TransformPoint(t[static_cast<size_t>(corner)]);
            drawer.AddVertex(p.x, p.y, p.z);
        }
    }
    drawer.End();
}

Region* Portal::GetTargetRegion() const {
    // Comparing ids here means SetTargetRegionId need not clear the cache. A failed lookup stores
    // null and is tried again on the next call.
    if (targetRegionCache_ != nullptr && targetRegionCache_->GetId() == targetRegionId_) {
        return targetRegionCache_;
    }
    World* world = region_ != nullptr ? region_->GetWorld() : nullptr;
    targetRegionCache_ = world != nullptr ? world->GetRegionById(targetRegionId_, false) : nullptr;
    return targetRegionCache_;
}

Portal* Portal::GetTargetPortal() const {
    Region* target = GetTargetRegion();
    if (target == nullptr) {
        return nullptr;
    }
    // The level has to be loaded before the search, as portals are made during loading.
    target->GetLoadedLevel(false);
    return target->FindPortal(targetPortalId_);
}

bool Portal::GetOtherSide(Coords& out, Region*& outRegion) const {
    const Portal* other = GetTargetPortal();
    if (other == nullptr) {
        return false;
    }
    // Region to portal to anchor on this side, then outwards on the other. With unturned anchors
    // at x = 10 here and x = 50 there, a point at 12 is 2 from the anchor and comes out at 52.
    out = placement_.Inverse() * anchor_.Inverse() * other->anchor_ * other->placement_;
    outRegion = other->region_;
    return true;
}

bool Portal::GetTransformFromOtherSide(Coords& out, Region*& outRegion) const {
    const Portal* other = GetTargetPortal();
    if (other == nullptr) {
        return false;
    }
    // The exact inverse of GetOtherSide, taking 52 back to 12; the region handed out is the one
    // the points come from.
    out = other->placement_.Inverse() * other->anchor_.Inverse() * anchor_ * placement_;
    outRegion = other->region_;
    return true;
}

} // namespace GAME
