// Contacts between one ground triangle and one oriented box: a separating-axis test that also
// finds the axis of least penetration, then the triangle clipped by the six faces of the box.
// Every point left becomes one contact with that normal and depth. Used for the terrain's cells,
// its plugs and collision meshes. Pure; any thread.
#pragma once

#include "Utility/Math/Geometry.h"

#include <array>

namespace GAME {

/// A convex polygon of the clipper; a triangle clipped by six planes never exceeds 9 points.
struct ClipPolygon {
    std::array<Vec3, 16> points;
    int count = 0;
};

/// False when the triangle and box are separated or the triangle is degenerate; else the least
/// penetration depth and its normal, which always faces the triangle's front side.
bool TestTriangleBox(const std::array<Vec3, 3>& triangle, const OrientedBox& box, float& depth, Vec3& normal);

/// Keeps the part of the polygon on the plane's inner side (n . p + d >= 0, with a small margin).
void ClipPolygonByPlane(const Plane& plane, ClipPolygon& polygon);

/// Writes at most max contacts (surface code 100, owner untouched) into out; answers the count.
int GenerateContacts(const std::array<Vec3, 3>& triangle, const OrientedBox& box, Contact* out, int max);

} // namespace GAME
