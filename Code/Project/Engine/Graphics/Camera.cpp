/*
 * Turns a camera's placement and view shape into screen positions, world points, bounding planes
 * and a projection matrix. Points go through the inverse placement into camera space, where z is
 * depth; planes are built there and carried back out by ToPlacement. The three plane queries all
 * end in GetFrustumPlanesForRect and differ only in the rectangle they hand it. Nothing is cached,
 * so a setter takes effect at the next call.
 */
#include "Engine/Graphics/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GAME {

namespace {

Vec3 CameraSpace(const Coords& transform, Vec3 point) {
    return transform.Inverse().TransformPoint(point);
}

/// Where a screen rectangle between the unit points a and b lies across the view, whose half
/// extents are given in the camera's space: from +half at the screen's left and top edges to
/// -half at its right and bottom ones.
struct RectExtent {
    float xMin;
    float xMax;
    float yMin;
    float yMax;
};

// Screen positions run against the camera's axes, so the corners swap order here and min/max sorts
// them again; callers may pass a and b either way round. With halfWidth 2, a.x = 0.25 gives 1 and
// b.x = 0.75 gives -1, so x spans -1..1.
RectExtent ExtentOf(Vec2 a, Vec2 b, float halfWidth, float halfHeight) {
    const float x1 = halfWidth * (1.0f - 2.0f * a.x);
    const float x2 = halfWidth * (1.0f - 2.0f * b.x);
    const float y1 = halfHeight * (1.0f - 2.0f * a.y);
    const float y2 = halfHeight * (1.0f - 2.0f * b.y);
    return {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
}

} // namespace

Vec2 Camera::ProjectToScreen(Vec3 point, const IntRect& viewport) const {
    const Vec3 unit = ProjectToUnitScreen(point, viewport);
    return {unit.x * static_cast<float>(viewport.width), unit.y * static_cast<float>(viewport.height)};
}

// Divides by the half extent of the view at the point's depth, then maps +1..-1 to 0..1. With a 90
// degree field (t = 1) and aspect 2, the camera-space point (2, 1, 2) gives sx = sy = 0.5 and
// lands at (0.25, 0.25). In perspective the depth must be positive: zero divides by zero and a
// negative one mirrors the point.
Vec3 Camera::ProjectToUnitScreen(Vec3 point, const IntRect& viewport) const {
    const Vec3 c = CameraSpace(transform_, point);
    float sx = 0.0f;
    float sy = 0.0f;
    if (projection_ == kPerspective) {
        const float t = std::tan(fieldOfView_ * 0.5f);
        sx = c.x / (c.z * viewport.GetAspectRatio() * t);
        sy = c.y / (c.z * t);
    } else if (projection_ == kOrthographic) {
        sx = c.x / (orthoWidth_ * 0.5f);
        sy = c.y / (orthoHeight_ * 0.5f);
    }
    return {0.5f - 0.5f * sx, 0.5f - 0.5f * sy, 0.5f};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 unit, const IntRect& viewport) const {
    float hx = 0.0f;
    float hy = 0.0f;
    if (projection_ == kPerspective) {
        const float t = std::tan(fieldOfView_ * 0.5f);
        hx = viewport.GetAspectRatio() * t * (1.0f - 2.0f * unit.x);
        hy = t * (1.0f - 2.0f * unit.y);
    } else if (projection_ == kOrthographic) {
        hx = orthoWidth_ * 0.5f * (1.0f - 2.0f * unit.x);
        hy = orthoHeight_ * 0.5f * (1.0f - 2.0f * unit.y);
    } else {
        // An unknown projection has no ray, so the default vector comes back.
        return {};
    }
    // Row 2 is the viewing direction, so adding it once puts the point at depth 1; hx and hy then
    // move it along the camera's X and Y axes.
    return transform_.t + transform_.row2 + hx * transform_.row0 + hy * transform_.row1;
}

std::vector<Plane> Camera::GetFrustumPlanes(const IntRect& viewport) const {
    return GetFrustumPlanesForRect({0.0f, 0.0f}, {1.0f, 1.0f}, viewport, farDistance_);
}

// Rewrites n.c + d for a world point p, where c is p in camera space: the rows turn the normal,
// and the inverse's translation goes into the distance. This holds while the rows are orthonormal.
// For an unrotated camera at z = 10, the far plane (0, 0, -1) with 100 becomes -z + 110, so it
// lies at z = 110.
Plane Camera::ToPlacement(Vec3 n, float d, const Coords& inverse) const {
    const Vec3 normal = n.x * transform_.row0 + n.y * transform_.row1 + n.z * transform_.row2;
    return Plane(normal, Dot(n, inverse.t) + d);
}

std::vector<Plane> Camera::GetFrustumPlanesForRect(Vec2 a, Vec2 b, const IntRect& viewport, float farDistance) const {
    std::vector<Plane> planes;
    planes.reserve(6);
    const Coords inverse = transform_.Inverse();
    auto add = [&](Vec3 n, float d) { planes.push_back(ToPlacement(n, d, inverse)); };

    // Orthographic sides are parallel, so each one has its own distance and a near plane closes
    // the box. All normals point inwards: a point inside has a non-negative distance to each
    // plane.
    if (projection_ == kOrthographic) {
        const auto [xMin, xMax, yMin, yMax] = ExtentOf(a, b, orthoWidth_ * 0.5f, orthoHeight_ * 0.5f);
        add({1, 0, 0}, -xMin);
        add({-1, 0, 0}, xMax);
        add({0, -1, 0}, yMax);
        add({0, 1, 0}, -yMin);
        add({0, 0, -1}, farDistance);
        add({0, 0, 1}, -nearDistance_);
        return planes;
    }
    if (projection_ != kPerspective) {
        return planes;
    }

    const float t = std::tan(fieldOfView_ * 0.5f);
    const auto [xMin, xMax, yMin, yMax] = ExtentOf(a, b, aspectScale_ * viewport.GetAspectRatio() * t, t);

    if (yMax - yMin > 0.0f) {
        // Perspective sides pass through the eye, the origin of camera space, so their distance is
        // 0. An edge at x = xMin * z gives the normal (1, 0, -xMin), normalised so that plane
        // distances are true lengths.
        add(Vec3(1, 0, -xMin).Normalized(), 0.0f);
        add(Vec3(-1, 0, xMax).Normalized(), 0.0f);
    } else {
        add({1, 0, 0}, -xMin);
        add({-1, 0, 0}, xMax);
    }
    if (xMax - xMin > 0.0f) {
        add(Vec3(0, -1, yMax).Normalized(), 0.0f);
        add(Vec3(0, 1, -yMin).Normalized(), 0.0f);
    } else {
        add({0, -1, 0}, yMax);
        add({0, 1, 0}, -yMin);
    }
    // A plane at infinity cuts nothing off and would carry an infinite distance, so it is left out
    // and the list is one shorter.
    if (farDistance != std::numeric_limits<float>::infinity()) {
        add({0, 0, -1}, farDistance);
    }
    return planes;
}

std::vector<Plane> Camera::GetFrustumPlanesForBoxes(const IntRect& viewport, Vec3 offset,
                                                    const std::vector<AABB>& boxes) const {
    // Starts inside out so that the first corner sets both bounds. With no boxes the bounds stay
    // swapped, and ExtentOf sorts them into the whole view.
    Vec2 low{1.0f, 1.0f};
    Vec2 high{0.0f, 0.0f};
    const Coords inverse = transform_.Inverse();
    for (const AABB& box : boxes) {
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the index choose the signs: corner 5 (binary 101) is +x, -y, +z.
            const Vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
            const Vec3 p = offset + box.center + Vec3(sign.x * box.half.x, sign.y * box.half.y, sign.z * box.half.z);
            // A corner level with or behind the eye has no place on the screen: its projection
            // lands on the wrong side. The box may then reach any edge, so it covers the whole view
            // (a large lake under the camera would otherwise narrow the view to a strip).
            if (projection_ == kPerspective && inverse.TransformPoint(p).z <= 0.0f) {
                return GetFrustumPlanesForRect({0.0f, 0.0f}, {1.0f, 1.0f}, viewport, farDistance_);
            }
            const Vec3 unit = ProjectToUnitScreen(p, viewport);
            low.x = std::min(low.x, unit.x);
            low.y = std::min(low.y, unit.y);
            high.x = std::max(high.x, unit.x);
            high.y = std::max(high.y, unit.y);
        }
    }
    // Keeps the rectangle on the screen. Boxes wholly off one side shrink it to zero width or
    // height at that edge.
    low.x = std::max(low.x, 0.0f);
    low.y = std::max(low.y, 0.0f);
    high.x = std::min(high.x, 1.0f);
    high.y = std::min(high.y, 1.0f);
    return GetFrustumPlanesForRect(low, high, viewport, farDistance_);
}

void Camera::GetProjectionMatrix(Matrix4& out, const IntRect& viewport) const {
    if (projection_ == kOrthographic) {
        // The x scale is negative because screen x grows towards camera -X. An unknown projection
        // leaves `out` untouched.
        out.m = {{{-2.0f / orthoWidth_, 0, 0, 0},
                  {0, 2.0f / orthoHeight_, 0, 0},
                  {0, 0, 1.0f / farDistance_, 0},
                  {0, 0, 0, 1}}};
    } else if (projection_ == kPerspective) {
        const float t = std::tan(fieldOfView_ * 0.5f);
        // The infinite case is the limit of the quotient, which would otherwise be infinity over
        // infinity. With near 1 and far 100, f is 100/99: depth 1 maps to 0, and depth 100 to (f *
        // 100 - f) / 100 = 1.
        const float f = farDistance_ == std::numeric_limits<float>::infinity()
                            ? 1.0f
                            : farDistance_ / (farDistance_ - nearDistance_);
        out.m = {{{-1.0f / (aspectScale_ * viewport.GetAspectRatio() * t), 0, 0, 0},
                  {0, 1.0f / t, 0, 0},
                  {0, 0, f, -f * nearDistance_},
                  {0, 0, 1, 0}}};
    }
}

} // namespace GAME
