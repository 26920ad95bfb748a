#include "Engine/Effects/WeaponTrail.h"
#include "EffectTestSupport.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class WeaponTrailTest : public ::testing::Test {
protected:
    void SetUp() override { trail_.Load(*Testing::ParseRecord("Red256,255,\nAlpha256,255,\n")); }
    /// A frame with the blade's edge at height y along x.
    void Swing(int ms, float x, float length = 1.0f) { trail_.Advance(ms, {x, 0, 0}, {x, length, 0}, placed_); }

    WeaponTrail trail_;
    const Coords placed_ = Coords::FromTranslation({20, 0, 20});
};

TEST_F(WeaponTrailTest, EdgesShrinkToThirtyPercentInAHundredMilliseconds) {
    trail_.Start();
    Swing(100, 0.0f);
    ASSERT_EQ(trail_.GetSamples().size(), 1u);
    const TrailSample& s = trail_.GetSamples()[0];
    EXPECT_NEAR((s.a - s.b).Length(), 0.3f, 1e-5f);
    EXPECT_NEAR(s.a.y, 0.35f, 1e-5f);
}

TEST_F(WeaponTrailTest, ASlowFrameShrinksAnEdgeToItsMiddleAndNoFurther) {
    trail_.Start();
    Swing(16, 0.0f);
    Swing(200, 0.5f); // 1 - 0.2 x 7 would be -0.4
    for (const TrailSample& s : trail_.GetSamples()) {
        EXPECT_FLOAT_EQ((s.a - s.b).Length(), 0.0f);
        EXPECT_LE(s.a.y, s.b.y);
    }
}

TEST_F(WeaponTrailTest, ALongPauseBreaksTheTrail) {
    trail_.Start();
    Swing(16, 0.0f);
    Swing(16, 0.5f);
    ASSERT_EQ(trail_.GetSamples().size(), 2u);
    // The distance runs from where the first sample's edge has shrunk to: (0, 0.056, 0).
    EXPECT_NEAR(trail_.GetSamples()[1].u, 0.50313f, 1e-4f);
    Swing(300, 1.0f);
    ASSERT_EQ(trail_.GetSamples().size(), 1u);
    EXPECT_FLOAT_EQ(trail_.GetSamples()[0].u, 0.0f);
}

TEST_F(WeaponTrailTest, SmoothingStepsFollowTheGapBetweenSamples) {
    trail_.Start();
    Swing(1, 0.0f);
    Swing(1, 0.35f);
    // 3 curve points between the two samples, each sample once, the second twice.
    EXPECT_EQ(trail_.GetRenderPoints().size(), 1u + 3u + 1u);
    Swing(1, 5.35f);
    EXPECT_EQ(trail_.GetRenderPoints().size(), 1u + 4u + 32u + 1u);
    Swing(1, 16.0f); // a jump of more than 10 units is not drawn
    EXPECT_EQ(trail_.GetRenderPoints().size(), 1u + 4u + 32u + 1u);
}

TEST_F(WeaponTrailTest, SamplesFadeOverTheFadeTimeAndAStoppedTrailAddsClearOnes) {
    trail_.Start();
    Swing(100, 0.0f, 10.0f);
    EXPECT_FLOAT_EQ(trail_.GetSamples()[0].color[3], 0.8f);
    for (int i = 1; i <= 4; ++i) {
        Swing(100, 0.1f * static_cast<float>(i), 10.0f);
    }
    EXPECT_NEAR(trail_.GetSamples()[0].color[3], 0.0f, 1e-5f);
    trail_.Stop();
    Swing(100, 2.0f, 10.0f);
    EXPECT_FLOAT_EQ(trail_.GetSamples().back().color[3], 0.0f);
}

TEST_F(WeaponTrailTest, AnUnplacedTrailStandsStill) {
    trail_.Start();
    trail_.Advance(16, {0, 0, 0}, {0, 1, 0}, Coords::FromTranslation({0.05f, 0, 0}));
    EXPECT_TRUE(trail_.GetSamples().empty());
}

TEST_F(WeaponTrailTest, WithoutAParentTheFixedEdgeIsSampledOnlyAsItShrinks) {
    // The edge (0, 0, 0) to (0, 0, -1) never moves; a sample is added only when the last one's
    // edge has shrunk away from it.
    WeaponTrail still;
    still.Load(*Testing::ParseRecord("Alpha256,255,\nTrailShrinkSpeed,0,\n"));
    still.Start();
    still.SetCoords(WorldCoords(nullptr, placed_));
    for (int i = 0; i < 5; ++i) {
        still.Update(16);
    }
    EXPECT_EQ(still.GetSamples().size(), 1u);
    EXPECT_TRUE(still.GetRenderPoints().empty());
    EXPECT_EQ(still.GetSamples()[0].b, (Vec3{0, 0, -1}));
}

TEST_F(WeaponTrailTest, StretchedTextureEndsTransparentWhereItRunsOut) {
    WeaponTrail trail;
    trail.Load(*Testing::ParseRecord("Alpha256,255,\nTextureRepeat,0,\nDragUVs,0,\nFadeAlpha,0,\n"));
    trail.Start();
    for (int i = 0; i < 4; ++i) {
        trail.Advance(1, {0.4f * static_cast<float>(i), 0, 0}, {0.4f * static_cast<float>(i), 1, 0}, placed_);
    }
    std::vector<RibbonVertex> vertices(2 * WeaponTrail::kMaxDrawnPoints);
    const size_t m = trail.BuildVertices(Coords::Identity(), vertices.data());
    ASSERT_GT(m, 4u);
    EXPECT_EQ(vertices[2 * (m - 1)].bgra[3], 255); // the newest point starts the texture
    EXPECT_EQ(vertices[0].bgra[3], 0);             // more than a texture length away
    EXPECT_FLOAT_EQ(vertices[2 * (m - 1)].u, 0.0f);
    EXPECT_FLOAT_EQ(vertices[2 * (m - 1) + 1].v, 1.0f);
}

} // namespace
} // namespace GAME
