// The world view knows where the camera looks: the region the hero stands in is fully in focus, and
// when the hero is put down in the next region the focus crosses over to it in about a third of a
// second, the old region fading out as the new one fades in.
#include "Tests/Play/Hud/HudPlay.h"

#include "Engine/Scene/ViewFocusWeights.h"
#include "Engine/World/Region.h"

namespace GAME::Testing {
namespace {

class ViewFocusPlay : public HudPlayBase {};

TEST_F(ViewFocusPlay, TheFocusFollowsTheHeroIntoTheNextRegion) {
    Steps(15);
    const ViewFocusWeights& focus = ui_->GetViewFocus();
    Region* home = Hero()->GetPosition().GetRegion();
    ASSERT_NE(home, nullptr);
    ASSERT_GE(world_->GetNumRegions(), 2);
    EXPECT_EQ(focus.GetWeightCount(), static_cast<size_t>(world_->GetNumRegions()));
    EXPECT_FLOAT_EQ(focus.GetRegionWeight(home), 1.0f);
    EXPECT_EQ(focus.GetFocusPoint().GetRegion(), home);
    const float eye = world_->GetDistance(gGameEngine->GetCamera()->GetWorldPosition().GetOrigin(),
                                          gGameEngine->GetCamera()->GetTarget());
    EXPECT_GT(focus.GetDistance(), 1.0f);
    EXPECT_NEAR(focus.GetDistance(), eye, 0.5f) << "from the eye to the point looked at";

    Region* next = nullptr;
    for (int i = 0; i < world_->GetNumRegions() && next == nullptr; ++i) {
        if (world_->GetRegion(i) != home) {
            next = world_->GetRegion(i);
        }
    }
    ASSERT_NE(next, nullptr);
    EXPECT_FLOAT_EQ(focus.GetRegionWeight(next), 0.0f);
    WorldVec3 there(next, Vec3(32.0f, 20.0f, 32.0f));
    there.SnapToGround();
    Hero()->Warp(WorldCoords(there));
    ASSERT_TRUE(Until([&] { return focus.GetFocusPoint().GetRegion() == next; }, 30)) << "the camera follows";
    Steps(4);
    const float rising = focus.GetRegionWeight(next);
    const float falling = focus.GetRegionWeight(home);
    EXPECT_GT(rising, 0.0f);
    EXPECT_LT(rising, 1.0f) << "the new region fades in";
    EXPECT_GT(falling, 0.0f);
    EXPECT_LT(falling, 1.0f) << "while the old one fades out";
    Steps(12);
    EXPECT_FLOAT_EQ(focus.GetRegionWeight(next), 1.0f);
    EXPECT_FLOAT_EQ(focus.GetRegionWeight(home), 0.0f);
}

} // namespace
} // namespace GAME::Testing
