/*
 * Keeps a plane list with the region whose frame it is in, and re-expresses it for another region
 * by shifting each plane's distance along its normal.
 */
#include "Engine/World/WorldFrustum.h"

#include "Engine/World/Region.h"

namespace GAME {

void WorldFrustum::Clear() {
    region_ = nullptr;
    planes_.SetPlaneCount(0);
}

void WorldFrustum::Set(Region* region, const ConvexVolume& planes) {
    region_ = region;
    planes_ = planes;
}

void WorldFrustum::Assign(Region* region, const ConvexVolume& planes) {
    region_ = region;
    if (&planes != &planes_) {
        planes_ = planes;
    }
}

void WorldFrustum::GetPlanesInRegion(const Region* target, ConvexVolume& out) const {
    // Without a region of its own the frustum has no frame to move the planes from.
    if (target == nullptr || region_ == nullptr) {
        return;
    }
    // A point p becomes p + delta in the target, so d must drop by n·delta. With offsets of x 100
    // here and 40 there, delta is 60 and the plane x = 5 (d = -5) becomes x = 65 (d = -65).
    const Vec3 delta = IntVec3::Difference(region_->GetOffset(), target->GetOffset()).ToVec3();
    const int count = planes_.GetPlaneCount();
    if (&out == &planes_) {
        for (int i = 0; i < count; ++i) {
            // Copied, not referenced, since its own slot is overwritten next.
            const Plane p = planes_.GetPlane(i);
            out.SetPlane(i, Plane(p.normal, p.d - Dot(p.normal, delta)));
        }
        return;
    }
    out.SetPlaneCount(count);
    for (int i = 0; i < count; ++i) {
        const Plane& p = planes_.GetPlane(i);
        out.SetPlane(i, Plane(p.normal, p.d - Dot(p.normal, delta)));
    }
}

} // namespace GAME
