// What the water's pieces are made of: depth codes, river strips and their fades, the inside
// and flow tests along a river, shore waves and their animation, rays and contacts against the
// water, and the editor's mirrors.
#include "Engine/Water/WaterLayer.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterPath.h"
#include "Engine/Water/WaterType.h"
#include "Engine/Water/WaterWaveSet.h"
#include "Tests/Engine/Water/WaterFixture.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

using Testing::Bytes;

// Single water pieces are built directly on the device, and whole levels are loaded from hand-made
// chunks, to compare vertices, phases, hits and contacts with values worked out by hand. Point and
// Straight supply curve points for the pieces; Lake supplies a level with both a layer and a river
// for the queries. Point sets the tangent before it calls UpdateNormal, because the normal is
// derived from it: a tangent along +x gives a normal along +z. Wave segments keep a pointer to
// their parameters, so the tests declare those first and can change them after Build.
CurvePoint Point(float x, float z, float tx, float tz, float halfWidth) {
    CurvePoint p;
    p.x = x;
    p.z = z;
    p.tangentX = tx;
    p.tangentZ = tz;
    p.halfWidth = halfWidth;
    p.UpdateNormal();
    return p;
}

/// A straight piece along x: the handles a third of the length make the curve run evenly.
std::pair<CurvePoint, CurvePoint> Straight(float length, float halfWidth = 2.0f) {
    return {Point(0.0f, 0.0f, length / 3.0f, 0.0f, halfWidth), Point(length, 0.0f, length / 3.0f, 0.0f, halfWidth)};
}

class WaterGeometryTest : public Testing::WaterOnDevice {
protected:
    RenderDevice* Device() const { return engine_->GetGraphicsEngine()->GetRenderDevice(); }

    /// A 27 × 27 level whose layer of type "Mere" (flowing at 2 along +z) lies at height 2 over
    /// all of its blocks, and a river of the same type at height 1 across x from (0, 22) to (27, 22).
    std::unique_ptr<WaterManager> Lake() {
        auto manager = std::make_unique<WaterManager>(nullptr);
        manager->Initialize(27, 27, nullptr, nullptr);
        Bytes b;
        Testing::WaterHeader(b, 1, 1, 1, 0);
        Testing::WaterTypeRecord(b, "Mere", 2.0f, 90.0f);
        // The extent of 27 × 18 covers the first two block rows, indices 0 to 5. That leaves z 18
        // to 27 free of the layer, and the river lies there between z 20 and 24.
        b.Str("Mere").F32(2.0f).F32(27.0f).F32(18.0f).U32(6);
        for (uint32_t index = 0; index < 6; ++index) {
            b.U32(index);
            for (int i = 0; i < 100; ++i) {
                b.U8(255);
            }
        }
        b.Str("Mere").F32(1.0f).U32(2);
        Testing::CurvePointRecord(b, 0.0f, 22.0f, 9.0f, 0.0f, 2.0f);
        Testing::CurvePointRecord(b, 27.0f, 22.0f, 9.0f, 0.0f, 2.0f);
        MemoryReader reader(b.data.data(), b.data.size());
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do
        // not compile in a function that returns one.
        EXPECT_TRUE(manager->Load(reader));
        return manager;
    }
};

TEST_F(WaterGeometryTest, DepthCodesCarryWholeUnitsAndTwoHundredFiftyFifths) {
    struct Case {
        float y;
        uint16_t code;
    };
    // The high byte holds whole units and the low byte the fraction in 255ths: 2.5 gives 2 and 0.5
    // × 255 = 127, so 0x027F. Below the floor the code is 0. Too deep a value stops at 255 whole
    // units with no fraction, as 300 does.
    for (const Case c : {Case{2.5f, 0x027F}, Case{-1.0f, 0}, Case{300.0f, 0xFF00}, Case{0.0f, 0}, Case{1.0f, 0x0100}}) {
        EXPECT_EQ(WaterElement::EncodeDepth({4.0f, c.y, 4.0f}, nullptr, nullptr), c.code) << c.y;
    }
}

TEST_F(WaterGeometryTest, RiverStripsGetARowStepPerTwoUnitsUpToWhatTheIndicesHold) {
    struct Case {
        float length;
        uint32_t rows;
    };
    // A piece shorter than two units still gets one step.
    for (const Case c : {Case{11.0f, 5}, Case{200.0f, 64}, Case{1.0f, 1}, Case{0.0f, 1}}) {
        WaterSegment segment(Device());
        const auto [a, b] = Straight(c.length);
        segment.Build(a, b, WaterSegment::kFirst | WaterSegment::kLast, nullptr, nullptr, 1.0f);
        // The length is halved and rounded down, then kept between 1 and 64: 11 units give 5
        // steps, 200 would give 100 but stop at 64, and 0 still gives 1.
        EXPECT_EQ(segment.GetRows(), c.rows) << c.length;
        // There is one more row of ten vertices than there are steps, so 5 steps need 60 vertices.
        EXPECT_EQ(segment.GetVertexCount(), 10 * (c.rows + 1)) << c.length;
        EXPECT_EQ(segment.GetIndexCount(), 20 * c.rows) << c.length;
        // The strip is a single run of indices, and n indices make n − 2 triangles: 5 steps have
        // 100 indices and 98 triangles.
        EXPECT_EQ(segment.GetTriangleCount(), 20 * c.rows - 2) << c.length;
    }
}

TEST_F(WaterGeometryTest, AStripFadesInAndOutAtTheEndsOfTheRiver) {
    const auto [a, b] = Straight(11.0f, 2.0f);
    struct Case {
        uint32_t flags;
        std::array<uint32_t, 6> alpha;
    };
    // Flag 1 fades the start and flag 2 the end, each over two row steps: 0, then half (0x7F),
    // then full. A piece with flags 0 stays opaque to both ends, so the inner pieces of a river
    // join without a gap.
    for (const Case c :
         {Case{3, {0x00, 0x7F, 0xFF, 0xFF, 0x7F, 0x00}}, Case{1, {0x00, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}},
          Case{2, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}}, Case{0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}}) {
        WaterSegment segment(Device());
        segment.Build(a, b, c.flags, nullptr, nullptr, 1.5f);
        const auto* v = static_cast<const WaterVertex*>(segment.GetVertexBuffer()->Lock());
        ASSERT_NE(v, nullptr);
        for (uint32_t row = 0; row < 6; ++row) {
            for (uint32_t column = 0; column < 10; ++column) {
                EXPECT_EQ(v[row * 10 + column].color >> 24, c.alpha[row]) << c.flags << " " << row;
                // 1.5 units of water over the floor.
                EXPECT_EQ(v[row * 10 + column].color & 0xFFFF, 0x017Fu);
            }
        }
        // The banks lie 2 units either side of the centre line; the positive bank is the side of
        // the points' normal, +z here.
        EXPECT_NEAR(v[0].z, 2.0f, 1e-5f);
        // Vertex 9 is the last of row 0, on the negative bank. Vertex 59 is the last of row 5 (5 ×
        // 10 + 9), at the far end of the piece.
        EXPECT_NEAR(v[9].z, -2.0f, 1e-4f);
        EXPECT_NEAR(v[59].x, 11.0f, 1e-4f);
        EXPECT_FLOAT_EQ(v[0].y, 1.5f);
        // The v coordinate ends on a whole number of repeats of the 1-unit texture.
        EXPECT_NEAR(v[59].v, 11.0f, 1e-3f);
        segment.GetVertexBuffer()->Unlock();
        EXPECT_NEAR(segment.GetBox().center.x, 5.5f, 1e-4f);
        EXPECT_NEAR(segment.GetBox().half.z, 2.0f, 1e-4f);
    }
}

TEST_F(WaterGeometryTest, PointsAreInsideTheRiverBetweenItsEndsAndWithinItsHalfWidth) {
    const CurvePoint a = Point(0.0f, 0.0f, 4.0f, 0.0f, 1.0f);
    const CurvePoint b = Point(10.0f, 10.0f, 0.0f, 4.0f, 3.0f);
    struct Case {
        float x, z;
        bool inside;
    };
    // The river bends from +x at the origin to +z at (10, 10) while its half width grows from 1 to
    // 3. Points just before the start (-0.1, 0) or just past the end (10, 10.1) are outside even
    // on the centre line. At the start 0.9 to the side is still inside and 1.1 is not.
    for (const Case c :
         {Case{0.0f, 0.0f, true}, Case{-0.1f, 0.0f, false}, Case{0.0f, 0.9f, true}, Case{0.0f, 1.1f, false},
          Case{10.0f, 10.1f, false}, Case{11.0f, 9.9f, true}, Case{5.0f, -3.0f, false}}) {
        float t = -1.0f;
        EXPECT_EQ(WaterSegment::Contains(c.x, c.z, a, b, t), c.inside) << c.x << " " << c.z;
    }
    const BezierPiece piece = BezierPiece::Between(a, b);
    for (const float wanted : {0.1f, 0.3f, 0.62f, 0.9f}) {
        const Vec2 on = piece.Evaluate(wanted);
        // A point taken from the curve must lead back to its own parameter, but the search is
        // allowed an error of 0.05, so callers should not expect an exact value.
        EXPECT_NEAR(WaterSegment::NearestParameter(on.x, on.y, piece, 0.0f, 1.0f), wanted, 0.05f);
    }
}

TEST_F(WaterGeometryTest, TheCurrentFollowsTheRiverAndTheLayersFlowItsTypesWay) {
    auto manager = std::make_unique<WaterManager>(nullptr);
    manager->Initialize(27, 27, nullptr, nullptr);
    Bytes b;
    Testing::WaterHeader(b, 1, 0, 1, 0);
    Testing::WaterTypeRecord(b, "Brook", 2.0f);
    b.Str("Brook").F32(1.0f).U32(2);
    Testing::CurvePointRecord(b, 0.0f, 0.0f, 4.0f, 0.0f, 1.0f);
    Testing::CurvePointRecord(b, 10.0f, 10.0f, 0.0f, 4.0f, 3.0f);
    MemoryReader reader(b.data.data(), b.data.size());
    ASSERT_TRUE(manager->Load(reader));
    const WaterPath& path = *manager->GetPath(0);
    // A step of 0.05 from 0.97 would run past the end of the piece, so the flow takes the
    // direction of the last point's tangent, +z, at the type's speed of 2.
    const Vec3 end = path.GetFlow(0, 0.97f);
    EXPECT_NEAR(end.x, 0.0f, 1e-6f);
    EXPECT_NEAR(end.z, 2.0f, 1e-6f);
    const BezierPiece piece = BezierPiece::Between(path.GetPoints()[0], path.GetPoints()[1]);
    // Elsewhere the current points along the chord from t to t + 0.05. The chord is brought to
    // length 1 and multiplied by the flow speed.
    const Vec2 d = piece.Evaluate(0.55f) - piece.Evaluate(0.5f);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const Vec3 middle = path.GetFlow(0, 0.5f);
    EXPECT_NEAR(middle.x, 2.0f * d.x / length, 1e-5f);
    EXPECT_NEAR(middle.z, 2.0f * d.y / length, 1e-5f);
    EXPECT_EQ(path.GetFlow(1, 0.5f).x, 0.0f); // no such segment

    // A type flowing at 90 degrees runs along +z.
    auto lake = Lake();
    const Vec3 flow = lake->GetLayer(0)->GetFlow();
    EXPECT_NEAR(flow.x, 0.0f, 1e-6f);
    EXPECT_NEAR(flow.z, 2.0f, 1e-6f);
}

TEST_F(WaterGeometryTest, RaysHitTheWaterUnlessTheyRunAlongItOrAskForNothing) {
    auto manager = Lake();
    const Ray down{{4.5f, 10.0f, 4.5f}, {0.0f, -1.0f, 0.0f}};
    RayHit hit;
    ASSERT_TRUE(manager->RayCast(down, hit, 1));
    // From height 10 down to the layer at height 2.
    EXPECT_FLOAT_EQ(hit.distance, 8.0f);
    EXPECT_FLOAT_EQ(hit.point.y, 2.0f);
    EXPECT_EQ(hit.detail, 7u);
    // Neither 0 nor 7 finds water although 1 does. As 7 contains bit 1, the argument cannot be
    // treated as a plain set of bits of which one match is enough.
    for (const uint32_t mask : {0u, 7u}) {
        EXPECT_FALSE(manager->RayCast(down, hit, mask)) << mask;
    }
    // This ray lies in the surface itself and so has no single crossing point to report.
    EXPECT_FALSE(manager->RayCast({{4.5f, 2.0f, 4.5f}, {1.0f, 0.0f, 0.0f}}, hit, 1));
    // Beyond the layer's blocks the river is met, at its own height.
    ASSERT_TRUE(manager->RayCast({{5.0f, 10.0f, 22.5f}, {0.0f, -1.0f, 0.0f}}, hit, 1));
    EXPECT_FLOAT_EQ(hit.point.y, 1.0f);
    // At z 25.5 the ray has passed the layer, which ends at 18, and the river, whose bank is at
    // 24.
    EXPECT_FALSE(manager->RayCast({{5.0f, 10.0f, 25.5f}, {0.0f, -1.0f, 0.0f}}, hit, 1));
}

TEST_F(WaterGeometryTest, ABoxCutByTheSurfaceTouchesTheWaterOnce) {
    auto manager = Lake();
    std::array<Contact, 4> contacts{};
    struct Case {
        float bottom;
        int count;
    };
    // The box is 2 units high. With its bottom at 2.5 it hangs above the surface, at 1.25 it is
    // cut by it, and at -1 its top is at 1, wholly under water, which gives no contact either.
    for (const Case c : {Case{2.5f, 0}, Case{1.25f, 1}, Case{-1.0f, 0}}) {
        const OrientedBox box(AABB{{4.5f, c.bottom + 1.0f, 4.5f}, {0.5f, 1.0f, 0.5f}});
        ASSERT_EQ(manager->CollideBox(box, contacts.data(), 4, 1), c.count) << c.bottom;
        if (c.count == 1) {
            // Depth is measured from the surface down to the bottom of the box: 2 − 1.25 = 0.75.
            EXPECT_FLOAT_EQ(contacts[0].depth, 2.0f - c.bottom);
            EXPECT_FLOAT_EQ(contacts[0].point.y, 2.0f);
            EXPECT_EQ(contacts[0].normal, Vec3(0.0f, 1.0f, 0.0f));
            EXPECT_EQ(contacts[0].kind, 7);
        }
    }
    const OrientedBox straddling(AABB{{4.5f, 2.0f, 4.5f}, {0.5f, 1.0f, 0.5f}});
    // This box is cut by the surface, but there is no room for a contact, so the count returned is
    // 0: it tells the contacts written, not those that exist.
    EXPECT_EQ(manager->CollideBox(straddling, contacts.data(), 0, 1), 0);
    EXPECT_EQ(manager->CollideBox(straddling, contacts.data(), 4, 7), 0);
    std::vector<CollisionProbe> probes{CollisionProbe(10.0f, straddling)};
    manager->CollideBoxes(probes, 1);
    EXPECT_EQ(probes[0].GetHits().count, 1u);

    Vec3 surface;
    Vec3 flow;
    ASSERT_TRUE(manager->FindSurfaceAbove({4.5f, -3.0f, 4.5f}, surface, flow));
    EXPECT_FLOAT_EQ(surface.y, 2.0f);
    EXPECT_NEAR(flow.z, 2.0f, 1e-6f);
    // The search goes upwards, so a point at height 3 does not find the surface below it at 2.
    EXPECT_FALSE(manager->FindSurfaceAbove({4.5f, 3.0f, 4.5f}, surface, flow));
}

TEST_F(WaterGeometryTest, ShoreWavesSizeThemselvesFromTheirPiece) {
    struct Case {
        float length;
        float halfWidth;
        uint32_t rows, quads, vertices;
    };
    // With the default parameters there are two rows and two quads per unit of length, up to 50
    // rows and 100 quads. A quad has 4 vertices, and each of the two rolling waves has 4 + 2 for
    // every row and one more: 4 units give 32 + 2 × 54 = 140. A half width of 1 is too narrow for
    // rolling waves, so its rows are 0 and just the 40 quads remain.
    for (const Case c : {Case{4.0f, 2.0f, 8, 8, 4 * 8 + 2 * (36 + 18)},
                         Case{300.0f, 2.0f, 50, 100, 400 + 2 * (204 + 102)}, Case{20.0f, 1.0f, 0, 40, 160}}) {
        WaveParameters parameters;
        WaterWaveSegment segment(Device(), &parameters);
        const auto [a, b] = Straight(c.length, c.halfWidth);
        segment.Build(a, b, 1.0f);
        EXPECT_EQ(segment.GetWaveRows(), c.rows) << c.length;
        EXPECT_EQ(segment.GetLappingCount(), c.quads) << c.length;
        EXPECT_EQ(segment.GetTotalVertices(), c.vertices) << c.length;
        EXPECT_EQ(segment.HasGeometry(0), c.rows != 0 ? 2 : 0);
        EXPECT_EQ(segment.HasGeometry(1), c.rows != 0 ? 2 : 0);
        EXPECT_EQ(segment.HasGeometry(2), 1);
        // The flags are changed after Build and take effect at once, since the segment reads them
        // through its pointer whenever it is asked.
        parameters.flags = WaveParameters::kLappingQuads;
        EXPECT_EQ(segment.HasGeometry(0) + segment.HasGeometry(1), 0);
        parameters.flags = WaveParameters::kRollingWaves;
        EXPECT_EQ(segment.HasGeometry(2), 0);
    }
}

TEST_F(WaterGeometryTest, WavesMoveOnlyWithTimeAndAtMostASecondAFrame) {
    WaveParameters parameters;
    parameters.speed = 2.0f;
    const auto [a, b] = Straight(12.0f, 3.0f);
    SeedPresentationRand(7);
    WaterWaveSegment first(Device(), &parameters);
    first.Build(a, b, 1.0f);
    // Build draws the starting phases from this generator. Seeding it again with the same number
    // gives both segments equal phases, without which they could not be compared.
    SeedPresentationRand(7);
    WaterWaveSegment second(Device(), &parameters);
    second.Build(a, b, 1.0f);
    const uint32_t l = first.GetLappingCount();
    for (uint32_t j = 0; j < l; ++j) {
        ASSERT_EQ(first.GetLappingPhase(j), second.GetLappingPhase(j));
        EXPECT_GE(first.GetLappingPhase(j), 0.0f);
        EXPECT_LT(first.GetLappingPhase(j), 2.0f);
    }
    // The two waves start half a cycle apart.
    EXPECT_FLOAT_EQ(std::abs(first.GetWavePhase(1) - first.GetWavePhase(0)), 1.0f);

    // The second segment is not animated here, so being equal to it shows that a step of no time
    // leaves the phase alone.
    first.Animate(0);
    EXPECT_EQ(first.GetWavePhase(0), second.GetWavePhase(0));
    // Even from phase 0 the seventh step passes 2 (six steps reach 1.998), so twelve frames take
    // each quad through at least one restart.
    for (int frame = 0; frame < 12; ++frame) {
        std::vector<float> lapping(l);
        for (uint32_t j = 0; j < l; ++j) {
            lapping[j] = first.GetLappingPhase(j);
        }
        std::array<float, 2> waves{first.GetWavePhase(0), first.GetWavePhase(1)};
        first.Animate(1000);
        // Five seconds must move the waves no further than the one second given to the first
        // segment, so a long frame does not make them jump.
        second.Animate(5000);
        for (uint32_t j = 0; j < l; ++j) {
            // Lapping quads advance by a third per second whatever the speed parameter says. Past
            // 2 they start again at exactly 0 and lose the surplus: 1.8 goes to 2.133 and then to
            // 0.
            const float next = lapping[j] + 0.333f;
            EXPECT_FLOAT_EQ(first.GetLappingPhase(j), next > 2.0f ? 0.0f : next) << frame << " " << j;
            EXPECT_EQ(first.GetLappingPhase(j), second.GetLappingPhase(j));
        }
        for (uint32_t k = 0; k < 2; ++k) {
            // Rolling waves run downwards, slowest near 0: with speed 2, phase 0.5 drops by 0.2 to
            // 0.3. Below -1 they move up by 2 and keep the surplus, so -0.9 goes to -1.18 and then
            // to 0.82.
            float next = waves[k] - 0.1f * 2.0f * (std::abs(waves[k]) + 0.5f);
            if (next < -1.0f) {
                next += 2.0f;
            }
            EXPECT_FLOAT_EQ(first.GetWavePhase(k), next) << frame << " " << k;
            EXPECT_EQ(first.GetWavePhase(k), second.GetWavePhase(k));
        }
    }
}

TEST_F(WaterGeometryTest, MirroringTwiceGivesBackTheWater) {
    auto manager = std::make_unique<WaterManager>(nullptr);
    manager->Initialize(20, 10, nullptr, nullptr);
    Bytes b;
    Testing::WaterHeader(b, 1, 1, 1, 0);
    Testing::WaterTypeRecord(b, "Pond");
    b.Str("Pond").F32(1.0f).F32(20.0f).F32(10.0f).U32(2);
    for (uint32_t index : {0u, 4u}) {
        b.U32(index);
        // The values rise with i and the dry vertices differ between the two blocks, so the mask
        // is not its own mirror image and a flip can be told from no change.
        for (int i = 0; i < 100; ++i) {
            b.U8(static_cast<uint8_t>((i * 7 + index) % 5 == 0 ? 0 : 10 + i));
        }
    }
    b.Str("Pond").F32(1.0f).U32(3);
    Testing::CurvePointRecord(b, 1.0f, 2.0f, 2.0f, 1.0f, 1.0f);
    Testing::CurvePointRecord(b, 6.0f, 4.0f, 1.0f, 2.0f, 1.5f);
    Testing::CurvePointRecord(b, 9.0f, 8.0f, 2.0f, -1.0f, 1.0f);
    MemoryReader reader(b.data.data(), b.data.size());
    ASSERT_TRUE(manager->Load(reader));
    WaterLayer& layer = *manager->GetLayer(0);
    uint32_t w = 0;
    uint32_t h = 0;
    const std::vector<uint8_t> before = layer.ExtractMask(w, h);
    ASSERT_EQ(w, 20u);
    ASSERT_EQ(h, 10u);
    layer.MirrorX(0.0f);
    const std::vector<uint8_t> mirrored = layer.ExtractMask(w, h);
    // Column c moves to column 19 − c within the same row of the 20 wide mask.
    EXPECT_EQ(mirrored[0 * 20 + 19], before[0 * 20 + 0]);
    // Without this check, a mirror that did nothing would pass the test of mirroring twice.
    EXPECT_NE(mirrored, before);
    layer.MirrorX(0.0f);
    EXPECT_EQ(layer.ExtractMask(w, h), before);
    layer.MirrorZ(0.0f);
    layer.MirrorZ(0.0f);
    EXPECT_EQ(layer.ExtractMask(w, h), before);

    WaterPath& path = *manager->GetPath(0);
    // A copy, because mirroring changes the points of the path in place.
    const std::vector<CurvePoint> points = path.GetPoints();
    path.MirrorX(5.0f);
    // Mirroring at 5 turns x into 10 − x, so 1 becomes 9. The points keep their order; reversed,
    // the first would be the old last one, with 10 − 9 = 1.
    EXPECT_FLOAT_EQ(path.GetPoints()[0].x, 9.0f);
    path.MirrorX(5.0f);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_FLOAT_EQ(path.GetPoints()[i].x, points[i].x);
        EXPECT_FLOAT_EQ(path.GetPoints()[i].tangentX, points[i].tangentX);
        EXPECT_NEAR(path.GetPoints()[i].normalX, points[i].normalX, 1e-6f);
    }
    // Three points still make two segments after the path has been mirrored.
    EXPECT_EQ(path.GetSegments().size(), 2u);
}

} // namespace
} // namespace GAME
