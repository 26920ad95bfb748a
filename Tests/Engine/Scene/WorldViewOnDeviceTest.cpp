// The world view over a region of its own: regions picked, the day's sun and ambient set up, the
// renderer filled through the region, and the frame drawn.
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Scene/ViewFocusWeights.h"
#include "Engine/Scene/WorldView.h"
#include "Tests/Engine/Scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

class WorldViewOnDevice : public SceneOnDevice {
protected:
    void TearDown() override {
        DayNightCycle::Destroy();
        SceneOnDevice::TearDown();
    }
};

TEST_F(WorldViewOnDevice, DrawsTheCameraRegionUnderTheSunOfTheDay) {
    DayNightCycle& cycle = DayNightCycle::Get();
    cycle.Enable(true);
    cycle.SetTimeOfDay(12.0f);
    AddBox(opaque_, {0, -0.5f, 0}, {10, 0.5f, 10}, {0.8f, 0.8f, 0.8f, 1.0f});
    AddBox(opaque_, {0, 1, 0}, {1, 1, 1}, {1.0f, 1.0f, 1.0f, 1.0f});
    const Camera camera = LookingAt({0, 8, -14}, {0, 0, 0});
    const IntRect viewport{0, 0, kSize, kSize};
    ViewFocusWeights fade;
    fade.Update(WorldVec3(region_.get(), {0, 0, 0}));
    fade.SetDistance(16.0f);
    WorldView view(canvas_, region_.get(), camera, viewport, true);
    view.SetRegionFade(&fade);
    view.Render();
    Screenshot("scene_world_view");
    // Each box goes into the view and, as the day's sun casts shadows, into its shadow map.
    EXPECT_EQ(entities_[0]->collected, 2);
    EXPECT_EQ(entities_[1]->collected, 2);
    // The ground under the camera is lit; the sky above the horizon stays clear.
    const Vec2 ground = camera.ProjectToScreen({0, 0, -6}, viewport);
    const auto lit = Pixel(static_cast<int>(ground.x), static_cast<int>(ground.y));
    EXPECT_GT(lit[0] + lit[1] + lit[2], 150);
    EXPECT_EQ(Pixel(64, 2), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(GLContext::GLError(), 0u);
}

} // namespace
} // namespace GAME::Testing
