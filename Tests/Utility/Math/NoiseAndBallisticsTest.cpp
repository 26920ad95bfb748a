/*
 * Checks one-dimensional noise by its properties and launch speeds by flying the resulting
 * parabola. The noise tests need no table of expected values: they rely on zeros at whole numbers,
 * a period of 256, a bound and continuity. The ballistics tests take y as up and 9.8 as gravity.
 */
#include "Utility/Math/Ballistics.h"
#include "Utility/Math/Noise.h"
#include "Utility/Math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

TEST(NoiseTest, ZeroAtWholeNumbers) {
    // 1e12 is far outside the 32-bit integer range, so finding the cell must not depend on a plain
    // cast to int.
    for (float x : {0.0f, 1.0f, -3.0f, 1000.0f, 255.0f, -256.0f, 1e12f}) {
        EXPECT_EQ(Noise1(x), 0.0f) << x;
    }
}

TEST(NoiseTest, RepeatsEvery256) {
    // These are binary fractions, so adding 256 is exact and the results can be compared for
    // equality. -7.5 becomes 248.5, which checks that negative cells wrap too.
    for (float x : {0.25f, 0.5f, 3.125f, -7.5f, 100.75f}) {
        EXPECT_EQ(Noise1(x), Noise1(x + 256.0f)) << x;
    }
}

TEST(NoiseTest, StaysWithinHalfAndIsNotFlat) {
    float largest = 0.0f;
    for (int cell = 0; cell < 256; ++cell) {
        for (float fraction : {0.125f, 0.25f, 0.5f, 0.75f, 0.875f}) {
            const float value = Noise1(float(cell) + fraction);
            EXPECT_LE(std::fabs(value), 0.5f) << cell + fraction;
            largest = std::max(largest, std::fabs(value));
        }
    }
    // A function that returned zero everywhere would pass the other noise tests; this bound rules
    // it out.
    EXPECT_GT(largest, 0.2f);
}

TEST(NoiseTest, IsContinuousAcrossWholeNumbers) {
    for (float x : {1.0f, 17.0f, -40.0f}) {
        EXPECT_NEAR(Noise1(x - 1.0f / 1024), Noise1(x + 1.0f / 1024), 0.01f) << x;
    }
}

TEST(BallisticsTest, LevelTargetAtFortyFiveDegrees) {
    // On level ground v² = g · d / sin(2 · angle), here 9.8 · 10 / 1 = 98.
    EXPECT_NEAR(LaunchSpeedForAngle(Vec3(10.0f, 0.0f, 0.0f), 0.7853982f), std::sqrt(98.0f), 1e-4f);
    // The horizontal distance is again 10, from 6 and -8, so the heading must not matter.
    EXPECT_NEAR(LaunchSpeedForAngle(Vec3(6.0f, 0.0f, -8.0f), 0.7853982f), std::sqrt(98.0f), 1e-4f);
}

TEST(BallisticsTest, TheParabolaPassesThroughTheTarget) {
    struct Case {
        Vec3 toTarget;
        float angle;
    };
    for (const Case& c : {Case{Vec3(12.0f, 3.0f, 5.0f), 0.9f}, Case{Vec3(-4.0f, -6.0f, 2.0f), 0.3f},
                          Case{Vec3(30.0f, 0.5f, 0.0f), 0.2f}}) {
        const float speed = LaunchSpeedForAngle(c.toTarget, c.angle);
        // The flight time below divides by the speed, so an unusable value has to stop the test
        // here.
        ASSERT_TRUE(std::isfinite(speed) && speed > 0.0f);
        // Height of the flight when it has covered the horizontal distance.
        const double h = std::hypot(double(c.toTarget.x), double(c.toTarget.z));
        const double t = h / (speed * std::cos(double(c.angle)));
        const double y = speed * std::sin(double(c.angle)) * t - 0.5 * 9.8 * t * t;
        EXPECT_NEAR(y, c.toTarget.y, 1e-3) << c.angle;
    }
}

TEST(BallisticsTest, StraightUpAndOutOfReach) {
    // With almost no horizontal distance the formula breaks down, and a tiny positive speed is
    // returned instead. An offset of 0.00005 still counts as straight up or down.
    EXPECT_EQ(LaunchSpeedForAngle(Vec3(0.0f, 5.0f, 0.0f), 0.5f), 0.0001f);
    EXPECT_EQ(LaunchSpeedForAngle(Vec3(0.00005f, -5.0f, 0.0f), 0.5f), 0.0001f);
    // A 45 degree line has risen 10 at this distance and the target is at 20, so no speed reaches
    // it. Callers must check that the result is both finite and positive.
    const float unreachable = LaunchSpeedForAngle(Vec3(10.0f, 20.0f, 0.0f), 0.7853982f);
    EXPECT_FALSE(std::isfinite(unreachable) && unreachable > 0.0f);
}

} // namespace
} // namespace GAME
