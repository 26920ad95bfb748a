/*
 * Evaluates a cubic curve that starts at p[0] and ends at p[3].
 */
#include "Utility/Math/Rect.h"

namespace GAME {

Vec2 CubicBezier2D(const std::array<Vec2, 4>& p, float t) {
    const float u = 1.0f - t;
    return p[0] * (u * u * u) + p[1] * (3 * t * u * u) + p[2] * (3 * t * t * u) + p[3] * (t * t * t);
}

} // namespace GAME
