/*
 * Checks the intersection tests between boxes, spheres, rays, triangles, cones, circles and convex
 * volumes, and the contacts that overlapping boxes give. The cases are small enough to work out by
 * hand and often come in pairs just either side of a boundary, since whether touching counts
 * differs between the tests. Box and UnitCube build the shapes that many of them share. Ray tests
 * return the distance along the ray, 0 for a start inside and kNoHit for a miss. The last test
 * follows how a probe keeps its deepest contacts.
 */
#include "Utility/Math/Geometry.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Builds a box from its centre and half extents. The translation in rotation is overwritten, so
// only its turn counts.
OrientedBox Box(Vec3 center, Vec3 half, const Coords& rotation = Coords::Identity()) {
    Coords frame = rotation;
    frame.t = center;
    return OrientedBox(half, frame);
}

// The six planes of the cube from -1 to 1, facing inwards.
ConvexVolume UnitCube() {
    ConvexVolume v;
    v.SetPlaneCount(6);
    // A point is inside where normal · point + distance is not negative. This plane gives 0 at x =
    // -1 and so is the left wall; number 1 is the wall at x = 1. The mask test relies on these
    // numbers.
    v.SetPlane(0, Plane(1, 0, 0, 1));
    v.SetPlane(1, Plane(-1, 0, 0, 1));
    v.SetPlane(2, Plane(0, 1, 0, 1));
    v.SetPlane(3, Plane(0, -1, 0, 1));
    v.SetPlane(4, Plane(0, 0, 1, 1));
    v.SetPlane(5, Plane(0, 0, -1, 1));
    return v;
}

TEST(BoxTest, AxisAlignedTests) {
    // The box ends at x = 1, which leaves a gap of 1.5 to the sphere's centre.
    EXPECT_TRUE(AABB::IntersectsSphere({0, 0, 0}, {1, 1, 1}, Sphere{{2.5f, 0, 0}, 1.6f}));
    EXPECT_FALSE(AABB::IntersectsSphere({0, 0, 0}, {1, 1, 1}, Sphere{{2.5f, 0, 0}, 1.5f})); // touching is not enough
    // Height is ignored, hence the 100. Along x the second box starts at 1.5 - 0.5 = 1, so here
    // touching does count.
    EXPECT_TRUE(AABB::OverlapsXZ({0, 0, 0}, {1, 1, 1}, AABB{{1.5f, 100, 0}, {0.5f, 0.1f, 0.5f}}));
    EXPECT_FALSE(AABB::OverlapsXZ({0, 0, 0}, {1, 1, 1}, AABB{{0, 0, 2.1f}, {1, 1, 1}}));

    const OrientedBox turned = Box({1, 2, 3}, {1, 2, 3}, Coords::FromAxisAngle({0, 1, 0}, DegreesToRadians(90)));
    const AABB bounds = AABB::FromOrientedBox(turned);
    EXPECT_EQ(bounds.center, Vec3(1, 2, 3));
    // A quarter turn about y swaps the extents along x and z.
    ExpectNear(bounds.half, {3, 2, 1});
}

TEST(BoxTest, CornersInTheirOrder) {
    std::array<Vec3, 8> c;
    // The four lower corners go round first, then the upper ones in the same order, so corner i +
    // 4 stands above corner i.
    Box({0, 0, 0}, {1, 2, 3}).GetCorners(c);
    EXPECT_EQ(c[0], Vec3(-1, -2, -3));
    EXPECT_EQ(c[1], Vec3(1, -2, -3));
    EXPECT_EQ(c[2], Vec3(1, -2, 3));
    EXPECT_EQ(c[3], Vec3(-1, -2, 3));
    EXPECT_EQ(c[4], Vec3(-1, 2, -3));
    EXPECT_EQ(c[6], Vec3(1, 2, 3));
}

TEST(BoxTest, Transform) {
    OrientedBox box = Box({1, 0, 0}, {1, 1, 1});
    Coords frame = Coords::FromAxisAngle({0, 1, 0}, DegreesToRadians(90));
    frame.t = {0, 5, 0};
    box.Transform(frame);
    // The centre is turned first, from (1, 0, 0) to (0, 0, -1), and then moved up by 5. The axes
    // turn but do not move, and the half extents stay.
    ExpectNear(box.center, {0, 5, -1});
    ExpectNear(box.axis[0], {0, 0, -1});
    EXPECT_EQ(box.half, Vec3(1, 1, 1));
}

TEST(RayTest, OrientedBoxSlabs) {
    const OrientedBox box = Box({5, 0, 0}, {1, 1, 1});
    EXPECT_FLOAT_EQ(box.IntersectRay({{0, 0, 0}, {1, 0, 0}}), 4.0f);
    // The box lies behind the start, and hits at negative distances do not count.
    EXPECT_EQ(box.IntersectRay({{0, 0, 0}, {-1, 0, 0}}), kNoHit);
    EXPECT_EQ(box.IntersectRay({{5, 0, 0}, {0, 1, 0}}), 0.0f);   // inside
    EXPECT_EQ(box.IntersectRay({{0, 3, 0}, {1, 0, 0}}), kNoHit); // parallel, outside the slab
    // A turned box: the ray meets the corner-facing side at 5 - √2.
    const OrientedBox diamond = Box({5, 0, 0}, {1, 1, 1}, Coords::FromAxisAngle({0, 1, 0}, DegreesToRadians(45)));
    EXPECT_NEAR(diamond.IntersectRay({{0, 0, 0}, {1, 0, 0}}), 5.0f - std::sqrt(2.0f), 1e-4f);
}

TEST(RayTest, SphereAndPlaneAndTriangle) {
    const Sphere sphere{{0, 0, 0}, 1};
    EXPECT_FLOAT_EQ(sphere.IntersectRay({{-5, 0, 0}, {1, 0, 0}}), 4.0f);
    EXPECT_EQ(sphere.IntersectRay({{5, 0, 0}, {1, 0, 0}}), kNoHit);
    // The start is inside the sphere; the distance is 0, not the way to the far side.
    EXPECT_EQ(sphere.IntersectRay({{0.5f, 0, 0}, {1, 0, 0}}), 0.0f);
    EXPECT_EQ(sphere.IntersectRay({{-5, 2, 0}, {1, 0, 0}}), kNoHit);

    Vec3 point;
    const Plane ground(0, 1, 0, 0);
    // The start lies on the plane, so it counts as a hit at 0 although the ray leads away.
    EXPECT_EQ(IntersectRayPlane({3, 0, 4}, {0, 1, 0}, ground, point), 0.0f);
    EXPECT_EQ(point, Vec3(3, 0, 4));
    EXPECT_FLOAT_EQ(IntersectRayPlane({1, 5, 1}, {0, -1, 0}, ground, point), 5.0f);
    EXPECT_EQ(point, Vec3(1, 0, 1));
    EXPECT_EQ(IntersectRayPlane({1, 5, 1}, {0, 1, 0}, ground, point), kNoHit);
    // A parallel ray and, below, a plane with a zero normal would both divide by zero if the slope
    // were not checked first.
    EXPECT_EQ(IntersectRayPlane({1, 5, 1}, {1, 0, 0}, ground, point), kNoHit);
    EXPECT_EQ(IntersectRayPlane({1, 5, 1}, {0, -1, 0}, Plane(0, 0, 0, 0), point), kNoHit);

    const Vec3 a(0, 0, 0), b(4, 0, 0), c(0, 0, 4);
    // On the ground the triangle covers x + z up to 4: (1, 1) is inside, (3, 3) with a sum of 6 is
    // not.
    EXPECT_FLOAT_EQ(IntersectRayTriangle({1, 3, 1}, {0, -1, 0}, a, b, c, point), 3.0f);
    EXPECT_EQ(IntersectRayTriangle({3, 3, 3}, {0, -1, 0}, a, b, c, point), kNoHit);
    EXPECT_TRUE(PointInTriangle(a, b, c, {0, 1, 0}, {2, 0, 2}));  // on the long edge
    EXPECT_FALSE(PointInTriangle(a, b, a, {0, 1, 0}, {0, 0, 0})); // degenerate
}

TEST(ConeAndCircleTest, Tests) {
    const float angle = DegreesToRadians(30);
    EXPECT_TRUE(SphereIntersectsCone({0, 0, 0}, {1, 0, 0}, {5, 0, 0}, angle, 0.5f));
    EXPECT_FALSE(SphereIntersectsCone({0, 0, 0}, {1, 0, 0}, {-5, 0, 0}, angle, 0.5f));
    EXPECT_FALSE(SphereIntersectsCone({0, 0, 0}, {1, 0, 0}, {1, 3, 0}, angle, 0.5f));
    // The centre lies 38.7 degrees off the axis and 1.28 from the tip, about 0.19 outside a cone
    // of 30 degrees to each side, so a radius of 0.5 reaches it. The angle is thus measured from
    // the axis, not across the cone.
    EXPECT_TRUE(SphereIntersectsCone({0, 0, 0}, {1, 0, 0}, {1, 0.8f, 0}, angle, 0.5f));

    Vec2 p1, p2;
    // With equal radii the circles meet halfway, at x = 1, where y is ±√(4 - 1). The first point
    // is the one with positive y.
    ASSERT_TRUE(IntersectCircles({0, 0}, {2, 0}, 2, 2, p1, p2));
    EXPECT_NEAR(p1.x, 1, 1e-5f);
    EXPECT_NEAR(p1.y, std::sqrt(3.0f), 1e-5f);
    EXPECT_NEAR(p2.y, -std::sqrt(3.0f), 1e-5f);
    EXPECT_FALSE(IntersectCircles({0, 0}, {5, 0}, 2, 2, p1, p2));
    // The centres are 0.5 apart, less than 3 - 1, so the small circle lies wholly within the large
    // one.
    EXPECT_FALSE(IntersectCircles({0, 0}, {0.5f, 0}, 3, 1, p1, p2)); // one inside the other
    EXPECT_FALSE(IntersectCircles({1, 1}, {1, 1}, 2, 2, p1, p2));    // coincident
}

TEST(OrientedBoxTest, SeparatingAxes) {
    const OrientedBox a = Box({0, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(a.Intersects(Box({1.5f, 0, 0}, {1, 1, 1})));
    EXPECT_TRUE(a.Intersects(Box({2, 0, 0}, {1, 1, 1}))); // touching
    EXPECT_FALSE(a.Intersects(Box({2.1f, 0, 0}, {1, 1, 1})));
    // A turned box whose corner reaches in along x: √2 > 2.3 - 1.
    const Coords turn = Coords::FromAxisAngle({0, 0, 1}, DegreesToRadians(45));
    EXPECT_TRUE(a.Intersects(Box({2.3f, 0, 0}, {1, 1, 1}, turn)));
    // At 2.5 the corner ends at 2.5 - 1.41 = 1.09, just short of the face at 1.
    EXPECT_FALSE(a.Intersects(Box({2.5f, 0, 0}, {1, 1, 1}, turn)));
    // Separated only along an edge-edge axis.
    const Coords tilt = Coords::FromAxisAngle(Vec3(1, 0, 1).Normalized(), DegreesToRadians(90)) *
                        Coords::FromAxisAngle({0, 1, 0}, DegreesToRadians(45));
    EXPECT_FALSE(a.Intersects(Box({2.2f, 2.2f, 0}, {1, 1, 1}, tilt)));
}

TEST(OrientedBoxTest, CollideGivesContactsOfOverlappingBoxes) {
    const OrientedBox ground = Box({0, -1, 0}, {5, 1, 5});
    // The crate's underside is at 0.4 - 0.5 = -0.1 and the ground's top at 0, which gives the
    // depth of 0.1 expected below.
    const OrientedBox crate = Box({0, 0.4f, 0}, {0.5f, 0.5f, 0.5f});
    std::array<Contact, 8> contacts;
    const int n = crate.Collide(ground, contacts, 8);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(contacts[i].kind, Contact::kBoxBox);
        EXPECT_NEAR(contacts[i].depth, 0.1f, 1e-4f);
        // The normal points from the ground into the crate.
        ExpectNear(contacts[i].normal, {0, 1, 0});
        // Contact points may lie anywhere between the underside at -0.1 and the ground's top at 0,
        // within a small slack.
        EXPECT_NEAR(contacts[i].point.y, -0.1f, 0.11f);
    }
    // The last argument limits how many contacts are written; with 0 the answer is 0 even for
    // boxes that overlap.
    EXPECT_EQ(crate.Collide(ground, contacts, 1), 1);
    EXPECT_EQ(crate.Collide(Box({10, 0, 0}, {1, 1, 1}), contacts, 8), 0);
    EXPECT_EQ(crate.Collide(ground, contacts, 0), 0);
}

TEST(ConvexVolumeTest, SpheresAndEmptyVolumes) {
    const ConvexVolume cube = UnitCube();
    EXPECT_TRUE(cube.IntersectsSphere({{1.5f, 0, 0}, 0.6f}));
    EXPECT_FALSE(cube.IntersectsSphere({{1.5f, 0, 0}, 0.4f}));
    // The centre is 0.5 from the wall; 0.4 falls short alone, but 0.4 + 0.2 reaches.
    EXPECT_TRUE(cube.IntersectsSphereInflated({{1.5f, 0, 0}, 0.4f}, 0.2f));
    // Without planes there is nothing to fail against, so emptiness needs its own check or the
    // volume would seem to hold everything.
    const ConvexVolume empty;
    EXPECT_FALSE(empty.IntersectsSphere({{0, 0, 0}, 100}));
    EXPECT_FALSE(empty.IntersectsOrientedBox(Box({0, 0, 0}, {1, 1, 1})));
}

TEST(ConvexVolumeTest, ClassifyBoxAndItsMask) {
    const ConvexVolume cube = UnitCube();
    // A set bit marks a plane still to be tested. The result is 0 for outside, 1 for crossing and
    // 2 for inside, and planes the box lies wholly within have their bits cleared, so boxes inside
    // this one can skip them.
    uint64_t mask = ~uint64_t(0);
    EXPECT_EQ(cube.ClassifyBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, mask), 2);
    EXPECT_EQ(mask, 0u);
    mask = ~uint64_t(0);
    EXPECT_EQ(cube.ClassifyBox({1, 0, 0}, {0.5f, 0.5f, 0.5f}, mask), 1);
    // The box spans x from 0.5 to 1.5, across plane 1.
    EXPECT_EQ(mask, 1u << 1); // only the +x wall is crossed
    mask = ~uint64_t(0);
    EXPECT_EQ(cube.ClassifyBox({3, 0, 0}, {0.5f, 0.5f, 0.5f}, mask), 0);
    mask = 0;
    // The box is outside, but an empty mask says that it is inside. A mask therefore has to come
    // from a box that contains the one tested.
    EXPECT_EQ(cube.ClassifyBox({3, 0, 0}, {0.5f, 0.5f, 0.5f}, mask), 2); // nothing left to test

    // 64 planes use up the mask, and shifting a 64-bit value by 64 is undefined in C++; 70 planes
    // go beyond the bits there are.
    for (const int planes : {64, 70}) {
        ConvexVolume many;
        many.SetPlaneCount(planes);
        mask = ~uint64_t(0);
        EXPECT_EQ(many.ClassifyBox({0, 0, 0}, {1, 1, 1}, mask), 2) << planes;
        EXPECT_EQ(mask, 0u);
    }
}

TEST(ConvexVolumeTest, OrientedBoxTestAccountsForWhereTheBoxStands) {
    const ConvexVolume cube = UnitCube();
    EXPECT_TRUE(cube.IntersectsOrientedBox(Box({0, 0, 0}, {0.1f, 0.1f, 0.1f})));
    // The near side is at 1.3 - 0.5 = 0.8, inside the wall at 1.
    EXPECT_TRUE(cube.IntersectsOrientedBox(Box({1.3f, 0, 0}, {0.5f, 0.5f, 0.5f})));
    // Far away, however small: the box's centre must count.
    EXPECT_FALSE(cube.IntersectsOrientedBox(Box({10, 0, 0}, {0.5f, 0.5f, 0.5f})));
    const Coords turn = Coords::FromAxisAngle({0, 0, 1}, DegreesToRadians(45));
    // Turned by 45 degrees the box reaches √2 along x: 2.3 - 1.41 is below 1, 2.5 - 1.41 is above
    // it.
    EXPECT_TRUE(cube.IntersectsOrientedBox(Box({2.3f, 0, 0}, {1, 1, 1}, turn)));
    EXPECT_FALSE(cube.IntersectsOrientedBox(Box({2.5f, 0, 0}, {1, 1, 1}, turn)));
}

TEST(ConvexVolumeTest, FaceClippingTests) {
    const ConvexVolume cube = UnitCube();
    // The box's face at x = 0.5 cuts through the cube. This test clips the faces of the box, which
    // is why the enclosing box further down finds nothing.
    EXPECT_TRUE(cube.IntersectsBox({{1.5f, 0, 0}, {1, 1, 1}}));
    EXPECT_FALSE(cube.IntersectsBox({{3, 0, 0}, {0.5f, 0.5f, 0.5f}}));
    // A box around the whole volume touches it with no face.
    EXPECT_FALSE(cube.IntersectsBox({{0, 0, 0}, {5, 5, 5}}));
    EXPECT_TRUE(cube.IntersectsOrientedBoxExact(Box({0, 0, 0}, {0.5f, 0.5f, 0.5f})));
    const std::array<Vec3, 3> triangle = {Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(0, 5, 0)};
    // One corner at the origin is enough, though the other two lie far outside.
    EXPECT_TRUE(ConvexVolume::IntersectsPolygon(triangle, cube.GetPlanes()));
    const std::array<Vec3, 3> away = {Vec3(2, 2, 2), Vec3(5, 2, 2), Vec3(2, 5, 2)};
    EXPECT_FALSE(ConvexVolume::IntersectsPolygon(away, cube.GetPlanes()));
}

TEST(ConvexVolumeTest, TransformOffsetAndInflate) {
    ConvexVolume v = UnitCube();
    // A quarter turn maps the cube onto itself, so the checks below depend on the translation
    // alone.
    Coords frame = Coords::FromAxisAngle({0, 1, 0}, DegreesToRadians(90));
    frame.t = {10, 0, 0};
    v.Transform(frame);
    // The cube now stands at (10, 0, 0).
    EXPECT_TRUE(v.IntersectsSphere({{10, 0, 0}, 0.1f}));
    EXPECT_FALSE(v.IntersectsSphere({{0, 0, 0}, 0.1f}));
    v.Offset({0, 0, 5});
    EXPECT_TRUE(v.IntersectsSphere({{10, 0, 5}, 0.1f}));
    ConvexVolume inflated;
    v.CopyInflated(inflated, 1);
    // The sphere starts at x = 11.4. The cube's wall is at 11, and at 12 once inflated by 1.
    EXPECT_TRUE(inflated.IntersectsSphere({{11.5f, 0, 5}, 0.1f}));
    EXPECT_FALSE(v.IntersectsSphere({{11.5f, 0, 5}, 0.1f}));
    // Source and target are the same volume here, so the copy must not spoil planes it has yet to
    // read.
    v.CopyInflated(v, 1);
    EXPECT_TRUE(v.IntersectsSphere({{11.5f, 0, 5}, 0.1f}));
}

TEST(CollisionProbeTest, KeepsTheFourDeepestContactsUnderTheLimit) {
    // The 4 is the depth limit: a contact of depth 5 is refused below, while one of exactly 4 is
    // taken.
    CollisionProbe probe(4, Box({0, 0, 0}, {1, 1, 1}));
    auto add = [&probe](float depth) {
        Contact c;
        c.depth = depth;
        return probe.GetHits().Add(probe, c);
    };
    EXPECT_TRUE(add(1));
    EXPECT_FALSE(add(5));
    EXPECT_TRUE(add(3));
    EXPECT_TRUE(add(4));
    EXPECT_TRUE(add(2));
    // A reference, so the additions and the move further down show through it.
    const HeightHitList& hits = probe.GetHits();
    ASSERT_EQ(hits.count, 4u);
    EXPECT_EQ(hits.contacts[0].depth, 1);
    // The index of the shallowest contact, not its depth; it is the next to be replaced.
    EXPECT_EQ(hits.smallest, 0u);
    // With four contacts held, the new one takes the place of depth 1 in slot 0. The depths are
    // then 4, 3, 4, 2, and the smallest moves to slot 3.
    EXPECT_TRUE(add(4));
    EXPECT_EQ(hits.contacts[0].depth, 4);
    EXPECT_EQ(hits.smallest, 3u); // the 2
    // Under the limit, but shallower than the 2 that is now the smallest.
    EXPECT_FALSE(add(1.5f));

    // Moving the probe shifts its box, its bounds and the points of the contacts already kept, so
    // they stay in step.
    probe.Translate({1, 2, 3});
    EXPECT_EQ(probe.GetBox().center, Vec3(1, 2, 3));
    EXPECT_EQ(probe.GetBounds().center, Vec3(1, 2, 3));
    EXPECT_EQ(hits.contacts[3].point, Vec3(1, 2, 3));
}

} // namespace
} // namespace GAME
