/*
 * Solves the parabola through the target for its launch speed.
 */
#include "Utility/Math/Ballistics.h"

#include "Utility/Math/Vector.h"

#include <cmath>

namespace GAME {

namespace {

constexpr float kGravity = 9.8f;

} // namespace

float LaunchSpeedForAngle(const Vec3& toTarget, float angle) {
    const float horizontal = Vec3(toTarget.x, 0.0f, toTarget.z).Length();
    if (horizontal < 0.0001f) {
        return 0.0001f;
    }
    const float cosine = std::cos(angle);
    // How far the straight aim line passes above the target: 9.8 ahead, level, at 45 degrees gives
    // 9.8, and a speed of 9.8.
    const float rise = horizontal * std::tan(angle) - toTarget.y;
    return std::sqrt((kGravity * horizontal * horizontal) / (cosine * cosine * 2.0f * rise));
}

} // namespace GAME
