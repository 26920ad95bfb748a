/*
 * Checks the geometry and timing of line effects, from the choice of visible points up to the
 * beams built on them. Fractions of a strand become an index range, points near its ends are
 * faded, and the rest is turned into a camera-facing ribbon of two vertices per point. The beams
 * fill their own strands in Update from end points or a coordinate frame, so these must be set
 * first. Strand points are kept relative to the beam's start.
 */
#include "Engine/Effects/LineEffect.h"
#include "EffectTestSupport.h"
#include "Engine/Effects/Beams.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace GAME {
namespace {

// Of takes the end fraction before the start fraction, multiplies each by the point count and
// drops the remainder; `last` is exclusive. For 10 points, a start of 0.95 gives 9.5 and so index
// 9, leaving one point. Fractions outside 0 to 1 are clamped, and NaN must give an empty range, as
// converting it to an integer is undefined.
TEST(StrandRangeTest, FractionsBecomeIndicesInsideTheStrand) {
    struct Case {
        size_t points;
        float end;
        float start;
        int32_t first;
        int32_t last;
    };
    const Case cases[] = {
        {10, 1.0f, 0.0f, 0, 10},
        {10, 0.5f, 0.0f, 0, 5},
        {10, 0.1f, 0.0f, 0, 1},
        {10, 3.0f, -1.0f, 0, 10},
        {10, 1.0f, 0.95f, 9, 10},
        {0, 1.0f, 0.0f, 0, 0},
        {10, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        const StrandRange range = StrandRange::Of(c.points, c.end, c.start);
        EXPECT_EQ(range.first, c.first) << c.points << " " << c.end << " " << c.start;
        EXPECT_EQ(range.last, c.last) << c.points << " " << c.end << " " << c.start;
    }
}

TEST(StrandRangeTest, EndsFadeOverTheFadeLength) {
    // The arguments are point, first, exclusive last and fade length. With a length of 1 the two
    // end points are fully faded and their neighbours are at full strength.
    EXPECT_FLOAT_EQ(StrandFade(0, 0, 10, 1), 0.0f);
    EXPECT_FLOAT_EQ(StrandFade(1, 0, 10, 1), 1.0f);
    EXPECT_FLOAT_EQ(StrandFade(8, 0, 10, 1), 1.0f);
    EXPECT_FLOAT_EQ(StrandFade(9, 0, 10, 1), 0.0f);
    // With a length of 3 the end points are not at 0: the fade climbs 1/3, 2/3, 1 over points 0 to
    // 2 and falls the same way over points 17 to 19.
    const float head[3] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    const float tail[3] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(StrandFade(k, 0, 20, 3), head[k], 1e-6f);
        EXPECT_NEAR(StrandFade(17 + k, 0, 20, 3), tail[k], 1e-6f);
    }
}

TEST(LineEffectTest, RibbonOfAStraightStrandCarriesDistanceFadeAndColour) {
    LineEffect line;
    std::vector<Vec3> strand;
    for (int k = 0; k <= 10; ++k) {
        strand.push_back({1.25f * static_cast<float>(k), 0.0f, 0.0f});
    }
    line.GetStrands().push_back(strand);
    line.SetVisibleRange(1.0f, 0.0f);
    line.SetColor({1.0f, 0.5f, 0.0f, 1.0f});
    line.SetWidth(2.0f);
    // A camera looking down -z from above the strand: its axes are the scene's.
    const Coords camera = Coords::Identity();
    // Point k owns vertices 2k and 2k + 1, one for each edge, so the buffer needs twice the point
    // limit.
    std::vector<RibbonVertex> out(2 * LineEffect::kMaxDrawnPoints);
    const int32_t written =
        line.BuildStrandVertices(0, {}, {-12.5f, 0.0f, 0.0f}, camera, out.data(), LineEffect::kMaxDrawnPoints);
    // The result counts points, not vertices: 11 points fill 22 entries.
    ASSERT_EQ(written, 11);
    EXPECT_FLOAT_EQ(out[20].v, 2.5f); // 12.5 over the default texture length of 5
    EXPECT_FLOAT_EQ(out[0].v, 1.25f / 5.0f);
    EXPECT_FLOAT_EQ(out[0].u, 0.0f);
    EXPECT_FLOAT_EQ(out[1].u, 1.0f);
    // Fade 0 at both ends: the two edges meet.
    EXPECT_EQ(out[0].position, out[1].position);
    EXPECT_EQ(out[0].bgra, (std::array<uint8_t, 4>{0, 0, 0, 0}));
    // Vertex 10 belongs to point 5, in the middle, where nothing is faded. The bytes are in blue,
    // green, red, alpha order, and 0.5 * 255 = 127.5 is cut to 127.
    EXPECT_EQ(out[10].bgra, (std::array<uint8_t, 4>{0, 127, 255, 255}));
    EXPECT_FLOAT_EQ((out[11].position - out[10].position).Length(), 2.0f);
}

TEST(LineEffectTest, TooFewVisiblePointsDrawNothingAndTheRangeIsClamped) {
    LineEffect line;
    line.GetStrands().push_back(std::vector<Vec3>(10));
    std::vector<RibbonVertex> out(2 * LineEffect::kMaxDrawnPoints);
    // A tenth of 10 points is a single point, which cannot form a ribbon, so nothing is written.
    line.SetVisibleRange(0.1f, 0.0f);
    EXPECT_EQ(line.BuildStrandVertices(0, {}, {1, 0, 0}, Coords::Identity(), out.data(), 501), 0);
    line.SetVisibleRange(0.5f, 0.0f);
    EXPECT_EQ(line.BuildStrandVertices(0, {}, {1, 0, 0}, Coords::Identity(), out.data(), 501), 5);
    line.SetVisibleRange(40.0f, -3.0f);
    EXPECT_EQ(line.BuildStrandVertices(0, {}, {1, 0, 0}, Coords::Identity(), out.data(), 501), 10);
}

TEST(LineEffectTest, StopWhenCompleteStopsTheClockForGood) {
    LineEffect line;
    line.SetStopWhenComplete();
    line.Update(100);
    EXPECT_EQ(line.GetElapsed(), 100);
    line.SetVisibleRange(1.0f, 0.0f);
    line.Update(100);
    EXPECT_TRUE(line.IsStopped());
    EXPECT_TRUE(line.IsComplete());
    // The update that completes it still counts its time; none after does.
    line.Update(100);
    // Narrowing the range again would make the line incomplete, but the stop holds. Of the four
    // updates, the first two count: 100 + 100 = 200.
    line.SetVisibleRange(0.5f, 0.0f);
    line.Update(100);
    EXPECT_EQ(line.GetElapsed(), 200);
    EXPECT_TRUE(line.IsStopped());
}

class BeamTest : public ::testing::Test {
protected:
    Testing::ProcessEngine processEngine_;
    // Declared after the engine, so it is built after it and destroyed before it.
    Region region_{AABB{{0, 0, 0}, {500, 50, 500}}};
};

TEST_F(BeamTest, AChaosBeamHasFivePointsAUnitAndStartsAtItsStart) {
    SeedPresentationRand(9); // the strand seeds come from the presentation stream
    ChaosBeam beam;
    beam.SetEndpoints(WorldVec3(&region_, {1, 0, 1}), WorldVec3(&region_, {3, 0, 1}));
    beam.Update(16);
    EXPECT_EQ(beam.GetBeamTime(), 16);
    const auto& strands = beam.GetStrands();
    ASSERT_EQ(strands.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        // The beam is 2 units long, and 2 * 5 = 10 points. Three of the four strands are filled
        // and the fourth stays empty. Their first point is the origin although the beam starts at
        // (1, 0, 1), as points are relative to the start.
        ASSERT_EQ(strands[static_cast<size_t>(i)].size(), 10u);
        EXPECT_EQ(strands[static_cast<size_t>(i)][0], (Vec3{0.0f, 0.0f, 0.0f}));
    }
    EXPECT_TRUE(strands[3].empty());
    EXPECT_NE(strands[0][5], strands[1][5]); // seeds differ
    for (int32_t seed : beam.GetSeeds()) {
        EXPECT_GE(seed, 500);
        EXPECT_LE(seed, 1500);
    }
}

TEST_F(BeamTest, ShortAndVeryLongBeams) {
    ChaosBeam beam;
    // A length of 0.1 gives 0.1 * 5 = 0.5, which comes to no points at all.
    beam.SetEndpoints(WorldVec3(&region_, {1, 0, 1}), WorldVec3(&region_, {1.1f, 0, 1}));
    beam.Update(16);
    for (const auto& strand : beam.GetStrands()) {
        EXPECT_TRUE(strand.empty());
    }
    beam.SetEndpoints(WorldVec3(&region_, {0, 0, 0}), WorldVec3(&region_, {150, 0, 0}));
    beam.Update(16);
    // 150 units would need 750 points; the strand is capped at 500.
    EXPECT_EQ(beam.GetStrands()[0].size(), 500u);
}

TEST_F(BeamTest, ARecordWithoutStretchKeepsTheBeamsTextureLength) {
    ChaosBeam beam;
    auto record = Testing::ParseRecord("Texture,fx/beam.tex,\n");
    beam.Load(*record);
    EXPECT_FLOAT_EQ(beam.GetTextureLength(), 6.0f);
    EXPECT_EQ(beam.GetTextureName(), "fx/beam.tex");
    auto stretched = Testing::ParseRecord("TextureStretch,3.5,\n");
    // Loading again on the same beam shows that a stretch given in the record replaces the 6 it
    // had kept.
    beam.Load(*stretched);
    EXPECT_FLOAT_EQ(beam.GetTextureLength(), 3.5f);
}

TEST_F(BeamTest, AFlyingBoltDrawsTenPointsAlongItsForwardAxis) {
    FlyingBolt bolt;
    auto record = Testing::ParseRecord("Texture,other.tex,\n");
    bolt.Load(*record);
    EXPECT_TRUE(bolt.IsStraightRibbon());
    // The texture named in the record is ignored in favour of the bolt's own.
    EXPECT_EQ(bolt.GetTextureName(), FlyingBolt::kBoltTexture);
    // A quarter turn about y keeps the forward axis away from the world's z, so a strand laid
    // along a fixed axis would fail.
    Coords frame = Coords::FromAxisAngle({0, 1, 0}, 1.5707964f);
    frame.t = {10, 0, 10};
    bolt.SetCoords(WorldCoords(&region_, frame));
    for (int dt : {16, 250}) {
        bolt.Update(dt);
        const auto& strand = bolt.GetStrands()[0];
        ASSERT_EQ(strand.size(), 10u);
        // The tenth point lies 9 * 0.14 = 1.26 along the forward axis, without the frame's
        // translation. Both time steps must give the same strand, so its shape does not depend on
        // elapsed time.
        EXPECT_NEAR((strand[9] - frame.row2 * 1.26f).Length(), 0.0f, 1e-5f);
    }
    EXPECT_FLOAT_EQ(bolt.GetTextureLength(), 1.4f);
}

} // namespace
} // namespace GAME
