// The geometry of the scene renderers worked out by hand: caster volumes and corners, light
// rectangles, reflection planes and mirrored cameras, the portal fade, the world camera and the
// view focus weights of a region outside any world.
#include "Engine/Scene/ConvexVolumeShadows.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Scene/PlanarReflection.h"
#include "Engine/Scene/ViewFocusWeights.h"
#include "Engine/Scene/WorldCamera.h"
#include "Engine/Scene/WorldView.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Tests/Support/Engine/ProcessEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace GAME {
namespace {

constexpr float kPi = 3.14159265f;

/// The unit box |x|, |y|, |z| <= 1 with inward normals.
std::vector<Plane> UnitBox() {
    return {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
}

bool SamePlane(const Plane& a, const Plane& b) {
    return (a.normal - b.normal).Length() < 1e-5f && std::fabs(a.d - b.d) < 1e-5f;
}

TEST(ShadowVolume, ABoxLitFromAboveOpensTowardsTheLight) {
    std::vector<Plane> planes{{1, 2, 3, 4}}; // replaced, not appended to
    GetShadowCasterPlanes(UnitBox(), {0, -1, 0}, planes);
    ASSERT_EQ(planes.size(), 5u);
    EXPECT_TRUE(SamePlane(planes[0], {0, 1, 0, 1})); // the bottom
    for (const Plane& side : {Plane{1, 0, 0, 1}, Plane{-1, 0, 0, 1}, Plane{0, 0, 1, 1}, Plane{0, 0, -1, 1}}) {
        EXPECT_TRUE(std::any_of(planes.begin(), planes.end(), [&](const Plane& p) { return SamePlane(p, side); }));
    }
    // Anything above the box can shade it; nothing below it can.
    auto inside = [&planes](Vec3 p) {
        return std::all_of(planes.begin(), planes.end(), [p](const Plane& q) { return q.Distance(p) >= 0.0f; });
    };
    EXPECT_TRUE(inside({0.5f, 50.0f, -0.5f}));
    EXPECT_FALSE(inside({0.0f, -2.0f, 0.0f}));
    EXPECT_FALSE(inside({1.5f, 5.0f, 0.0f}));
}

TEST(ShadowVolume, TheCornersOfACubeAreItsEightCornersAndNoMoreThanAsked) {
    std::vector<Vec3> corners;
    const int n = GetCorners(corners, 200, UnitBox());
    EXPECT_EQ(n, static_cast<int>(corners.size()));
    EXPECT_GE(n, 8);
    for (float x : {-1.0f, 1.0f}) {
        for (float y : {-1.0f, 1.0f}) {
            for (float z : {-1.0f, 1.0f}) {
                EXPECT_TRUE(std::any_of(corners.begin(), corners.end(), [&](Vec3 c) {
                    return (c - Vec3{x, y, z}).Length() < 1e-5f;
                }));
            }
        }
    }
    std::vector<Vec3> three;
    EXPECT_EQ(GetCorners(three, 3, UnitBox()), 3);
    std::vector<Vec3> none;
    EXPECT_EQ(GetCorners(none, 200, {{1, 0, 0, 1}, {0, 1, 0, 1}}), 0);
}

TEST(ShadowVolume, AnOrientedBoxBecomesSixInwardPlanesInOrder) {
    OrientedBox box(Vec3{1, 2, 3}, Coords::FromAxisAngle({0, 1, 0}, kPi / 2) * Coords::FromTranslation({5, 0, 0}));
    const std::array<Plane, 6> planes = box.ToPlanes();
    // Each face plane looks inward along its axis: the first from the lower end of axis 0.
    EXPECT_NEAR((planes[0].normal + box.axis[0]).Length(), 0.0f, 1e-5f);
    EXPECT_NEAR((planes[4].normal - box.axis[2]).Length(), 0.0f, 1e-5f);
    for (const Plane& p : planes) {
        EXPECT_GT(p.Distance(box.center), 0.0f);
    }
    EXPECT_LT(planes[0].Distance(box.center + 1.1f * box.axis[0]), 0.0f);
    EXPECT_GE(planes[0].Distance(box.center + 0.9f * box.axis[0]), 0.0f);
    EXPECT_LT(planes[1].Distance(box.center - 1.1f * box.axis[0]), 0.0f);
    EXPECT_LT(planes[2].Distance(box.center - 2.1f * box.axis[1]), 0.0f);
    EXPECT_LT(planes[3].Distance(box.center + 2.1f * box.axis[1]), 0.0f);
    EXPECT_LT(planes[4].Distance(box.center - 3.1f * box.axis[2]), 0.0f);
    EXPECT_GE(planes[5].Distance(box.center + 2.9f * box.axis[2]), 0.0f);
}

TEST(LightScissor, SpheresAroundOrBehindTheEye) {
    Camera camera; // at the origin looking along +z, 60 degrees
    const IntRect viewport{0, 0, 200, 100};
    const RenderRectF around = GraphicsNormalRenderer::ComputeLightScissorRect({{0, 0, 1}, 3}, camera, viewport);
    EXPECT_FLOAT_EQ(around.width, 200.0f);
    EXPECT_FLOAT_EQ(around.height, 100.0f);
    // Just behind the eye (z between -(r + 1) and r + 2) still covers the view; far behind is dropped.
    const RenderRectF justBehind = GraphicsNormalRenderer::ComputeLightScissorRect({{0, 0, -3}, 2}, camera, viewport);
    EXPECT_FLOAT_EQ(justBehind.width, 200.0f);
    const RenderRectF behind = GraphicsNormalRenderer::ComputeLightScissorRect({{0, 0, -3.5f}, 2}, camera, viewport);
    EXPECT_FLOAT_EQ(behind.width, 0.0f);
    // Ahead and centred: the tangents to a circle of radius 2 seen from 20 away lie 1.98997 to
    // the side at depth 19.8, so the rectangle spans 0.08704 of the half width (aspect 2,
    // tan 30 degrees) and 0.17408 of the half height each way from the middle.
    const RenderRectF ahead = GraphicsNormalRenderer::ComputeLightScissorRect({{0, 0, 20}, 1}, camera, viewport);
    EXPECT_NEAR(ahead.x, 91.30f, 0.02f);
    EXPECT_NEAR(ahead.width, 17.41f, 0.02f);
    EXPECT_NEAR(ahead.y, 41.30f, 0.02f);
    EXPECT_NEAR(ahead.height, 17.41f, 0.02f);
}

TEST(Reflections, SurfacesShareAPlaneByNormalAndHeight) {
    Region region(AABB{{0, 0, 0}, {50, 20, 50}});
    auto surface = [&region](float height, Vec3 normal) {
        ReflectiveSurface s;
        s.normal = normal;
        s.distance = -height;
        s.box = {{0, height, 0}, {5, 0.1f, 5}};
        s.region = &region;
        return s;
    };
    ReflectiveSurface a = surface(10.0f, {0, 1, 0});
    ReflectiveSurface b = surface(10.2f, {0, 1, 0});
    ReflectiveSurface c = surface(10.3f, {0, 1, 0});
    ReflectiveSurface tilted = surface(10.0f, {std::sin(20 * kPi / 180), std::cos(20 * kPi / 180), 0});
    ReflectiveSurface lost = surface(10.0f, {0, 1, 0});
    lost.region = nullptr;
    ReflectionPlaneList apart;
    AddReflectiveSurface(apart, &a);
    AddReflectiveSurface(apart, &c);
    EXPECT_EQ(apart.size(), 2u);
    ReflectionPlaneList list;
    for (ReflectiveSurface* s : {&a, &b, &tilted, &lost}) {
        AddReflectiveSurface(list, s);
    }
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].surfaces, (std::vector<ReflectiveSurface*>{&a, &b}));
    EXPECT_NEAR(list[0].box.half.y, 0.2f, 1e-5f);
    EXPECT_EQ(list[1].surfaces, (std::vector<ReflectiveSurface*>{&tilted}));
    AddReflectionBox(list, &b, {{1, 10.2f, 1}, {1, 1, 1}});
    AddReflectionBox(list, &lost, {{1, 10.2f, 1}, {1, 1, 1}});
    EXPECT_EQ(list[0].boxes.size(), 1u);
}

TEST(Reflections, TheMirroredCameraLooksUpFromBelowThePlane) {
    const Coords eye = Coords::LookAt({0, 5, 0}, {0, 0, 10}, {0, 1, 0});
    const Coords m = MirrorCameraFrame(eye, {0, 1, 0}, 0.0f);
    EXPECT_NEAR(m.t.y, -5.0f, 1e-5f);
    EXPECT_GT(m.row1.y, 0.0f); // up stays up
    EXPECT_NEAR(m.row2.y, -eye.row2.y, 1e-6f);
    EXPECT_NEAR(m.row2.z, eye.row2.z, 1e-6f);
    EXPECT_FALSE(m.IsMirrored());
}

TEST(WorldViewPortals, TheFadeFallsFromEightToElevenUnits) {
    const Testing::ProcessEngine engine;
    Region region(AABB{{0, 0, 0}, {50, 20, 50}});
    Portal portal;
    portal.SetGeometry({{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}}});
    const Camera camera;
    WorldView view(nullptr, &region, camera, {0, 0, 64, 64}, true);
    EXPECT_FLOAT_EQ(view.GetPortalFade(portal, {2, 0, 9.5f}), 0.5f);
    EXPECT_FLOAT_EQ(view.GetPortalFade(portal, {2, 0, 12}), 0.0f);
    EXPECT_FLOAT_EQ(view.GetPortalFade(portal, {0, 0, 3}), 1.0f);
    EXPECT_FLOAT_EQ(view.GetPortalFade(portal, {10, 0, 1}), 1.0f / 3.0f);
    // Without a fade state there is no player position, hence no clip portal.
    EXPECT_EQ(view.FindClipPortal({&region}).portal, nullptr);
}

/// A camera whose target stands still in one region.
class FixedCamera : public WorldCamera {
public:
    WorldVec3 GetTarget() const override { return target; }
    void Update() override {}
    WorldVec3 target;
};

TEST(WorldCameraTest, TheEyeOrbitsTheTarget) {
    Region region(AABB{{0, 0, 0}, {50, 20, 50}});
    FixedCamera camera;
    camera.target = WorldVec3(&region, {1, 2, 3});
    camera.SetYaw(0.0f);
    camera.SetPitch(0.0f);
    camera.SetDistance(10.0f);
    const WorldVec3 level = camera.GetEyePosition(camera.target);
    EXPECT_EQ(level.GetRegion(), &region);
    EXPECT_NEAR((level.GetRegionPosition() - Vec3{1, 2, 13}).Length(), 0.0f, 1e-5f);
    camera.SetPitch(kPi / 2);
    EXPECT_NEAR((camera.GetEyePosition(camera.target).GetRegionPosition() - Vec3{1, 12, 3}).Length(), 0.0f, 1e-4f);

    camera.UpdateView();
    EXPECT_NEAR(camera.GetCamera().GetFarDistance(), 750.0f, 1e-3f);
    EXPECT_NEAR(camera.GetCamera().GetFieldOfView(), 30.0f * kPi / 180.0f, 1e-6f);
    EXPECT_EQ(camera.GetWorldFrustum({0, 0, 1024, 768}).GetPlanes().GetPlaneCount(), 5);
    EXPECT_EQ(camera.GetRegion(), &region);
}

TEST(WorldCameraTest, SmoothingMovesPartWayOnlyForShortCorrections) {
    Region region(AABB{{0, 0, 0}, {50, 20, 50}});
    FixedCamera camera;
    camera.target = WorldVec3(&region, {0, 0, 0});
    camera.SetYaw(0.0f);
    camera.SetPitch(0.0f);
    camera.SetDistance(10.0f);
    camera.UpdateView();
    camera.SetSmoothing(0.5f);
    camera.SetDistance(14.0f); // the eye should be 4 further: it moves 2
    camera.UpdateView();
    EXPECT_NEAR(camera.GetCamera().GetTransform().t.z, 12.0f, 1e-4f);
    camera.SetDistance(24.0f); // 12 away: it jumps
    camera.UpdateView();
    EXPECT_NEAR(camera.GetCamera().GetTransform().t.z, 24.0f, 1e-4f);
    // A target without a region leaves the placement alone.
    camera.target = WorldVec3();
    camera.SetDistance(5.0f);
    camera.UpdateView();
    EXPECT_NEAR(camera.GetCamera().GetTransform().t.z, 24.0f, 1e-4f);
    EXPECT_EQ(camera.GetWorldFrustum({0, 0, 64, 64}).GetRegion(), nullptr);
}

TEST(ViewFocusWeightsTest, ARegionOfNoWorldHasNoWeight) {
    Region region(AABB{{0, 0, 0}, {50, 20, 50}});
    ViewFocusWeights weights;
    // A private region belongs to no world: the list does not grow, so its weight stays 0.
    weights.Update(WorldVec3(&region, {1, 0, 1}));
    EXPECT_EQ(weights.GetWeightCount(), 0u);
    EXPECT_FLOAT_EQ(weights.GetRegionWeight(&region), 0.0f);
    EXPECT_FLOAT_EQ(weights.GetRegionWeight(nullptr), 0.0f);
    weights.Update(WorldVec3());
    EXPECT_EQ(weights.GetWeightCount(), 0u);
    EXPECT_EQ(weights.GetFocusPoint().GetRegion(), nullptr);
    weights.SetDistance(12.5f);
    EXPECT_FLOAT_EQ(weights.GetDistance(), 12.5f);
    EXPECT_EQ(&weights.GetFocus(), &weights);
}

} // namespace
} // namespace GAME
