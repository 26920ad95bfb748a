// The launch speed of a lobbed projectile: the speed at which a parabola under a gravity of 9.8
// world units per second squared, along -y, leaves the launch point at the given elevation and
// passes through the target. Any thread.
#pragma once

namespace GAME {

struct Vec3;

/// toTarget is the target minus the launch position; the angle is in radians. A target straight
/// above or below (horizontal distance below 0.0001) gives 0.0001. A target the angle cannot
/// reach gives a result that is not a finite positive number, which the caller must check.
/// Engine/World/Ballistics.h takes the two world positions.
float LaunchSpeedForAngle(const Vec3& toTarget, float angle);

} // namespace GAME
