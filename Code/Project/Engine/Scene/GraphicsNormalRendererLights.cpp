// The frame light list of the normal renderer, the lighting style keys and the constants it sets
// on every shader pass it begins.
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/World/Region.h"

#include <algorithm>
#include <cmath>

namespace GAME {
namespace {

// The keys are hashed when the struct is constructed, so setting the constants of a shader pass
// costs no hashing by name.
struct ConstantNames {
    Md5Digest cameraOrigin = HashName("cameraOrigin");
    Md5Digest time = HashName("time");
    Md5Digest fogColor = HashName("fogColor");
    Md5Digest depthFogParams = HashName("depthFogParams");
    Md5Digest heightFogParams = HashName("heightFogParams");
    Md5Digest transparencyHeight = HashName("transparencyHeight");
    Md5Digest skyAmbientColor = HashName("skyAmbientColor");
    Md5Digest groundAmbientColor = HashName("groundAmbientColor");
    Md5Digest lightColor = HashName("lightColor");
    Md5Digest lightPosition = HashName("lightPosition");
    Md5Digest lightMaxDistance = HashName("lightMaxDistance");
    Md5Digest lightShadowIntensity = HashName("lightShadowIntensity");
    Md5Digest lightDirection = HashName("lightDirection");
    Md5Digest worldToShadowMatrix = HashName("worldToShadowMatrix");
    Md5Digest shadowBluriness = HashName("shadowBluriness");
    Md5Digest shadowTexture = HashName("shadowTexture");
    Md5Digest alphaMaskFactor = HashName("alphaMaskFactor");
};

// The table is built on the first call rather than at program start, so it does not depend on the
// order in which static objects are initialised.
const ConstantNames& Names() {
    static const ConstantNames names;
    return names;
}

// The area is cut to whole pixels: 10.5 by 3 gives 31. Areas that differ only in the fraction
// count as equal in the light sort.
int32_t ScreenArea(const RenderRectF& r) {
    return static_cast<int32_t>(r.width * r.height);
}

} // namespace

// The hashes fill the struct by position, so their order here has to follow the order of its
// fields.
const LightingStyles& GraphicsNormalRenderer::StyleHashes() {
    static const LightingStyles styles{HashName("ambientLightStyle"),
                                       HashName("dLightDiffuseAmbientStyle"),
                                       HashName("pLightDiffuseAmbientStyle"),
                                       HashName("dLightDiffuseStyle"),
                                       HashName("pLightDiffuseStyle"),
                                       HashName("emissiveStyle"),
                                       HashName("depthStyle"),
                                       HashName("shadow")};
    return styles;
}

// This only looks the region up and never adds it. A light whose region was not added gets the
// identity, as if it stood in the camera's region.
Coords GraphicsNormalRenderer::LightTransform(const LightDescription& light) const {
    const Coords* t = FindRegionTransform(light.GetCoordinateFrame().GetRegion());
    return t != nullptr ? *t : Coords::Identity();
}

// Each entry points into lights_, so no light may be added while the list is in use: growth of the
// vector would leave the pointers dangling. The list is appended to and not cleared here, and the
// sort covers whatever it already held.
void GraphicsNormalRenderer::BuildLightList(GraphicsCanvas& canvas, std::vector<FrameLight>& out) {
    const RenderRectF whole = WholeViewport();
    for (const LightDescription& light : lights_) {
        FrameLight entry;
        entry.light = &light;
        if (light.GetType() == LightDescription::kPoint) {
            const Coords t = LightTransform(light);
            // The centre is moved to scene space because RenderShadowMaps tests this sphere
            // against the scene-space boxes of the renderables.
            entry.sphere = {t.TransformPoint(light.GetCoordinateFrame().GetOrigin().GetRegionPosition()),
                            light.GetRadius()};
            if (debugLights_) {
                DebugRenderManager::Instance().AddSphere(region_, entry.sphere, {1.0f, 1.0f, 0.0f, 1.0f});
            }
            entry.scissor = ComputeLightScissorRect(entry.sphere, camera_, viewport_);
        } else {
            // A light that is not a point light has no sphere to bound it, so it covers the whole
            // viewport and sorts among the largest.
            entry.scissor = whole;
        }
        // A point light behind the camera or wholly beside the view comes back with an empty
        // rectangle and is dropped here, before it can take a shadow surface.
        if (entry.scissor.width > 0.0f && entry.scissor.height > 0.0f) {
            out.push_back(entry);
        }
    }
    const GraphicsEngine* engine = GetGraphicsEngine();
    // The lowest detail setting puts the shadowed lights first, since only the first of each kind
    // gets a map.
    const bool lowDetail = engine != nullptr && engine->UseLowDetailLights();
    std::sort(out.begin(), out.end(), [lowDetail](const FrameLight& a, const FrameLight& b) {
        if (lowDetail && a.light->GetCastsShadows() != b.light->GetCastsShadows()) {
            return a.light->GetCastsShadows();
        }
        return ScreenArea(a.scissor) > ScreenArea(b.scissor);
    });
    // This has to follow the sort, because surfaces go to the first shadow-casting light of each
    // kind in list order. It also gives every entry a default surface and an identity matrix,
    // which SetShaderParameters later reads for lights without a map.
    RenderShadowMaps(canvas, out);
    if (engine != nullptr && engine->IsStatisticsShown() && debugLights_) {
        TheEngine().PrintStatistics("%d lights", static_cast<int32_t>(out.size()));
    }
}

// Bounds the light on screen by the lines from the eye that touch its sphere, worked out once in
// the XZ plane and once in the YZ plane of camera space. Where such lines are of no use, because
// the eye is inside or close to the sphere, the answer is the whole viewport, which is larger than
// needed but cuts nothing off.
RenderRectF GraphicsNormalRenderer::ComputeLightScissorRect(const Sphere& sphere, const Camera& camera,
                                                            const IntRect& viewport) {
    const float w = static_cast<float>(viewport.width);
    const float h = static_cast<float>(viewport.height);
    const RenderRectF whole{0.0f, 0.0f, w, h};
    const Vec3 c = camera.GetTransform().Inverse().TransformPoint(sphere.center);
    const float r = sphere.radius;
    // The circles below use r + 1, so a depth of at least r + 2 keeps the eye outside them and the
    // touching lines exist. With r = 5 the depth must be 7 or more against a circle of 6.
    if (c.z >= r + 2.0f) {
        const float halfDistanceXZ = std::sqrt(c.x * c.x + c.z * c.z) * 0.5f;
        const float halfDistanceYZ = std::sqrt(c.y * c.y + c.z * c.z) * 0.5f;
        Vec2 p1;
        Vec2 p2;
        Vec2 q1;
        Vec2 q2;
        // By Thales' theorem the touching points lie on the circle whose diameter runs from the
        // eye to the sphere's centre. That circle has its centre at half of c and half the
        // distance as radius, and it is intersected with the enlarged light circle.
        if (!IntersectCircles({c.x, c.z}, {c.x * 0.5f, c.z * 0.5f}, r + 1.0f, halfDistanceXZ, p1, p2) ||
            !IntersectCircles({c.y, c.z}, {c.y * 0.5f, c.z * 0.5f}, r + 1.0f, halfDistanceYZ, q1, q2)) {
            return whole;
        }
        const float t = std::tan(camera.GetFieldOfView() * 0.5f);
        const float a = w / h;
        // In these points y holds the depth. Dividing by depth, aspect and tangent gives -1..1,
        // which is then mapped to pixels. With w = 800, h = 600 and t = 1, a point at x = -2 and
        // depth 3 gives 2 / 4 = 0.5, hence pixel 600. The result relies on IntersectCircles
        // returning its points in a fixed order; swapped, the width would turn negative and
        // BuildLightList would drop the light.
        const float left = std::max((std::clamp(-p1.x / (p1.y * a * t), -1.0f, 1.0f) * 0.5f + 0.5f) * w, 0.0f);
        const float top = std::max((std::clamp(-q1.x / (q1.y * t), -1.0f, 1.0f) * 0.5f + 0.5f) * h, 0.0f);
        // Both edges are clamped to the viewport, so a sphere entirely past one side gets the same
        // value for left and right and thus a width of zero.
        const float right = std::min(std::clamp(-p2.x / (p2.y * a * t), -1.0f, 1.0f) * w / 2.0f + w / 2.0f, w);
        const float bottom = std::min(std::clamp(-q2.x / (q2.y * t), -1.0f, 1.0f) * h / 2.0f + h / 2.0f, h);
        return {left, top, right - left, bottom - top};
    }
    // The sphere is wholly behind the camera. With r = 5 a depth of -7 gives the empty rectangle,
    // while -6 still falls through to the whole viewport.
    if (c.z < -(r + 1.0f)) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return whole;
}

// GPU class 6 reads the shadow map from the surface's colour texture; any other class, or no
// engine at all, reads the depth texture.
RenderTexture* GraphicsNormalRenderer::ShadowTextureOf(const RenderSurface* surface) const {
    if (surface == nullptr) {
        return nullptr;
    }
    const GraphicsEngine* engine = GetGraphicsEngine();
    const bool tier6 = engine != nullptr && engine->GetGpuClass() == 6;
    return tier6 ? surface->GetColorTexture() : surface->GetDepthTexture();
}

void GraphicsNormalRenderer::SetShaderParameters(GraphicsCanvas& canvas, GraphicsShader2& shader) {
    (void)canvas;
    const ConstantNames& n = Names();
    const Vec3 eye = camera_.GetTransform().t;
    shader.SetFloat3(n.cameraOrigin, 0, eye.x, eye.y, eye.z);
    // A frameTime_ of 2500 reaches the shaders as 2.5.
    shader.SetFloat(n.time, 0, static_cast<float>(frameTime_) * 0.001f);
    shader.SetFloat3(n.fogColor, 0, fogColor_[0], fogColor_[1], fogColor_[2]);
    shader.SetFloat3(n.depthFogParams, 0, depthFog_[0], depthFog_[1], depthFog_[2]);
    const float regionY = region_ != nullptr ? static_cast<float>(region_->GetOffset().y) : 0.0f;
    // Shaders work in scene space, whose origin is the camera region's, so the region's height
    // offset is taken off: a fog value of 50 in a region at height 20 becomes 30.
    shader.SetFloat3(n.heightFogParams, 0, heightFog_[0] - regionY, heightFog_[1], heightFog_[2]);
    shader.SetFloat(n.transparencyHeight, 0, portalValue_);
    shader.SetFloat3(n.skyAmbientColor, 0, skyAmbientColor_[0], skyAmbientColor_[1], skyAmbientColor_[2]);
    shader.SetFloat3(n.groundAmbientColor, 0, groundAmbientColor_[0], groundAmbientColor_[1], groundAmbientColor_[2]);
    // The light constants are set only while a light is current; passes drawn without one get just
    // the values above and the mask factor.
    if (currentLight_ != nullptr && currentLight_->light != nullptr) {
        const LightDescription& light = *currentLight_->light;
        const auto& colour = light.GetColor();
        shader.SetFloat3(n.lightColor, 0, colour[0], colour[1], colour[2]);
        const Coords t = LightTransform(light);
        if (light.GetType() == LightDescription::kPoint) {
            const Vec3 p = t.TransformPoint(light.GetCoordinateFrame().GetOrigin().GetRegionPosition());
            shader.SetFloat3(n.lightPosition, 0, p.x, p.y, p.z);
            shader.SetFloat(n.lightMaxDistance, 0, light.GetRadius());
            shader.SetFloat(n.lightShadowIntensity, 0, light.GetShadowIntensity());
            // The zero overwrites a direction that a directional light may have set on the same
            // shader before.
            shader.SetFloat3(n.lightDirection, 0, 0.0f, 0.0f, 0.0f);
        } else if (light.GetType() == LightDescription::kDirectional) {
            // A direction goes through TransformVector, not TransformPoint, as the offset between
            // regions must not shift it.
            const Vec3 d = t.TransformVector(light.GetCoordinateFrame().GetRow(2));
            shader.SetFloat3(n.lightDirection, 0, d.x, d.y, d.z);
        }
        shader.SetMatrix4x4(n.worldToShadowMatrix, 0, MatrixRows(currentLight_->worldToShadow));
        if (RenderTexture* texture = ShadowTextureOf(currentLight_->shadowSurface)) {
            // Dividing by the map's width turns a blur given in texels into texture coordinates: 2
            // on a map 1024 wide is about 0.002.
            shader.SetFloat(n.shadowBluriness, 0, shadowBlurriness_ / static_cast<float>(texture->GetWidth()));
            shader.SetTexture(n.shadowTexture, 0, texture);
        }
    }
    shader.SetFloat4(n.alphaMaskFactor, 0, {alphaMaskFactor_, alphaMaskFactor_, alphaMaskFactor_, alphaMaskFactor_});
}

} // namespace GAME
