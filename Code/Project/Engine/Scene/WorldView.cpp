/*
 * Draws one frame of the world as seen from the camera's region. Render collects the regions in
 * view and picks a portal to clip at, then SetUpAndRender works out the lighting, draws
 * reflections, fills a local renderer with settings and regions, and runs it. Everything handed to
 * the renderer is expressed in the camera region's coordinates, so geometry from other regions
 * carries a transform into that frame. The fade state is optional and supplies the player's
 * position and the clip planes; it has to be set before Render to have an effect.
 */
#include "Engine/Scene/WorldView.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Scene/PlanarReflection.h"
#include "Engine/Scene/ViewFocusWeights.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

#include <algorithm>

namespace GAME {
namespace {

constexpr int kIndoor = 0;
constexpr int kOutdoor = 1;

// Alpha is forced to 1, so neither the colour's nor the tint's alpha carries through.
std::array<float, 4> Tinted(const std::array<float, 4>& colour, const std::array<float, 4>& tint) {
    return {colour[0] * tint[0], colour[1] * tint[1], colour[2] * tint[2], 1.0f};
}

} // namespace

// The view planes are computed once from the camera copy, in the region's coordinates, and serve
// both region selection and the portal search.
WorldView::WorldView(GraphicsCanvas* canvas, Region* region, const Camera& camera, const IntRect& viewport,
                     bool linkedRegionsOnly)
    : canvas_(canvas), viewport_(viewport), region_(region), camera_(camera),
      viewPlanes_(camera.GetFrustumPlanes(viewport)), linkedRegionsOnly_(linkedRegionsOnly) {
    const GraphicsEngine* engine = GetGraphicsEngine();
    debugRegions_ = engine != nullptr && engine->IsRegionLogShown();
}

void WorldView::Render() {
    if (region_ == nullptr || canvas_ == nullptr) {
        return;
    }
    ConvexVolume planes;
    planes.GetPlanes() = viewPlanes_;
    std::vector<Region*> regions;
    // The restriction needs both the caller's request and a camera region that has a grid region;
    // outdoors the flag has no effect.
    const bool restricted = linkedRegionsOnly_ && region_->HasGridRegion();
    if (World* world = region_->GetWorld()) {
        world->GetRegionsInFrustum(regions, region_, planes, restricted);
    } else {
        regions.push_back(region_);
    }
    const ClipPortal clip = FindClipPortal(regions);
    SetUpAndRender(regions, clip);
}

// The distance is split into h, the height above the portal plane, and s, the offset along it from
// the portal's origin; the weaker of the two fades wins. For h = 9.5 and s = 4 the parts are 1 -
// 1.5 / 3 = 0.5 and 1, giving 0.5. Behind the plane h is held at 0, so s becomes the full distance
// to the origin.
float WorldView::GetPortalFade(const Portal& portal, Vec3 p) const {
    const Plane plane = portal.GetPlane();
    const Vec3 c = portal.GetPlacement().t;
    const float h = std::max(plane.Distance(p), 0.0f);
    const float s = ((p - c) - h * plane.normal).Length();
    const float band = portalFar_ - portalNear_;
    return std::min(1.0f - std::clamp((h - portalNear_) / band, 0.0f, 1.0f),
                    1.0f - std::clamp((s - portalNear_) / band, 0.0f, 1.0f));
}

WorldView::ClipPortal WorldView::FindClipPortal(const std::vector<Region*>& regions) const {
    // The player's position comes from the fade state; without one there is nothing to clip at.
    if (fade_ == nullptr) {
        return {};
    }
    const Vec3 eye = camera_.GetTransform().t;
    // The focus position is used without conversion, so it has to be in the coordinates of the
    // view's own region.
    const Vec3 player = fade_->GetFocusPoint().GetRegionPosition();
    for (Region* q : regions) {
        const Coords toQ = region_->GetTransformTo(q);
        const Vec3 eyeQ = toQ.TransformPoint(eye);
        const Vec3 playerQ = toQ.TransformPoint(player);
        // Transform works in place, so each region starts from a fresh copy of the planes.
        ConvexVolume planes;
        planes.GetPlanes() = viewPlanes_;
        planes.Transform(toQ);
        for (int i = 0; i < q->GetNumPortals(); ++i) {
            Portal* portal = q->GetPortal(i);
            if (portal == nullptr || portal->GetTargetRegion() == nullptr || portal->IsInFront(eyeQ)) {
                continue;
            }
            const float fade = GetPortalFade(*portal, playerQ);
            // The first match in list order wins, not the nearest portal. One that is merely in
            // view ends the search with a fade of 0, which SetUpAndRender treats as no clipping.
            if (fade > 0.0f || portal->IntersectsFrustum(planes)) {
                return {portal, fade};
            }
        }
    }
    return {};
}

void WorldView::SetUpAndRender(const std::vector<Region*>& regions, const ClipPortal& clip) {
    GraphicsEngine* engine = GetGraphicsEngine();
    GraphicsNormalRenderer renderer;
    renderer.SetFillMode(fillMode_);
    Camera camera = camera_;
    camera.SetTransform(camera_.GetTransform());
    const std::vector<Plane> framePlanes = camera.GetFrustumPlanes(viewport_);

    LightDescription sun;
    sun.SetType(LightDescription::kDirectional);
    sun.SetCastsShadows(true);
    std::array<float, 4> sky{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> ground{1.0f, 1.0f, 1.0f, 1.0f};
    const bool indoors = region_->HasGridRegion();
    if (indoors) {
        sun.SetColor(0.0f, 0.0f, 0.0f, 1.0f);
    } else {
        DayNightCycle& cycle = DayNightCycle::Get();
        // With low-detail lights the directional light casts shadows by day only.
        if (engine != nullptr && engine->UseLowDetailLights() && !cycle.IsDaytime()) {
            sun.SetCastsShadows(false);
        }
        const auto colour = cycle.GetLightColour();
        sun.SetColor(colour[0], colour[1], colour[2], 1.0f);
        const Coords frame = Coords::LookAlong({0.0f, 0.0f, 0.0f}, cycle.GetLightDirection(), {0.0f, 1.0f, 0.0f});
        sun.SetCoordinateFrame(WorldCoords(region_, frame));
        sky = cycle.GetSkyAmbientColour();
        ground = cycle.GetGroundAmbientColour();
    }
    if (const SectorEnvironmentManager* manager = TheEngine().GetEnvironmentManager()) {
        const SectorEnvironmentManager& environment = *manager;
        const int state = indoors ? kIndoor : kOutdoor;
        // Indoors the sun colour is black, so its tint changes nothing there; only the ambient
        // tints show.
        const auto c = Tinted(sun.GetColor(), environment.GetLightTint(state));
        sun.SetColor(c[0], c[1], c[2], 1.0f);
        sky = Tinted(sky, environment.GetSkyAmbientTint(state));
        ground = Tinted(ground, environment.GetGroundAmbientTint(state));
    } else {
        sky[3] = 1.0f;
        ground[3] = 1.0f;
    }

    // Reflections are drawn before the scene and sampled by the water while it is drawn; their
    // targets are the canvas's for this frame only.
    ReflectionPlaneList reflections;
    // A reflection needs a sun frame tied to a region, and only the outdoor branch above sets one.
    if (engine != nullptr && engine->AreReflectionsEnabled() && engine->GetShaderModel() > 3 &&
        sun.GetCoordinateFrame().GetRegion() != nullptr) {
        ReflectionView view;
        view.camera = camera;
        view.region = region_;
        view.viewport = viewport_;
        view.sun = sun;
        view.skyAmbient = sky;
        view.groundAmbient = ground;
        engine->AddReflections(RenderPlanarReflections(reflections, *canvas_, view));
    }

    renderer.SetCamera(region_, camera, viewport_, framePlanes);
    renderer.SetSkyAmbientColor(sky);
    renderer.SetGroundAmbientColor(ground);
    renderer.AddLight(sun);
    if (engine != nullptr) {
        renderer.SetDeviceClass(engine->GetGpuClass());
    }
    if (fade_ != nullptr) {
        renderer.SetPortalClip(fade_->GetClipPlanes(), fade_->GetDistance());
    }
    if (World* world = region_->GetWorld()) {
        renderer.SetShadowBlurriness(world->GetRendererConstant());
    }
    if (engine != nullptr) {
        renderer.SetDebugLights(engine->IsLightDebugShown());
        renderer.SetShadowsEnabled(engine->AreShadowsEnabled());
        renderer.SetLightingEnabled(engine->IsLightingEnabled());
        renderer.SetLitTransparency(engine->IsGroupedPassEnabled());
        renderer.SetDrawTerrain(engine->IsTerrainEnabled());
        renderer.SetDrawGrass(engine->IsGrassEnabled());
        renderer.SetDrawGridTiles(engine->AreGridTilesEnabled());
        renderer.SetDrawMeshes(engine->AreMeshesEnabled());
        renderer.SetDrawEffects(engine->AreEffectsEnabled());
        renderer.SetDrawDecals(engine->AreDecalsEnabled());
        renderer.SetDrawWater(engine->IsWaterEnabled());
        renderer.SetDrawLightMarkers(engine->AreLightMarkersShown());
        if (engine->IsFogEnabled()) {
            renderer.SetFogColor(engine->GetFogColor());
            const auto& a = engine->GetFogParametersA();
            const auto& b = engine->GetFogParametersB();
            renderer.SetDepthFog(a[0], a[1], a[2]);
            renderer.SetHeightFog(b[0], b[1], b[2]);
        }
    }
    for (Region* region : regions) {
        if (debugRegions_) {
            TheEngine().PrintStatistics("%s> Rendering Region %s", "-", region->GetName());
        }
        renderer.AddRegion(region, region->GetTransformTo(region_));
    }
    // The camera's own region gets the identity even if the list lacks it. Transforms have to be
    // registered before AddPortalNeighbours and the clip plane below look them up.
    renderer.SetRegionTransform(region_, Coords::Identity());
    AddPortalNeighbours(regions, framePlanes, renderer);
    if (clip.portal != nullptr && clip.fade != 0.0f) {
        const Plane plane = clip.portal->GetPlane();
        const Coords* t = renderer.FindRegionTransform(clip.portal->GetRegion());
        const Coords transform = t != nullptr ? *t : Coords::Identity();
        const Vec3 n = transform.TransformVector(plane.normal);
        // Moving the plane into the scene frame adds the normal's dot product with the inverse
        // translation. For normal (1, 0, 0), d = -10 and a region shifted by 5 along x, d becomes
        // -10 + 3 - 5 = -12: the clip plane is at x = 12, three units behind the portal at x = 15.
        const float d = (plane.d + kClipPlaneOffset) + Dot(plane.normal, transform.Inverse().t);
        renderer.SetClipPlane({n.x, n.y, n.z, d});
    }
    renderer.Render(*canvas_, nullptr);
    // This has to follow Render, because the water samples the reflection targets while it is
    // drawn.
    EndReflectionFrame(reflections);
}

// For each portal in view, registers the region beyond it together with the portal's box, so that
// objects just past the opening can be drawn even when that region is not in the list.
void WorldView::AddPortalNeighbours(const std::vector<Region*>& regions, const std::vector<Plane>& frustum,
                                    GraphicsNormalRenderer& renderer) {
    for (Region* q : regions) {
        ConvexVolume planes;
        planes.GetPlanes() = frustum;
        // The frustum arrives in the camera region's coordinates, while the portals are tested in
        // those of their own region.
        planes.Transform(region_->GetTransformTo(q));
        const Coords* toScene = renderer.FindRegionTransform(q);
        // A region without a registered transform cannot be placed in the scene, so its portals
        // are skipped.
        if (toScene == nullptr) {
            continue;
        }
        for (int i = 0; i < q->GetNumPortals(); ++i) {
            const Portal* portal = q->GetPortal(i);
            if (portal == nullptr || !portal->IntersectsFrustum(planes)) {
                continue;
            }
            Coords other;
            Region* target = nullptr;
            if (!portal->GetOtherSide(other, target) || target == nullptr) {
                continue;
            }
            OrientedBox box = portal->GetWorldBox();
            box.Transform(other);
            // The box is now in the target region's coordinates. The product applies left to
            // right: the inverse leads from the target back to this region, then toScene leads on
            // to the camera's region.
            renderer.AddPortalNeighbour(target, box, other.Inverse() * *toScene);
        }
    }
}

} // namespace GAME
