/*
 * Gathers the items of one shadow map and, for a directional light, finds the volume that matters,
 * fits a projection to it and draws the map. The constructor sets the light frame, AddCaster grows
 * a common box, and RenderDirectionalShadow turns box and view planes into the matrix for drawing
 * and the one for lookup. The caster list is static storage and not a member: constructing another
 * set empties it, so a set must be finished before the next is made.
 */
#include "Engine/Scene/ShadowCasterSet.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/ConvexVolumeShadows.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Scene/GraphicsShadowMapRenderer.h"
#include "Engine/World/Region.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GAME {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kMaxCorners = 200;

/// The lists of the directional map, kept from frame to frame so that a warm frame allocates
/// none of them. Shadow maps do not nest, so one set at a time uses them.
struct ShadowScratch {
    std::vector<RenderItem> casters;
    /// The view planes cut to the casters' box.
    std::vector<Plane> clipped;
    /// The shadow volume, then its near plane.
    ConvexVolume volume;
    std::vector<Entity*> entities;
    std::vector<Vec3> corners;
};

ShadowScratch& Scratch() {
    static ShadowScratch scratch;
    return scratch;
}

std::vector<RenderItem>& Casters() {
    return Scratch().casters;
}

bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const Matrix4& m) {
    for (const auto& row : m.m) {
        for (float v : row) {
            if (!std::isfinite(v)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// The result is not divided by w, which comes back separately so that the caller can test it
// first.
Vec3 TransformHomogeneous(const Matrix4& m, Vec3 p, float& w) {
    const auto row = [&m, p](size_t r) { return m.m[r][0] * p.x + m.m[r][1] * p.y + m.m[r][2] * p.z + m.m[r][3]; };
    w = row(3);
    return {row(0), row(1), row(2)};
}

// The box starts inside out, so the first caster sets all six sides. A point light's frame is a
// pure translation, in the region's coordinates or, without a region, in those of the light's own.
// A directional frame sits at the origin and looks along the light's negated row 2.
ShadowCasterSet::ShadowCasterSet(const LightDescription& light, Region* region)
    : light_(light), region_(region), casterBox_{kInf, kInf, kInf, -kInf, -kInf, -kInf} {
    if (light.GetType() == LightDescription::kPoint) {
        lightFrame_ =
            Coords::FromTranslation(region != nullptr ? region->ToLocalCoords(light.GetCoordinateFrame().GetOrigin())
                                                      : light.GetCoordinateFrame().GetOrigin().GetRegionPosition());
    } else {
        lightFrame_ = Coords::LookAlong({0.0f, 0.0f, 0.0f}, -light.GetCoordinateFrame().GetRow(2), {0.0f, 1.0f, 0.0f});
    }
    lightFrameInverse_ = lightFrame_.Inverse();
    std::vector<RenderItem>& casters = Casters();
    if (casters.capacity() < kReservedCasters) {
        casters.reserve(kReservedCasters);
    }
    casters.clear();
}

size_t ShadowCasterSet::GetCasterCount() const {
    return Casters().size();
}

bool ShadowCasterSet::AddCaster(const RenderItem& item) {
    // One NaN or infinite bound would spoil the box for the whole set, so the item is turned away
    // before anything changes.
    if (!IsFinite(item.center) || !IsFinite(item.half)) {
        return false;
    }
    const Vec3 lo = item.center - item.half;
    const Vec3 hi = item.center + item.half;
    casterBox_ = {std::min(casterBox_[0], lo.x), std::min(casterBox_[1], lo.y), std::min(casterBox_[2], lo.z),
                  std::max(casterBox_[3], hi.x), std::max(casterBox_[4], hi.y), std::max(casterBox_[5], hi.z)};
    Casters().push_back(item);
    return true;
}

// Returns false, with nothing drawn, when there is no depth texture or no usable matrix. Without
// casters it still clears the map and returns true, but drewMap_ stays false and worldToShadow is
// not written.
bool ShadowCasterSet::RenderDirectionalShadow(GraphicsCanvas& canvas, const Camera& camera,
                                              const std::vector<Plane>& viewPlanes, int32_t method,
                                              RenderSurface* surface, Matrix4& worldToShadow) {
    (void)method; // the light-space perspective fit is the only method
    drewMap_ = false;
    if (surface == nullptr) {
        return false;
    }
    // Without a depth texture there is no size to draw the map at; the light stays unshadowed.
    RenderTexture* depth = surface->GetDepthTexture();
    if (depth == nullptr) {
        return false;
    }
    Matrix4 m;
    GraphicsShadowMapRenderer renderer(light_, region_);
    const GraphicsEngine* engine = GetGraphicsEngine();
    renderer.SetDrawTerrain(engine == nullptr || engine->IsTerrainEnabled());
    renderer.SetDrawGridTiles(engine == nullptr || engine->AreGridTilesEnabled());
    renderer.SetDrawMeshes(engine == nullptr || engine->AreMeshesEnabled());
    renderer.SetDrawGrass(false);
    renderer.SetDrawEffects(false);
    renderer.SetDrawDecals(false);
    renderer.SetDrawWater(false);
    if (!Casters().empty()) {
        const Vec3 d = lightFrame_.row2;
        ShadowScratch& scratch = Scratch();
        std::vector<Plane>& clipped = scratch.clipped;
        clipped.assign(viewPlanes.begin(), viewPlanes.end());
        const auto& b = casterBox_;
        // A point is inside where n . p + d >= 0: a box from x = 2 to 6 gives x - 2 >= 0 and 6 - x
        // >= 0.
        clipped.emplace_back(1.0f, 0.0f, 0.0f, -b[0]);
        clipped.emplace_back(-1.0f, 0.0f, 0.0f, b[3]);
        clipped.emplace_back(0.0f, 1.0f, 0.0f, -b[1]);
        clipped.emplace_back(0.0f, -1.0f, 0.0f, b[4]);
        clipped.emplace_back(0.0f, 0.0f, 1.0f, -b[2]);
        clipped.emplace_back(0.0f, 0.0f, -1.0f, b[5]);
        // This is the scratch volume's own list: filling it sets the volume searched below, and
        // the near plane joins it only after that search.
        std::vector<Plane>& planes = scratch.volume.GetPlanes();
        GetShadowCasterPlanes(clipped, d, planes);
        std::vector<Entity*>& entities = scratch.entities;
        entities.clear();
        if (region_ != nullptr) {
            region_->GetEntitiesInVolume(entities, scratch.volume, false, 0);
        }
        float nearDistance = kInf;
        for (Entity* entity : entities) {
            if (entity == nullptr || !entity->IsA<Actor>() || !entity->IsVisible() ||
                !static_cast<Actor*>(entity)->CastsShadows()) {
                continue;
            }
            const AABB& bounds = entity->GetBounds(false);
            WorldVec3 origin(entity->GetRegion(), bounds.center);
            if (origin.GetRegion() != nullptr && region_ != nullptr) {
                // Bounds are in the entity's region, and distances along d compare only within one
                // region's coordinates.
                origin.ChangeRegion(region_);
            }
            const Vec3 o = origin.GetRegionPosition();
            const Vec3 e = bounds.half;
            // The least distance of the box along d: with d = (0, -1, 0), centre height 3 and half
            // height 1 it is -3 - 1 = -4, and the plane made from it keeps heights up to 4.
            nearDistance = std::min(nearDistance,
                                    Dot(d, o) - (e.x * std::fabs(d.x) + e.y * std::fabs(d.y) + e.z * std::fabs(d.z)));
        }
        // No actor qualified, so the near side of the caster box stands in, by the same formula.
        if (nearDistance == kInf) {
            const Vec3 centre{(b[0] + b[3]) * 0.5f, (b[1] + b[4]) * 0.5f, (b[2] + b[5]) * 0.5f};
            const Vec3 size{b[3] - b[0], b[4] - b[1], b[5] - b[2]};
            nearDistance =
                Dot(d, centre) - 0.5f * (std::fabs(d.x) * size.x + std::fabs(d.y) * size.y + std::fabs(d.z) * size.z);
        }
        if (nearDistance != kInf) {
            planes.emplace_back(d, -nearDistance);
        }
        for (const Plane& plane : planes) {
            if (!std::isfinite(plane.d)) {
                return false;
            }
        }
        m = FitLightSpacePerspective(camera, d, planes);
        // A volume without corners or of no depth gives no usable projection.
        if (!IsFinite(m)) {
            return false;
        }
        Matrix4 bias;
        // Takes clip x and y from -1..1 to 0..1 with y turned over: y = 1 becomes 0 and y = -1
        // becomes 1. The map itself is drawn with m, without this step.
        bias.m[0] = {0.5f, 0.0f, 0.0f, 0.5f};
        bias.m[1] = {0.0f, -0.5f, 0.0f, 0.5f};
        worldToShadow = Multiply(bias, m);
        // Holds no planes, as the entities were already chosen by the shadow volume.
        ConvexVolume none;
        for (Entity* entity : entities) {
            if (entity == nullptr || entity->GetRegion() == nullptr) {
                continue;
            }
            renderer.GetRegionTransform(entity->GetRegion());
            entity->CollectRenderables(renderer, none);
        }
        if (engine != nullptr && engine->IsShadowDebugShown() && engine->IsStatisticsShown()) {
            Engine& statistics = TheEngine();
            statistics.PrintStatistics("Directional shadow: %d planes in frustum.",
                                       static_cast<int32_t>(planes.size()));
            for (size_t r = 0; r < 4; ++r) {
                const auto& row = worldToShadow.m[r];
                statistics.PrintStatistics(r == 0 ? " matrix: <%.4f, %.4f, %.4f, %.4f>"
                                                  : "         <%.4f, %.4f, %.4f, %.4f>",
                                           row[0], row[1], row[2], row[3]);
            }
        }
        drewMap_ = true;
    }
    renderer.SetLightMatrix(m, {0, 0, depth->GetWidth(), depth->GetHeight()});
    renderer.RenderShadowMap(canvas, surface, GraphicsNormalRenderer::StyleHashes().shadow);
    return true;
}

// Lays a perspective across the light direction, as light space perspective shadow maps do, so
// that what is near the eye gets more of the map. The map's y runs along the view and its depth
// along the light. With view and light exactly parallel sinGamma is 0 and the matrix comes out
// non-finite, which the caller rejects.
Matrix4 ShadowCasterSet::FitLightSpacePerspective(const Camera& camera, Vec3 l, const std::vector<Plane>& planes) {
    const Vec3 eye = camera.GetTransform().t;
    const Vec3 v = camera.GetTransform().row2;
    // The part of the view direction at right angles to the light.
    const Vec3 f = Cross(Cross(l, v), l).Normalized();
    const Coords a = Coords::LookAlong(eye, f, -l);
    std::vector<Vec3>& corners = Scratch().corners;
    corners.clear();
    GetCorners(corners, kMaxCorners, planes);
    const Coords aInverse = a.Inverse();
    float minZ = kInf;
    float maxZ = -kInf;
    for (Vec3 p : corners) {
        const float z = aInverse.TransformPoint(p).z;
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    const float delta = std::fabs(maxZ - minZ);
    const float cosine = Dot(v, l);
    const float sinGamma = std::sqrt(1.0f - cosine * cosine);
    const float zn = 1.0f / sinGamma;
    // With the view at right angles to the light and delta 8, sinGamma and zn are 1, n = 1 +
    // sqrt(1 * 9) = 4 and fa = 12.
    const float n = (zn + std::sqrt(zn * (zn + delta * sinGamma))) / sinGamma;
    const float fa = n + delta;
    const Coords b = Coords::LookAlong(eye + (10.0f - 10.0f * n) * f, f, -l);
    const Coords bInverse = b.Inverse();
    // h and c send depth n to -1 and fa to 1: with 4 and 12, h = 2 and c = -12, so (8 - 12) / 4 =
    // -1 and (24 - 12) / 12 = 1.
    const float h = (fa + n) / delta;
    const float c = -2.0f * n * fa / delta;
    Vec3 lo{kInf, kInf, kInf};
    Vec3 hi{-kInf, -kInf, -kInf};
    for (Vec3 p : corners) {
        const Vec3 q = bInverse.TransformPoint(p);
        const Vec3 s{-q.x / q.z, q.y / q.z, (h * q.z + c) / q.z};
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y), std::min(lo.z, s.z)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y), std::max(hi.z, s.z)};
    }
    Matrix4 fit;
    // Stretches the corners' bounds over the clip box: x and, in row 1, the depth along f go to
    // -1..1, while row 2 sends hi.y, the near side, to 0 and lo.y to 1. A zero extent divides by
    // zero and so fails the caller's test.
    fit.m[0] = {-2.0f / (hi.x - lo.x), 0.0f, -(hi.x + lo.x) / (hi.x - lo.x), 0.0f};
    fit.m[1] = {0.0f, 0.0f, 2.0f * h / (hi.z - lo.z) - (hi.z + lo.z) / (hi.z - lo.z), 2.0f * c / (hi.z - lo.z)};
    fit.m[2] = {0.0f, -1.0f / (hi.y - lo.y), hi.y / (hi.y - lo.y), 0.0f};
    fit.m[3] = {0.0f, 0.0f, 1.0f, 0.0f};
    return Multiply(fit, CoordsToMatrix(bInverse));
}

} // namespace GAME
