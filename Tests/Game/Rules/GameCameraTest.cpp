#include "Engine/Scene/GameCamera.h"
#include "Engine/World/Region.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class GameCameraTest : public ::testing::Test {
protected:
    /// One motion step after `ms` of frame time.
    void Step(GameCamera& camera, int64_t ms) {
        clock_.Advance(ms);
        UpdateClocks();
        camera.CallUpdate();
    }
    void SetUp() override {
        InitializeClocks();
        // No engine here to resynchronise its frame timer on resuming.
        SetFrameTimerResync(nullptr);
        ResumeGameTime();
        camera_.SetLimits(10.0f, 90.0f, 20.0f, 80.0f);
        camera_.GetTimer().Reset();
    }

    void TearDown() override { PauseGameTime(); }

    Testing::ManualClock clock_;
    GameCamera camera_;
    Region region_{AABB{{-500, -500, -500}, {500, 500, 500}}};
};

TEST_F(GameCameraTest, ZoomingMovesTheTargetsWithinZeroToOneAndNeverTheHeading) {
    const float distanceTarget = camera_.GetDistanceAxis().target;
    const float pitchTarget = camera_.GetPitchAxis().target;
    camera_.Zoom(0.7f);
    EXPECT_NEAR(camera_.GetDistanceAxis().target, distanceTarget + 0.07f, 1e-6f);
    EXPECT_NEAR(camera_.GetPitchAxis().target, pitchTarget + 0.07f, 1e-6f);
    for (int i = 0; i < 40; ++i) {
        camera_.Zoom(0.7f);
    }
    EXPECT_FLOAT_EQ(camera_.GetDistanceAxis().target, 1.0f);
    for (int i = 0; i < 40; ++i) {
        camera_.Zoom(-0.7f);
    }
    EXPECT_FLOAT_EQ(camera_.GetPitchAxis().target, 0.0f);
    for (int i = 0; i < 20; ++i) {
        Step(camera_, 100);
    }
    EXPECT_NEAR(RadiansToDegrees(camera_.GetYaw()), 50.0f, 1e-4f);
}

TEST_F(GameCameraTest, ALongFrameCoversHalfTheGapAndASmallGapSnaps) {
    // The default distance 40 lies at 0.375 between 10 and 90.
    camera_.Zoom(-3.75f);
    ASSERT_FLOAT_EQ(camera_.GetDistanceAxis().target, 0.0f);
    Step(camera_, 400);
    EXPECT_NEAR(camera_.GetDistanceAxis().value, 0.1875f, 1e-5f);
    EXPECT_NEAR(camera_.GetDistance(), 25.0f, 1e-3f);
    for (int i = 0; i < 8; ++i) {
        Step(camera_, 400);
    }
    // 0.375 / 512 is left, below the epsilon: the next step lands on the target.
    EXPECT_GT(camera_.GetDistanceAxis().value, 0.0f);
    Step(camera_, 400);
    EXPECT_FLOAT_EQ(camera_.GetDistanceAxis().value, 0.0f);
    EXPECT_FLOAT_EQ(camera_.GetDistance(), 10.0f);
}

TEST_F(GameCameraTest, EqualLimitsHoldTheAxisAtTheLimit) {
    camera_.SetLimits(30.0f, 30.0f, 45.0f, 45.0f);
    camera_.Zoom(5.0f);
    Step(camera_, 400);
    EXPECT_FLOAT_EQ(camera_.GetDistance(), 30.0f);
    EXPECT_NEAR(RadiansToDegrees(camera_.GetPitch()), 45.0f, 1e-4f);
}

TEST_F(GameCameraTest, AShakeStaysWithinItsAmplitudeAndEnds) {
    camera_.SetTargetPosition(WorldVec3(&region_, {1.0f, 2.0f, 3.0f}));
    camera_.StartShake(2000, 2.0f);
    Step(camera_, 16);
    ASSERT_TRUE(camera_.IsShaking());
    const Vec3 offset = camera_.GetShakeOffset();
    for (float component : {offset.x, offset.y, offset.z}) {
        EXPECT_GE(component, -0.45f);
        EXPECT_LE(component, 1.0f);
    }
    const WorldVec3 shaken = camera_.GetTarget();
    EXPECT_NEAR(shaken.GetRegionPosition().x, 1.0f + offset.x, 1e-5f);
    Step(camera_, 2000);
    EXPECT_FALSE(camera_.IsShaking());
    EXPECT_FLOAT_EQ(camera_.GetTarget().GetRegionPosition().x, 1.0f);
}

TEST_F(GameCameraTest, WithoutAFollowedEntityTheOccludersHaveNoHeightPlane) {
    camera_.SetTargetPosition(WorldVec3(&region_, {0.0f, 0.0f, 0.0f}));
    camera_.UpdateView();
    const IntRect screen{0, 0, 1024, 768};
    camera_.UpdateOccluders(screen);
    const size_t viewPlanes =
        camera_.GetWorldFrustumForRect({0.45f, 0.45f}, {0.55f, 0.55f}, screen, 2.0f * camera_.GetDistance())
            .GetPlanes()
            .GetPlanes()
            .size();
    EXPECT_EQ(camera_.GetOccluderFrustum().GetPlanes().GetPlanes().size(), viewPlanes + 1);
    EXPECT_FLOAT_EQ(camera_.GetOccluderHeight(), 0.0f);
    EXPECT_EQ(camera_.GetOccluderFrustum().GetRegion(), &region_);
}

} // namespace
} // namespace GAME
