/*
 * Drives the day and night cycle with a hand-moved clock and checks the time of day, the light's
 * path and the colour keyframes. The clock tests fetch the shared cycle, advance the manual clock
 * and read the time again, so no real waiting is involved. The remaining tests set the hour
 * directly or call the static helpers, which work on plain hours from 0 up to 24.
 */
#include "Engine/Environment/DayNightCycle.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

class DayNightCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cycle is a shared instance that outlives a test, so it is destroyed before the
        // clocks are set up again; the next Get then starts from a fresh state.
        DayNightCycle::Destroy();
        InitializeClocks();
        ResumeGameTime();
        SetTimeScale(1.0f);
    }
    void TearDown() override {
        PauseGameTime();
        DayNightCycle::Destroy();
    }
    /// Moves the game clock on by the milliseconds.
    void Advance(int64_t ms) {
        // Moving the manual clock is not enough: the game clock takes over the new time in
        // UpdateClocks.
        clock_.Advance(ms);
        UpdateClocks();
    }
    Testing::ManualClock clock_;
};

TEST_F(DayNightCycleTest, RunsAtThirtyGameHoursPerRealHour) {
    DayNightCycle& cycle = DayNightCycle::Get();
    EXPECT_NEAR(cycle.GetTimeOfDay(), 9.0f, 1e-4f);
    // 120000 ms are 2 real minutes, and 2 x 30 = 60 game minutes, so 9:00 becomes 10:00.
    Advance(120000);
    EXPECT_NEAR(cycle.GetTimeOfDay(), 10.0f, 1e-4f);
}

TEST_F(DayNightCycleTest, SwitchingOnAgainResumesWhereItStopped) {
    DayNightCycle& cycle = DayNightCycle::Get();
    cycle.GetTimeOfDay();
    Advance(120000);
    cycle.Enable(false);
    const float stopped = cycle.GetTimeOfDay();
    cycle.SetTimeOfDay(3.0f);
    // A running cycle would move on by 10 hours here. After switching on again, neither that span
    // nor the 3.0 set meanwhile may appear.
    Advance(10 * 120000);
    EXPECT_EQ(cycle.GetTimeOfDay(), stopped) << "stopped: neither the clock nor SetTimeOfDay move it";
    cycle.Enable(true);
    EXPECT_EQ(cycle.GetTimeOfDay(), stopped);
    Advance(120000);
    EXPECT_NEAR(cycle.GetTimeOfDay(), stopped + 1.0f, 1e-4f);
}

TEST_F(DayNightCycleTest, WrapsIntoOneDay) {
    EXPECT_EQ(DayNightCycle::Wrap(-1.0f), 23.0f);
    EXPECT_EQ(DayNightCycle::Wrap(48.5f), 0.5f);
    // The range is half open: 24 becomes 0, so midnight has a single value.
    EXPECT_EQ(DayNightCycle::Wrap(24.0f), 0.0f);
    EXPECT_EQ(DayNightCycle::Wrap(7.25f), 7.25f);
}

TEST_F(DayNightCycleTest, LightRisesThroughTheZenithAtMidday) {
    DayNightCycle& cycle = DayNightCycle::Get();
    cycle.SetTimeOfDay(12.5f);
    const Vec3 up = cycle.GetLightDirection();
    EXPECT_NEAR(up.x, 0.0f, 1e-3f);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
    EXPECT_NEAR(up.z, 0.0f, 1e-3f);
    EXPECT_TRUE(cycle.IsDaytime());

    cycle.SetTimeOfDay(cycle.GetSunStart());
    EXPECT_NEAR(cycle.GetLightElevation(), 25.0f, 1e-3f);

    // 2:00:30 AM lies between the moon's end and the sun's start.
    cycle.SetTimeOfDay(2.0f + 0.5f / 60.0f);
    // With neither sun nor moon up, the direction falls back to straight up while the elevation is
    // 0. The two do not agree in this gap, so the elevation must not be derived from the
    // direction.
    EXPECT_EQ(cycle.GetLightDirection(), (Vec3{0, 1, 0}));
    EXPECT_EQ(cycle.GetLightElevation(), 0.0f);
    EXPECT_FALSE(cycle.IsDaytime());

    cycle.SetTimeOfDay(23.5f);
    EXPECT_GT(cycle.GetLightElevation(), 40.0f) << "the moon is up";
}

TEST_F(DayNightCycleTest, InterpolationMeetsEveryKeyframe) {
    const DayNightCycle& cycle = DayNightCycle::Get();
    for (const DayNightKeyframe& keyframe : cycle.GetKeyframes()) {
        const DayNightKeyframe at = cycle.InterpolateKeyframes(keyframe.time);
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(at.light[c], keyframe.light[c], 1e-5f) << keyframe.time;
            EXPECT_NEAR(at.skyAmbient[c], keyframe.skyAmbient[c], 1e-5f) << keyframe.time;
            EXPECT_NEAR(at.groundAmbient[c], keyframe.groundAmbient[c], 1e-5f) << keyframe.time;
        }
        // Alpha is 1 whatever the colours are.
        EXPECT_EQ(at.light[3], 1.0f);
    }
    // Between 9 AM and 5 PM both neighbours hold the same colours; the spline stays within [0, 1].
    const DayNightKeyframe noon = cycle.InterpolateKeyframes(13.0f);
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_GE(noon.light[c], 0.0f);
        EXPECT_LE(noon.light[c], 1.0f);
    }
    EXPECT_NEAR(cycle.InterpolateKeyframes(23.9f).light[0], cycle.InterpolateKeyframes(-0.1f + 24.0f).light[0], 1e-6f);
}

TEST_F(DayNightCycleTest, PeriodsWrapOverMidnight) {
    float fraction = 0.0f;
    EXPECT_TRUE(DayNightCycle::InPeriod(1.0f, 23.0f, 2.0f, fraction));
    // From 23 to 2 is 3 hours and 1:00 lies 2 hours in, hence 2/3. The start belongs to the period
    // and the end does not.
    EXPECT_NEAR(fraction, 2.0f / 3.0f, 1e-5f);
    EXPECT_FALSE(DayNightCycle::InPeriod(2.0f, 23.0f, 2.0f, fraction));
    EXPECT_TRUE(DayNightCycle::InPeriod(23.0f, 23.0f, 2.0f, fraction));
    EXPECT_EQ(fraction, 0.0f);
}

} // namespace
} // namespace GAME
