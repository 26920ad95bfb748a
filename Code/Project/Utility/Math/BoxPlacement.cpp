/*
 * Builds boxes from others: one around two, and one placed by a frame.
 */
#include "Utility/Math/Geometry.h"

namespace GAME {

AABB AABB::Union(const AABB& a, const AABB& b) {
    const Vec3 low = Vec3::Min(a.center - a.half, b.center - b.half);
    const Vec3 high = Vec3::Max(a.center + a.half, b.center + b.half);
    // Spans -1 to 1 and 3 to 5 give low -1 and high 5, so centre 2 and half 3.
    return AABB{(low + high) * 0.5f, (high - low) * 0.5f};
}

OrientedBox OrientedBox::FromTransformedAABB(const Coords& frame, const AABB& box) {
    OrientedBox result;
    result.half = box.half;
    result.axis[0] = frame.row0;
    result.axis[1] = frame.row1;
    result.axis[2] = frame.row2;
    result.center = frame.TransformPoint(box.center);
    return result;
}

} // namespace GAME
