/*
 * Reduces the two world positions to one offset vector and lets the vector overload solve it.
 */
#include "Engine/World/Ballistics.h"

#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Ballistics.h"

namespace GAME {

float LaunchSpeedForAngle(const WorldVec3& launch, const WorldVec3& target, float angle) {
    return LaunchSpeedForAngle(target - launch, angle);
}

} // namespace GAME
