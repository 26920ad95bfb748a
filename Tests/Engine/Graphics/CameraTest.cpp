/*
 * Checks the geometry of Camera: projecting points to the screen and back, building the view
 * planes and filling the projection matrix, all against an 800 by 600 viewport. The tests tie
 * these together, so that a point recovered from the screen must project back to where it came
 * from and must lie inside the planes. They also pin the order of the planes and the defaults the
 * numbers depend on, a near distance of 1 and a far distance of 100.
 */
#include "Engine/Graphics/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace GAME {
namespace {

const IntRect kViewport(0, 0, 800, 600);

// The plane normals point into the view, so a negative distance means outside. The small tolerance
// keeps a point that lies on a plane from failing through float rounding.
bool Inside(const std::vector<Plane>& planes, Vec3 p) {
    for (const Plane& plane : planes) {
        if (plane.Distance(p) < -1e-4f) {
            return false;
        }
    }
    return true;
}

// The eye is at (10, 5, -3) and looks along +z, so the depth of a point is its world z plus 3: z =
// 50 is 53 deep.
Camera PlacedCamera() {
    Camera camera;
    camera.SetTransform(Coords::LookAt({10, 5, -3}, {10, 5, 20}, {0, 1, 0}));
    return camera;
}

TEST(Camera, PointStraightAheadLandsOnTheCentreAtAnyDepth) {
    const Camera camera = PlacedCamera();
    for (float depth : {1.5f, 10.0f, 90.0f}) {
        const Vec2 p = camera.ProjectToScreen({10, 5, -3 + depth}, kViewport);
        EXPECT_NEAR(p.x, 400.0f, 1e-3f);
        EXPECT_NEAR(p.y, 300.0f, 1e-3f);
    }
}

TEST(Camera, CameraPlusXIsScreenLeftAndPlusYIsUp) {
    Camera camera;
    // The default camera sits at the origin looking along +z. Unit coordinates start at the top
    // left, so left and up both mean less than 0.5.
    const Vec3 unit = camera.ProjectToUnitScreen({1, 1, 10}, kViewport);
    EXPECT_LT(unit.x, 0.5f);
    EXPECT_LT(unit.y, 0.5f);
    // The z of the result is 0.5 here, not the depth of 10.
    EXPECT_EQ(unit.z, 0.5f);
    // 7 is no known projection; such a camera answers with the centre of the screen instead of
    // failing.
    camera.SetProjection(7);
    const Vec3 none = camera.ProjectToUnitScreen({1, 1, 10}, kViewport);
    EXPECT_EQ(none.x, 0.5f);
    EXPECT_EQ(none.y, 0.5f);
}

TEST(Camera, ScreenToWorldPointIsTheInverseOfProjection) {
    const Camera camera = PlacedCamera();
    const Vec3 world = camera.ScreenToWorldPoint({0.2f, 0.7f}, kViewport);
    const Vec3 back = camera.ProjectToUnitScreen(world, kViewport);
    EXPECT_NEAR(back.x, 0.2f, 1e-4f);
    EXPECT_NEAR(back.y, 0.7f, 1e-4f);
    // Depth 1 along the viewing axis.
    EXPECT_NEAR(world.z, -2.0f, 1e-4f);
}

TEST(Camera, PerspectiveFrustumHoldsWhatIsOnScreen) {
    const Camera camera = PlacedCamera();
    const std::vector<Plane> planes = camera.GetFrustumPlanes(kViewport);
    // Four sides and the far plane. A perspective view has no near plane in this list.
    ASSERT_EQ(planes.size(), 5u);
    EXPECT_TRUE(Inside(planes, camera.ScreenToWorldPoint({0.1f, 0.9f}, kViewport)));
    EXPECT_TRUE(Inside(planes, {10, 5, 50}));
    EXPECT_FALSE(Inside(planes, {10, 5, 200})); // beyond the far distance
    // A point 7 behind the eye is on the wrong side of the side planes, so no near plane is needed
    // to reject it.
    EXPECT_FALSE(Inside(planes, {10, 5, -10})); // behind the eye
    EXPECT_FALSE(Inside(planes, {60, 5, 1}));   // far off to the side
}

// With no far limit the far plane is left out, and the depth terms take their limits: f / (f - n)
// becomes 1 and the offset becomes -n. Depth is then (z - 2) / z, which is 0 at z = 2 and
// approaches 1.
TEST(Camera, InfiniteFarGivesFourPlanesAndFOne) {
    Camera camera;
    camera.SetFarDistance(std::numeric_limits<float>::infinity());
    camera.SetNearDistance(2.0f);
    EXPECT_EQ(camera.GetFrustumPlanes(kViewport).size(), 4u);
    Matrix4 m;
    camera.GetProjectionMatrix(m, kViewport);
    EXPECT_EQ(m.m[2][2], 1.0f);
    EXPECT_EQ(m.m[2][3], -2.0f);
    EXPECT_EQ(m.m[3][2], 1.0f);
}

TEST(Camera, DegenerateRectangleUsesSlabPlanes) {
    Camera camera;
    // Both corners have x = 0.5, so the ends of the top edge coincide, as do those of the bottom
    // edge. Two equal corner rays span no plane, yet planes 2 and 3 must still get unit normals.
    const std::vector<Plane> planes = camera.GetFrustumPlanesForRect({0.5f, 0.2f}, {0.5f, 0.8f}, kViewport, 100.0f);
    ASSERT_EQ(planes.size(), 5u);
    // The x planes go through the eye (zero height) ... the zero-width pair are slabs on y.
    EXPECT_FLOAT_EQ(planes[2].normal.y, -1.0f);
    EXPECT_FLOAT_EQ(planes[3].normal.y, 1.0f);
}

TEST(Camera, OrthographicHasSixPlanesEndingWithTheNearPlane) {
    Camera camera;
    camera.SetProjection(Camera::kOrthographic);
    camera.SetOrthoWidth(20.0f);
    camera.SetOrthoHeight(10.0f);
    camera.SetNearDistance(0.5f);
    const std::vector<Plane> planes = camera.GetFrustumPlanes(kViewport);
    ASSERT_EQ(planes.size(), 6u);
    EXPECT_FLOAT_EQ(planes[5].normal.z, 1.0f);
    // The distance is normal · p + d, so z = 0.5 gives 0 and z = 0.4 gives -0.1, which is outside.
    EXPECT_FLOAT_EQ(planes[5].d, -0.5f);
    EXPECT_TRUE(Inside(planes, {-9.9f, 4.9f, 50}));
    EXPECT_FALSE(Inside(planes, {10.1f, 0, 50}));
    EXPECT_FALSE(Inside(planes, {0, 0, 0.4f}));
    Matrix4 m;
    camera.GetProjectionMatrix(m, kViewport);
    // 2 / 20 with the sign flipped because +X is screen left, then 2 / 10 for y. The depth scale
    // is 1 / 100, from the far distance alone.
    EXPECT_FLOAT_EQ(m.m[0][0], -0.1f);
    EXPECT_FLOAT_EQ(m.m[1][1], 0.2f);
    EXPECT_FLOAT_EQ(m.m[2][2], 0.01f);
}

TEST(Camera, AspectScaleWidensPlanesAndMatrixOnly) {
    Camera plain;
    Camera wide;
    wide.SetAspectScale(2.0f);
    const Vec3 p{6.0f, 0.0f, 10.0f};
    // Projection to the screen ignores the aspect scale, so both cameras must agree exactly.
    EXPECT_EQ(plain.ProjectToScreen(p, kViewport).x, wide.ProjectToScreen(p, kViewport).x);
    EXPECT_FALSE(Inside(plain.GetFrustumPlanes(kViewport), {9.0f, 0, 10}));
    EXPECT_TRUE(Inside(wide.GetFrustumPlanes(kViewport), {9.0f, 0, 10}));
    Matrix4 a;
    Matrix4 b;
    plain.GetProjectionMatrix(a, kViewport);
    wide.GetProjectionMatrix(b, kViewport);
    // A scale of 2 halves the x term, which doubles the width that fits; the y term stays as it
    // was.
    EXPECT_FLOAT_EQ(a.m[0][0], 2.0f * b.m[0][0]);
    EXPECT_FLOAT_EQ(a.m[1][1], b.m[1][1]);
}

TEST(Camera, PerspectiveMatrixMapsNearAndFarToZeroAndOne) {
    Camera camera;
    Matrix4 m;
    camera.GetProjectionMatrix(m, kViewport);
    // Elements are indexed row first. Dividing by m[3][2] * z is the perspective divide a vertex
    // would go through.
    auto depth = [&](float z) { return (m.m[2][2] * z + m.m[2][3]) / (m.m[3][2] * z); };
    EXPECT_NEAR(depth(1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(depth(100.0f), 1.0f, 1e-6f);
    EXPECT_LT(m.m[0][0], 0.0f);
}

TEST(Camera, BoxesGiveTheCoveringRectangleClampedToTheScreen) {
    Camera camera;
    // An empty list of boxes means no narrowing, so a point near the corner of the screen stays
    // inside.
    const std::vector<Plane> all = camera.GetFrustumPlanesForBoxes(kViewport, {}, {});
    ASSERT_EQ(all.size(), 5u);
    EXPECT_TRUE(Inside(all, camera.ScreenToWorldPoint({0.05f, 0.95f}, kViewport)));

    // An AABB is given as centre and half extents, so this box spans x from -3.5 to -2.5 and the
    // mirrored point at x = 3 falls outside.
    const std::vector<Plane> some =
        camera.GetFrustumPlanesForBoxes(kViewport, {0, 0, 0}, {AABB{{-3, 0, 10}, {0.5f, 0.5f, 0.5f}}});
    EXPECT_TRUE(Inside(some, {-3, 0, 10}));
    EXPECT_FALSE(Inside(some, {3, 0, 10}));

    // x = -100 at depth 10 projects far past the right edge. The rectangle covering both boxes is
    // cut off there, so it still reaches 0.99.
    const std::vector<Plane> clamped = camera.GetFrustumPlanesForBoxes(
        kViewport, {0, 0, 0}, {AABB{{-100, 0, 10}, {1, 1, 1}}, AABB{{0, 0, 10}, {1, 1, 1}}});
    EXPECT_TRUE(Inside(clamped, camera.ScreenToWorldPoint({0.99f, 0.5f}, kViewport)));
}

TEST(Camera, ABoxReachingBehindTheEyeKeepsTheWholeView) {
    // Looking up at a wide plane from below, as the mirror of a camera over a lake does: the
    // plane's far corners project near the bottom edge, its near ones lie behind the eye.
    Camera camera;
    camera.SetTransform(Coords::LookAt({0, -5, -10}, {0, 0, 0}, {0, 1, 0}));
    const AABB lake{{0, 0, 0}, {50, 0.1f, 50}};
    const std::vector<Plane> planes = camera.GetFrustumPlanesForBoxes(kViewport, {}, {lake});
    // The water straight over the eye, at the top of the screen, is in view and on the lake.
    const Vec3 overhead{0.0f, 0.0f, -6.5f};
    const float v = camera.ProjectToUnitScreen(overhead, kViewport).y;
    // These two make sure the point really is on screen; otherwise the check on the planes would
    // prove nothing.
    ASSERT_GT(v, 0.0f);
    ASSERT_LT(v, 0.1f);
    EXPECT_TRUE(Inside(planes, overhead));
    EXPECT_TRUE(Inside(planes, camera.ScreenToWorldPoint({0.02f, 0.02f}, kViewport)));
    // A box wholly in front still narrows the view.
    const std::vector<Plane> ahead = camera.GetFrustumPlanesForBoxes(kViewport, {}, {AABB{{0, 0, 20}, {2, 0.1f, 2}}});
    EXPECT_FALSE(Inside(ahead, overhead));
}

} // namespace
} // namespace GAME
