#include "Engine/World/Ballistics.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCoords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

TEST(WorldBallisticsTest, TheDistanceToTheTargetCountsTheRegionsOffsets) {
    const AABB box{{0, 0, 0}, {50, 50, 50}};
    Region west(nullptr, 0, "west", box, {0, 0, 0}, Guid(1, 0, 0, 0), 0, 0);
    Region east(nullptr, 1, "east", box, {100, 0, 0}, Guid(2, 0, 0, 0), 0, 0);
    // 10 units apart across the border, at the same height: at 45 degrees the speed is sqrt(98).
    const WorldVec3 launch(&west, {95, 3, 0});
    const WorldVec3 target(&east, {5, 3, 0});
    EXPECT_NEAR(LaunchSpeedForAngle(launch, target, 0.7853982f), std::sqrt(98.0f), 1e-4f);
    EXPECT_EQ(LaunchSpeedForAngle(launch, WorldVec3(&west, {95, 20, 0}), 0.5f), 0.0001f);
    EXPECT_FALSE(std::isfinite(LaunchSpeedForAngle(launch, WorldVec3(), 0.7853982f)));
}

} // namespace
} // namespace GAME
