/*
 * Checks free functions on plain values, without making the rules object: where a projectile must
 * be aimed to meet a moving target, and how text lines are added with a style number. The expected
 * aim points are worked out by hand from equal travel times. A result whose region is null means
 * that there is no meeting point.
 */
#include "Game/Rules/GameUtility.h"
#include "Engine/World/Region.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class InterceptTest : public ::testing::Test {
protected:
    // All points lie in the one region, so positions can be compared directly, without converting
    // between regions.
    WorldVec3 At(float x, float y, float z) { return WorldVec3(&region_, {x, y, z}); }
    Region region_{AABB{{-500, -500, -500}, {500, 500, 500}}};
};

TEST_F(InterceptTest, AStandingTargetIsAimedAtDirectly) {
    // With no velocity, neither the projectile's speed of 7 nor the extra time of 3 shifts the
    // point.
    const WorldVec3 aim = ComputeInterceptPoint(At(10, 0, 4), {0, 0, 0}, At(0, 0, 0), 7.0f, 3.0f);
    EXPECT_EQ(aim.GetRegion(), &region_);
    EXPECT_EQ(aim.GetRegionPosition(), (Vec3{10, 0, 4}));
}

TEST_F(InterceptTest, ACrossingTargetIsMetAtTheEarliestTime) {
    // From (0,0,0) at speed 5 to a target at (10,0,0) walking (0,0,3): |d + v t| = s t gives
    // 100 + 9 t^2 = 25 t^2, t = 2.5, so the meeting point is (10, 0, 7.5).
    const WorldVec3 aim = ComputeInterceptPoint(At(10, 0, 0), {0, 0, 3}, At(0, 0, 0), 5.0f, 0.0f);
    ASSERT_EQ(aim.GetRegion(), &region_);
    EXPECT_NEAR(aim.GetRegionPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(aim.GetRegionPosition().z, 7.5f, 1e-4f);

    // The extra time moves the point further along the target's way.
    const WorldVec3 later = ComputeInterceptPoint(At(10, 0, 0), {0, 0, 3}, At(0, 0, 0), 5.0f, 0.5f);
    // The extra 0.5 is added to the meeting time: 3 * (2.5 + 0.5) = 9.
    EXPECT_NEAR(later.GetRegionPosition().z, 9.0f, 1e-4f);

    // Walking straight at the shooter at 2 from 12 away: 12 - 2 t = 4 t, t = 2, met at 8.
    const WorldVec3 head = ComputeInterceptPoint(At(12, 0, 0), {-2, 0, 0}, At(0, 0, 0), 4.0f, 0.0f);
    EXPECT_NEAR(head.GetRegionPosition().x, 8.0f, 1e-4f);
}

TEST_F(InterceptTest, NoSolutionCases) {
    struct Case {
        const char* what;
        WorldVec3 target;
        Vec3 velocity;
        WorldVec3 shooter;
        float speed;
    };
    // At equal speeds 5 + 5 t = 5 t has no solution, and against a target at 8 the gap only grows.
    // Without a region on either side there is no common space to solve in.
    const Case cases[] = {
        {"target without a region", WorldVec3(), {1, 0, 0}, At(0, 0, 0), 5.0f},
        {"shooter without a region", At(5, 0, 0), {1, 0, 0}, WorldVec3(), 5.0f},
        {"no projectile speed", At(5, 0, 0), {0, 0, 0}, At(0, 0, 0), 0.0f},
        {"running away as fast as the projectile", At(5, 0, 0), {5, 0, 0}, At(0, 0, 0), 5.0f},
        {"running away faster", At(5, 0, 0), {8, 0, 0}, At(0, 0, 0), 5.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeInterceptPoint(c.target, c.velocity, c.shooter, c.speed, 0.0f).GetRegion(), nullptr) << c.what;
    }
}

TEST(ProjectileAimTest, MissingCharactersGiveNoSolution) {
    // Neither id names an object here, and the answer is the same null region as for an unsolvable
    // aim.
    EXPECT_EQ(ComputeProjectileAimPoint({0x0123, 0x0456}, 1.0f).GetRegion(), nullptr);
}

TEST(StyledLinesTest, EachLineIsAppendedInTheStyle) {
    // The list starts with a line of its own, so appending can be told from replacing, and an
    // empty input must leave it at one.
    std::vector<DescriptionLine> out{{0, L" ", false}};
    AppendStyledLines({}, 13, out);
    EXPECT_EQ(out.size(), 1u);
    AppendStyledLines({L"+10 Strength", L"+5% Fire Resistance"}, 13, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1], (DescriptionLine{13, L"+10 Strength", false}));
    EXPECT_EQ(out[2], (DescriptionLine{13, L"+5% Fire Resistance", false}));
}

} // namespace
} // namespace GAME
