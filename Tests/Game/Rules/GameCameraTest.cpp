/*
 * Tests the camera's motion and view helpers with a manual clock instead of real frames. Zooming
 * sets targets between 0 and 1 on the distance and pitch axes, timed steps move the values towards
 * them, and the limits turn those values into a distance and an angle. Shakes, the occluder
 * frustum and the search for wall spans in a grid are checked on the same fixture, which needs a
 * global engine and running game time.
 */
#include "Engine/Scene/GameCamera.h"
#include "Engine/Core/Engine.h"
#include "Engine/Level/GridRegion.h"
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
        // The order matters: CallUpdate takes no time, so the clocks must have picked up the
        // advance before the camera runs.
        clock_.Advance(ms);
        UpdateClocks();
        camera.CallUpdate();
    }
    void SetUp() override {
        gEngine = &engine_;
        InitializeClocks();
        // The bare engine was never started: nothing resynchronises the frame timer on resuming.
        SetFrameTimerResync(nullptr);
        ResumeGameTime();
        camera_.SetLimits(10.0f, 90.0f, 20.0f, 80.0f);
        // The timer is reset last, so that the first step measures its own time and not that of
        // the set-up.
        camera_.GetTimer().Reset();
    }

    void TearDown() override {
        // Game time and the engine pointer are global; both are put back so that nothing refers to
        // this fixture's engine after it is destroyed.
        PauseGameTime();
        gEngine = nullptr;
    }

    /// The engine without an input device that a camera asks for the reset keys.
    Engine engine_;
    Testing::ManualClock clock_;
    GameCamera camera_;
    Region region_{AABB{{-500, -500, -500}, {500, 500, 500}}};
};

// A zoom moves both targets by a tenth of its amount, so 0.7 adds 0.07. Forty such zooms would add
// 2.8, far more than the whole range, which brings the clamping at 1 and then at 0 into play.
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
    // A 400 ms frame closes half the gap: 0.375 becomes 0.1875, and the distance is 10 + 0.1875 *
    // 80 = 25.
    EXPECT_NEAR(camera_.GetDistanceAxis().value, 0.1875f, 1e-5f);
    EXPECT_NEAR(camera_.GetDistance(), 25.0f, 1e-3f);
    // Eight more halvings make nine in all, leaving 0.375 / 512, about 0.0007. The value must
    // still be above 0 here, or the snap came too early.
    for (int i = 0; i < 8; ++i) {
        Step(camera_, 400);
    }
    // 0.375 / 512 is left, below the epsilon: the next step lands on the target.
    EXPECT_GT(camera_.GetDistanceAxis().value, 0.0f);
    Step(camera_, 400);
    EXPECT_FLOAT_EQ(camera_.GetDistanceAxis().value, 0.0f);
    EXPECT_FLOAT_EQ(camera_.GetDistance(), 10.0f);
}

// The range has no width, so dividing by it to place a value would give no usable number. The axis
// must still report 30 and 45, whatever the zoom asks for.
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
    // The offset is only worth checking while the shake runs, hence the ASSERT.
    ASSERT_TRUE(camera_.IsShaking());
    const Vec3 offset = camera_.GetShakeOffset();
    for (float component : {offset.x, offset.y, offset.z}) {
        EXPECT_GE(component, -0.45f);
        EXPECT_LE(component, 1.0f);
    }
    const WorldVec3 shaken = camera_.GetTarget();
    // GetTarget already contains the shake, so it differs from the position that was set by
    // exactly this offset until the shake ends.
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
    // The reference is a frustum through the middle tenth of the screen, reaching twice the camera
    // distance. The occluder frustum has one plane more than that; a second extra one would mean a
    // height plane without an entity.
    const size_t viewPlanes =
        camera_.GetWorldFrustumForRect({0.45f, 0.45f}, {0.55f, 0.55f}, screen, 2.0f * camera_.GetDistance())
            .GetPlanes()
            .GetPlanes()
            .size();
    EXPECT_EQ(camera_.GetOccluderFrustum().GetPlanes().GetPlanes().size(), viewPlanes + 1);
    EXPECT_FLOAT_EQ(camera_.GetOccluderHeight(), 0.0f);
    EXPECT_EQ(camera_.GetOccluderFrustum().GetRegion(), &region_);
    // Not in a grid-built level, nothing is cut away.
    for (int i = 0; i < GameCamera::kCutAwayVolumes; ++i) {
        EXPECT_EQ(camera_.GetCutAwayVolumes()[i].GetPlaneCount(), 0);
    }
}

TEST_F(GameCameraTest, AGridWallSpanWidensToTheGapsOnEitherSide) {
    // Three cells by three: a wall along the whole west side with a gap at lattice point 3, and
    // one along x on the line z = 1 (lattice row 2) from x = 1 to x = 3.
    GridRegion grid(&region_);
    // Two lattice points per cell and one to close the row give indices 0 to 6 on each long side.
    grid.SetSize(3, 1, 3);
    for (int k = 0; k <= 6; ++k) {
        grid.SetLatticeValue(0, 0, k, k == 3 ? 0 : 1);
    }
    for (int i = 2; i <= 6; ++i) {
        grid.SetLatticeValue(i, 0, 2, 1);
    }
    struct Case {
        bool alongZ;
        int line;
        int start;
        int end;
        bool widened;
        int wantStart;
        int wantEnd;
    };
    // The span 4..5 on the west wall grows down to the gap at 3 and up to the edge at 6. On row 2
    // both spans grow to the empty point 1 and the edge 6. A line or an end outside 0 to 6, such
    // as 7 or -1, is refused and leaves the span as it was.
    for (const Case& c :
         {Case{true, 0, 4, 5, true, 3, 6}, Case{true, 0, 1, 2, true, 0, 3}, Case{false, 2, 3, 4, true, 1, 6},
          Case{false, 2, 2, 2, true, 1, 6}, Case{true, 7, 1, 2, false, 1, 2}, Case{true, 0, -1, 2, false, -1, 2},
          Case{false, 2, 3, 7, false, 3, 7}}) {
        // The search writes its result into these arguments, so each case works on copies.
        int start = c.start;
        int end = c.end;
        const bool widened = c.alongZ ? GameCamera::FindGridWallSpanZ(grid, c.line, 0, start, end)
                                      : GameCamera::FindGridWallSpanX(grid, c.line, 0, start, end);
        SCOPED_TRACE(testing::Message() << c.alongZ << " " << c.line << " " << c.start << ".." << c.end);
        EXPECT_EQ(widened, c.widened);
        EXPECT_EQ(start, c.wantStart);
        EXPECT_EQ(end, c.wantEnd);
    }
}

} // namespace
} // namespace GAME
