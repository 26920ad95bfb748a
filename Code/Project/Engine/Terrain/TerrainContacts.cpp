/*
 * Turns the overlap of a triangle and an oriented box into contacts. GenerateContacts first asks
 * TestTriangleBox for a depth and normal, and stops if an axis separates the two. It then cuts the
 * triangle with ClipPolygonByPlane, feeding the result of each face into the next. No state is
 * kept between calls.
 */
#include "Engine/Terrain/TerrainContacts.h"

#include "Engine/Terrain/TerrainObject.h"

#include <algorithm>

namespace GAME {

namespace {

struct Interval {
    float low;
    float high;
};

Interval Project(const std::array<Vec3, 3>& t, Vec3 axis) {
    const float a = Dot(axis, t[0]);
    const float b = Dot(axis, t[1]);
    const float c = Dot(axis, t[2]);
    return {std::min({a, b, c}), std::max({a, b, c})};
}

// Half the length of the box's shadow on the axis: an axis along box.axis[0] with half.x = 2 gives
// 2.
float BoxRadius(const OrientedBox& box, Vec3 axis) {
    return Abs(Dot(axis, box.axis[0])) * box.half.x + Abs(Dot(axis, box.axis[1])) * box.half.y +
           Abs(Dot(axis, box.axis[2])) * box.half.z;
}

/// One separating-axis step of the box and edge-cross axes; false when the axis separates.
bool TestAxis(const std::array<Vec3, 3>& t, const OrientedBox& box, Vec3 axis, Vec3 triangleNormal, float& depth,
              Vec3& normal) {
    const Interval tri = Project(t, axis);
    const float c = Dot(axis, box.center);
    const float r = BoxRadius(box, axis);
    // Touching counts as overlap. The test is negated so that a NaN also ends as separated.
    if (!(tri.high >= c - r && tri.low <= c + r)) {
        return false;
    }
    // The triangle's normal picks the push direction, so the result keeps to its front side. With
    // the triangle at 0..1, the box at 0.5..2.5 and h > 0, the depth is 1 - 0.5 = 0.5. An axis at
    // right angles to the normal can separate but never becomes the contact normal.
    const float h = Dot(axis, triangleNormal);
    if (h < 0.0f && depth > (c + r) - tri.low) {
        depth = (c + r) - tri.low;
        normal = -axis;
    } else if (h > 0.0f && depth > tri.high - (c - r)) {
        depth = tri.high - (c - r);
        normal = axis;
    }
    return true;
}

} // namespace

bool TestTriangleBox(const std::array<Vec3, 3>& t, const OrientedBox& box, float& depth, Vec3& normal) {
    const Vec3 n = Cross(t[1] - t[0], t[2] - t[0]).Normalized();
    const float m = Dot(n, t[0]);
    const float c = Dot(n, box.center);
    const float r = BoxRadius(box, n);
    if (!(c - r <= m && m <= c + r)) {
        return false;
    }
    // The first candidate is the push along the triangle's own normal; the axes below replace it
    // only with a smaller depth.
    depth = m - (c - r);
    normal = n;
    for (const Vec3& axis : box.axis) {
        if (!TestAxis(t, box, axis, n, depth, normal)) {
            return false;
        }
    }
    const Vec3 e0 = t[1] - t[0];
    const Vec3 e1 = t[2] - t[0];
    const std::array<Vec3, 3> edges{e0, e1, e1 - e0};
    for (const Vec3& edge : edges) {
        for (const Vec3& boxAxis : box.axis) {
            // A zero axis (an edge parallel to a box axis) never separates and changes nothing.
            if (!TestAxis(t, box, Cross(edge, boxAxis).Normalized(), n, depth, normal)) {
                return false;
            }
        }
    }
    // A degenerate triangle has no usable normal, so h stays 0 on every axis and the zero normal
    // is rejected here.
    constexpr float kTiny = 0.0001f;
    return !(Abs(normal.x) <= kTiny && Abs(normal.y) <= kTiny && Abs(normal.z) <= kTiny);
}

void ClipPolygonByPlane(const Plane& plane, ClipPolygon& polygon) {
    const int n = polygon.count;
    if (n == 0) {
        return;
    }
    std::array<float, 16> s{};
    bool anyInside = false;
    bool anyOutside = false;
    for (int i = 0; i < n; ++i) {
        // The margin grows with the plane's distance from the origin: at d = 100 a point up to
        // 0.01 outside still counts as inside.
        s[i] = Dot(plane.normal, polygon.points[i]) + plane.d + 0.0001f * Abs(plane.d);
        (s[i] >= 0.0f ? anyInside : anyOutside) = true;
    }
    if (!anyInside) {
        polygon.count = 0;
        return;
    }
    if (!anyOutside) {
        return;
    }
    // Sutherland-Hodgman over a convex polygon: the inside points form one cyclic run.
    ClipPolygon out;
    auto push = [&out](Vec3 p) {
        if (out.count < static_cast<int>(out.points.size())) {
            out.points[out.count++] = p;
        }
    };
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const Vec3 a = polygon.points[i];
        const Vec3 b = polygon.points[j];
        const bool aIn = s[i] >= 0.0f;
        const bool bIn = s[j] >= 0.0f;
        if (aIn) {
            push(a);
        }
        if (aIn != bIn) {
            // The crossing, measured from the inside end.
            const Vec3 inside = aIn ? a : b;
            const Vec3 outside = aIn ? b : a;
            const float si = aIn ? s[i] : s[j];
            const float so = aIn ? s[j] : s[i];
            // Since si >= 0 > so, the divisor is positive. With si = 1 and so = -3 the crossing
            // lies a quarter of the way out.
            push(inside + (outside - inside) * (si / (si - so)));
        }
    }
    // Walking from the first point, an outside first point meets the entering crossing first,
    // and an inside one is emitted first itself.
    polygon = out;
}

int GenerateContacts(const std::array<Vec3, 3>& triangle, const OrientedBox& box, Contact* out, int max) {
    float depth = 0.0f;
    Vec3 normal;
    if (!TestTriangleBox(triangle, box, depth, normal)) {
        return 0;
    }
    ClipPolygon polygon;
    polygon.points[0] = triangle[0];
    polygon.points[1] = triangle[1];
    polygon.points[2] = triangle[2];
    polygon.count = 3;
    const float e[3] = {box.half.x, box.half.y, box.half.z};
    for (int i = 0; i < 3; ++i) {
        // Upper faces: keeps points whose projection on the axis is at most centre + half. The
        // next loop keeps those at or above centre - half.
        ClipPolygonByPlane(Plane(-box.axis[i], Dot(box.axis[i], box.center) + e[i]), polygon);
    }
    for (int i = 0; i < 3; ++i) {
        ClipPolygonByPlane(Plane(box.axis[i], e[i] - Dot(box.axis[i], box.center)), polygon);
    }
    const int count = std::min(max, polygon.count);
    for (int i = 0; i < count; ++i) {
        out[i].point = polygon.points[i];
        out[i].normal = normal;
        out[i].depth = depth;
        out[i].kind = kNoSurface;
    }
    // A negative max gives 0.
    return std::max(count, 0);
}

} // namespace GAME
