// What the scene needs a world of regions for: the view focus weights, with the game clock
// advanced by hand (the focus region fades in over 350 ms, the others fade out, paused gameplay
// holds them), and the world view's choice of the portal to clip at.
#include "Engine/Scene/ViewFocusWeights.h"
#include "Engine/Scene/WorldView.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <memory>

namespace GAME::Testing {
namespace {

class SceneInWorld : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        InitializeClocks();
        ResumeGameTime();
        SetTimeScale(1.0f);
        MapBuilder map;
        map.regions.push_back({{50, 0, 50}, {50, 20, 50}, {0, 0, 0}, Guid(5, 0, 0, 1), "", "a.lvl"});
        map.regions.push_back({{50, 0, 50}, {50, 20, 50}, {100, 0, 0}, Guid(5, 0, 0, 2), "", "b.lvl"});
        Put("w.map", map.Build());
        world_ = std::make_unique<World>();
        ASSERT_TRUE(world_->LoadMap("w.map", false));
    }
    void TearDown() override {
        if (IsGameplayTimePaused()) {
            ResumeGameplayTime();
        }
        PauseGameTime();
        world_.reset(); // before the engine it stands on
        WorldFixture::TearDown();
    }
    /// Moves the clocks on, then updates the weights with a focus point in the region.
    void Step(ViewFocusWeights& weights, int64_t ms, Region* region) {
        clock_.Advance(ms);
        UpdateClocks();
        weights.Update(WorldVec3(region, {10, 0, 10}));
    }

    ManualClock clock_;
    std::unique_ptr<World> world_;
};

TEST_F(SceneInWorld, TheFocusRegionFadesInAndTheOthersOut) {
    Region* a = world_->GetRegion(0);
    Region* b = world_->GetRegion(1);
    ViewFocusWeights weights;
    Step(weights, 0, a);
    ASSERT_EQ(weights.GetWeightCount(), 2u);
    EXPECT_FLOAT_EQ(weights.GetRegionWeight(a), 0.0f);
    Step(weights, 175, a);
    EXPECT_FLOAT_EQ(weights.GetRegionWeight(a), 0.5f);
    Step(weights, 350, a);
    EXPECT_FLOAT_EQ(weights.GetRegionWeight(a), 1.0f);
    // The focus crosses into b: b rises and a falls at the same pace.
    Step(weights, 70, b);
    EXPECT_FLOAT_EQ(weights.GetRegionWeight(a), 0.8f);
    EXPECT_FLOAT_EQ(weights.GetRegionWeight(b), 0.2f);
    // Paused gameplay holds the weights, and the pause is not made up afterwards.
    PauseGameplayTime();
    Step(weights, 200, b);
    EXPECT_FLOAT_EQ(weights.GetRegionWeight(b), 0.2f);
    ResumeGameplayTime();
    Step(weights, 35, b);
    EXPECT_FLOAT_EQ(weights.GetRegionWeight(a), 0.7f);
    EXPECT_FLOAT_EQ(weights.GetRegionWeight(b), 0.3f);
    // A focus point without a region changes nothing.
    clock_.Advance(100);
    UpdateClocks();
    weights.Update(WorldVec3());
    EXPECT_EQ(weights.GetWeightCount(), 2u);
    EXPECT_FLOAT_EQ(weights.GetRegionWeight(b), 0.3f);
}

TEST_F(SceneInWorld, TheFirstPortalInViewOrNearThePlayerIsTheClipPortalEvenWithNoFade) {
    Region* a = world_->GetRegion(0);
    Region* b = world_->GetRegion(1);
    // Two doorways into b in the plane z = 0, facing +z: one before the camera, one far to its side.
    std::vector<Portal*> portals;
    for (float x : {0.0f, 30.0f}) {
        Portal* portal = a->AddPortal();
        portal->SetGeometry({{Vec3{-1, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 2, 0}}});
        portal->SetPlacement(Coords::FromTranslation({x, 0, 0}));
        portal->SetTargetRegionId(b->GetId());
        portals.push_back(portal);
    }
    ASSERT_NE(portals[0]->GetTargetRegion(), nullptr);
    ViewFocusWeights fade;
    fade.Update(WorldVec3(a, {30, 0, -2})); // the player stands at the far doorway
    Camera camera;
    camera.SetTransform(Coords::LookAt({0, 1, -10}, {0, 1, 0}, {0, 1, 0}));
    WorldView view(nullptr, a, camera, {0, 0, 128, 128}, true);
    view.SetRegionFade(&fade);
    // The doorway in view comes first although the player is too far from it to clip.
    WorldView::ClipPortal clip = view.FindClipPortal({a});
    EXPECT_EQ(clip.portal, portals[0]);
    EXPECT_FLOAT_EQ(clip.fade, 0.0f);
    // Looking away from both, the one at the player's side is found.
    camera.SetTransform(Coords::LookAt({0, 1, -10}, {0, 1, -20}, {0, 1, 0}));
    WorldView away(nullptr, a, camera, {0, 0, 128, 128}, true);
    away.SetRegionFade(&fade);
    clip = away.FindClipPortal({a});
    EXPECT_EQ(clip.portal, portals[1]);
    EXPECT_FLOAT_EQ(clip.fade, 1.0f);
}

} // namespace
} // namespace GAME::Testing
