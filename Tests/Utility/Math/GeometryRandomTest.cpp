/*
 * Checks that random points of a box stay in a half-open range: about x = 10 with half extent 0.5,
 * from 9.5 up to but not including 10.5.
 */
#include "Utility/Math/Geometry.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(BoxTest, RandomPointLiesInTheBoxInSteps) {
    Coords frame;
    frame.t = {10, 0, 0};
    const OrientedBox flat = OrientedBox({0.5f, 0, 2}, frame);
    for (int i = 0; i < 50; ++i) {
        const Vec3 p = flat.RandomPoint();
        EXPECT_GE(p.x, 9.5f);
        EXPECT_LT(p.x, 10.5f);
        EXPECT_EQ(p.y, 0.0f); // no extent: no offset
        EXPECT_GE(p.z, -2.0f);
        EXPECT_LT(p.z, 2.0f);
    }
}

} // namespace
} // namespace GAME
