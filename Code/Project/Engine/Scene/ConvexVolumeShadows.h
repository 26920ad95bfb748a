// Two plane-set operations of the directional shadows: the volume that holds everything able to
// cast a shadow into a convex volume for a light direction, and the corner points of a convex
// volume. Planes keep the convention of ConvexVolume (inside where n.x + d >= 0). Any thread.
#pragma once

#include "Utility/Math/Geometry.h"

#include <vector>

namespace GAME {

/// Replaces out with the planes facing away from the light, and for each of them and every plane
/// facing the light that meets it in a line, the plane through that line containing the light
/// direction. out keeps its capacity and must not be the volume itself.
void GetShadowCasterPlanes(const std::vector<Plane>& volume, Vec3 lightDirection, std::vector<Plane>& out);
/// Writes at most max corners of the volume (some maybe twice); answers the count written.
int GetCorners(std::vector<Vec3>& out, int max, const std::vector<Plane>& volume);

} // namespace GAME
