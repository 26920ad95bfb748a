// The launch speed of a lobbed projectile from one world position to another: the speed of
// Utility/Math/Ballistics.h for the target minus the launch position, a difference that counts
// the regions' offsets. Main thread, like every position that touches regions.
#pragma once

namespace GAME {

class WorldVec3;

/// The angle is the elevation in radians. A target straight above or below gives 0.0001; a
/// target the angle cannot reach, or a position with no region, gives a result that is not a
/// finite positive number, which the caller must check.
float LaunchSpeedForAngle(const WorldVec3& launch, const WorldVec3& target, float angle);

} // namespace GAME
