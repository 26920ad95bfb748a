/*
 * Groups the visible water into planes and draws the scene once per plane through a mirrored
 * camera. The water of the regions in view receives the plane list, AddReflectiveSurface and
 * AddReflectionBox fill it, and RenderPlanarReflection hands the finished target to the plane's
 * surfaces. The list holds plain pointers to surfaces, which must outlive it, and
 * EndReflectionFrame has to run after the water has been drawn.
 */
#include "Engine/Scene/PlanarReflection.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Level/Level.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

#include <cmath>

namespace GAME {
namespace {

// A dot product of unit normals: 0.95 lets them lie about 18 degrees apart.
constexpr float kSameNormal = 0.95f;
constexpr float kSameHeight = 0.25f;

/// The position in b's coordinates of a point given in a's.
Vec3 Between(const Region* a, const Region* b, Vec3 p) {
    return a != nullptr ? a->GetTransformTo(b).TransformPoint(p) : p;
}

std::array<float, 4> PlaneToClip(const Matrix4& viewProjection, const std::array<float, 4>& plane) {
    // A plane is carried by the inverse transpose of the matrix that moves points, so a point on
    // it before the transform is still on it after.
    const Matrix4 m = viewProjection.Inverse().Transpose();
    std::array<float, 4> out{};
    for (size_t r = 0; r < 4; ++r) {
        out[r] = m.m[r][0] * plane[0] + m.m[r][1] * plane[1] + m.m[r][2] * plane[2] + m.m[r][3] * plane[3];
    }
    return out;
}

} // namespace

void AddReflectiveSurface(ReflectionPlaneList& list, ReflectiveSurface* s) {
    if (s == nullptr || s->region == nullptr) {
        return;
    }
    for (ReflectionPlane& plane : list) {
        // Written as a negated test so that a NaN normal matches no plane and gets one of its own.
        if (!(Dot(s->normal, plane.normal) > kSameNormal)) {
            continue;
        }
        const Vec3 centre = Between(s->region, plane.region, s->box.center);
        if (std::fabs(plane.box.center.y - centre.y) <= kSameHeight) {
            // The union moves the centre that later surfaces are compared with: flat boxes at
            // heights 0 and 0.2 give 0.1, so one at 0.3 still joins. Normal and distance stay
            // those of the first surface.
            plane.box = AABB::Union(plane.box, AABB{centre, s->box.half});
            plane.surfaces.push_back(s);
            return;
        }
    }
    ReflectionPlane plane;
    plane.normal = s->normal;
    plane.distance = s->distance;
    plane.box = s->box;
    plane.region = s->region;
    plane.surfaces.reserve(ReflectionPlane::kReservedSurfaces);
    plane.boxes.reserve(ReflectionPlane::kReservedBoxes);
    plane.surfaces.push_back(s);
    list.push_back(std::move(plane));
}

// The surface must have been filed by AddReflectiveSurface first; a box whose surface no plane
// holds is dropped.
void AddReflectionBox(ReflectionPlaneList& list, const ReflectiveSurface* s, const AABB& box) {
    for (ReflectionPlane& plane : list) {
        for (const ReflectiveSurface* held : plane.surfaces) {
            if (held == s) {
                plane.boxes.push_back({Between(s->region, plane.region, box.center), box.half});
                return;
            }
        }
    }
}

void CollectReflectionPlanes(ReflectionPlaneList& list, const ReflectionView& view) {
    if (view.region == nullptr) {
        return;
    }
    ConvexVolume volume;
    volume.GetPlanes() = view.camera.GetFrustumPlanes(view.viewport);
    std::vector<Region*> regions;
    if (World* world = view.region->GetWorld()) {
        world->GetRegionsInFrustum(regions, view.region, volume, false);
    } else {
        regions.push_back(view.region);
    }
    for (Region* region : regions) {
        Level* level = region->GetLevel(true);
        WaterManager* water = level != nullptr ? level->GetWater() : nullptr;
        if (water == nullptr) {
            continue;
        }
        // Transform works in place, so each region gets its own copy and the original stays in the
        // view region's coordinates.
        ConvexVolume local = volume;
        local.Transform(view.region->GetTransformTo(region));
        water->CollectReflections(list, region, local);
    }
}

int32_t RenderPlanarReflections(ReflectionPlaneList& list, GraphicsCanvas& canvas, const ReflectionView& view) {
    // Planes are added to what the list holds, so it should come in empty, as EndReflectionFrame
    // leaves it.
    CollectReflectionPlanes(list, view);
    for (ReflectionPlane& plane : list) {
        RenderPlanarReflection(plane, canvas, view);
    }
    return static_cast<int32_t>(list.size());
}

// Row 1 gets the opposite sign of a plain reflection, which turns the determinant from -1 back to
// 1. With n = (0, 1, 0) and d = -2, water at height 2, a camera at height 5 lands at 5 - 2 * (5 -
// 2) = -1.
Coords MirrorCameraFrame(const Coords& f, Vec3 n, float d) {
    Coords m;
    m.row0 = f.row0 - (2.0f * Dot(n, f.row0)) * n;
    m.row1 = (2.0f * Dot(n, f.row1)) * n - f.row1;
    m.row2 = f.row2 - (2.0f * Dot(n, f.row2)) * n;
    m.t = f.t - (2.0f * (Dot(n, f.t) + d)) * n;
    return m;
}

void RenderPlanarReflection(ReflectionPlane& plane, GraphicsCanvas& canvas, const ReflectionView& view) {
    static const Md5Digest kStyle = HashName("reflectionStyle");
    if (view.region == nullptr || plane.region == nullptr) {
        return;
    }
    GraphicsNormalRenderer renderer;
    Camera camera = view.camera;
    const IntRect viewport{0, 0, kReflectionSize, kReflectionSize};
    // Mirrored in a square target, the view keeps the screen's proportions through the aspect scale.
    if (view.viewport.height != 0) {
        camera.SetAspectScale(static_cast<float>(view.viewport.width) / static_cast<float>(view.viewport.height));
    }
    // Restates the plane distance in the view region's heights: water at height 2 has distance -2,
    // and if its region lies 10 above the view's, d is -12, which is height 12 there.
    const float d = plane.distance - static_cast<float>(plane.region->GetOffset().y - view.region->GetOffset().y);
    camera.SetTransform(MirrorCameraFrame(view.camera.GetTransform(), plane.normal, d));

    const Vec3 o = Between(plane.region, view.region, {0.0f, 0.0f, 0.0f});
    const std::vector<Plane> clip = camera.GetFrustumPlanesForBoxes(viewport, o, plane.boxes);
    renderer.SetCamera(view.region, camera, viewport, clip);
    renderer.SetDebugLights(false);
    renderer.SetLightingEnabled(false);
    renderer.SetShadowsEnabled(false);
    renderer.SetFillMode(0);
    renderer.SetDrawTerrain(true);
    renderer.SetDrawGrass(true);
    renderer.SetDrawGridTiles(true);
    renderer.SetDrawMeshes(true);
    renderer.SetDrawEffects(true);
    renderer.SetDrawDecals(true);
    // The water is what samples this target, so it is kept out of the picture.
    renderer.SetDrawWater(false);
    // Added with the other visible regions, the camera region has its contents collected; its
    // transform is the identity either way.
    renderer.CollectVisibleRegions(false);
    renderer.SetRegionTransform(view.region, Coords::Identity());
    renderer.SetSkyAmbientColor(view.skyAmbient);
    renderer.SetGroundAmbientColor(view.groundAmbient);

    canvas.ResetRenderStates();
    RenderSurface* target =
        canvas.AcquireTempSurface(kReflectionSize, kReflectionSize, static_cast<int32_t>(TextureFormat::RGBA8),
                                  static_cast<int32_t>(TextureFormat::Depth24));
    plane.reflectionTarget = target;
    if (target == nullptr) {
        return;
    }
    canvas.SetRenderTarget(target);
    canvas.SetViewport(viewport);
    canvas.SetClearColor({0.0f, 0.0f, 0.0f, 0.0f});
    canvas.Clear(ClearFlags::kColor | ClearFlags::kDepth);
    // Cuts away what lies behind the plane, which would otherwise stand between the mirrored
    // camera and the water. The plane is needed in clip space, so SetCamera must have set the
    // view-projection by now.
    canvas.SetClipPlane(0,
                        PlaneToClip(renderer.GetViewProjection(), {plane.normal.x, plane.normal.y, plane.normal.z, d}));
    renderer.RenderStyle(canvas, &view.sun, kStyle, 0);
    canvas.DisableClipPlane();
    canvas.SetRenderTarget(nullptr);
    for (ReflectiveSurface* surface : plane.surfaces) {
        surface->reflectionTexture = target;
    }
}

void EndReflectionFrame(ReflectionPlaneList& list) {
    for (ReflectionPlane& plane : list) {
        // The list is the one record of which surfaces were given a target, so they are reset
        // before it is emptied.
        for (ReflectiveSurface* surface : plane.surfaces) {
            surface->reflectionTexture = nullptr;
        }
        plane.reflectionTarget = nullptr;
    }
    list.clear();
}

} // namespace GAME
