// Play tests that stand where the game rules will stand: the real program started on the built
// sample game and let past its front end, the day at three in the afternoon, and the world drawn
// over the whole screen through a camera the test holds and points. Main thread only.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/World/World.h"
#include "Main/App/Game.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/WorldViews.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace GAME::Testing {

class HeldCameraPlay : public ::testing::Test {
protected:
    /// The camera's heading and downward slope in degrees, and its distance from what it looks at.
    HeldCameraPlay(float yawDegrees, float pitchDegrees, float distance)
        : yaw_(Radians(yawDegrees)), pitch_(Radians(pitchDegrees)), distance_(distance) {}

    void SetUp() override {
        ASSERT_TRUE(play_.HasDatabase()) << "build the content target first";
        ASSERT_EQ(play_.Start(), 0);
        play_.LeaveFrontEnd();
        world_ = gEngine->GetWorld();
        ASSERT_NE(world_, nullptr);
        // Afternoon, so that the sun stands high enough to light the valley and low enough to cast
        // long shadows.
        DayNightCycle& cycle = DayNightCycle::Get();
        cycle.Enable(true);
        cycle.SetTimeOfDay(15.0f);
        camera_.SetYaw(yaw_);
        camera_.SetPitch(pitch_);
        camera_.SetDistance(distance_);
        gGame->SetViewCamera(&camera_);
        gEngine->AddDisplayWidget(&view_);
    }
    void TearDown() override {
        if (gEngine != nullptr) {
            gEngine->RemoveDisplayWidget(&view_);
        }
        if (gGame != nullptr) {
            gGame->SetViewCamera(nullptr);
        }
        EXPECT_EQ(play_.Stop(), 0);
        DayNightCycle::Destroy();
    }

    static float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

    LogCapture log_;
    PlayHarness play_{PlayHarness::Data::kBuilt};
    World* world_ = nullptr;
    HeldCamera camera_;
    WorldViewWidget view_{camera_};

private:
    float yaw_;
    float pitch_;
    float distance_;
};

} // namespace GAME::Testing
