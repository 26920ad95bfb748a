/*
 * Draws the depth of the scene as a light sees it and feeds the shaders of that pass the light's
 * data. SetLightMatrix has to come before RenderShadowMap, because the viewport and the projection
 * of the portal occluders are taken from it. The BeginShader hook of the base class leads to
 * SetShaderParameters, which writes the constants. The lookup texture is file-wide state shared by
 * the renderers and managed through the static methods.
 */
#include "Engine/Scene/GraphicsShadowMapRenderer.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Utility/Time/Timer.h"

namespace GAME {
namespace {

// Null before LoadLookupTexture and again after ReleaseLookupTexture, so its users test it first.
GraphicsTexture* gLookupTexture = nullptr;

struct ShadowNames {
    Md5Digest lightPosition = HashName("lightPosition");
    Md5Digest lightMaxDistance = HashName("lightMaxDistance");
    Md5Digest lightDirection = HashName("lightDirection");
    Md5Digest depthLookupTexture = HashName("depthLookupTexture");
    Md5Digest time = HashName("time");
    Md5Digest shadowPass = HashName("shadow");
};

// The local static is built on first use, so the names are hashed once and not for each shader.
const ShadowNames& Names() {
    static const ShadowNames names;
    return names;
}

} // namespace

GraphicsShadowMapRenderer::GraphicsShadowMapRenderer(const LightDescription& light, Region* region) : light_(light) {
    region_ = region;
}

void GraphicsShadowMapRenderer::SetLightMatrix(const Matrix4& matrix, const IntRect& viewport) {
    viewProjection_ = matrix;
    viewport_ = viewport;
}

void GraphicsShadowMapRenderer::RenderShadowMap(GraphicsCanvas& canvas, RenderSurface* surface,
                                                const Md5Digest& style) {
    canvas.SetRenderTarget(surface);
    canvas.SetViewport(viewport_);
    canvas.Clear(ClearFlags::kDepth);
    RenderPasses(canvas, style);
    if (light_.GetType() == LightDescription::kDirectional) {
        DrawPortalOccluders(canvas);
    }
    canvas.Flush(false);
    canvas.SetViewport(viewport_);
}

void GraphicsShadowMapRenderer::DrawPortalOccluders(GraphicsCanvas& canvas) {
    GraphicsShader2* shader = GetPortalMaskShader();
    if (shader == nullptr) {
        return;
    }
    GraphicsPrimitiveDrawer drawer(&canvas);
    drawer.SetShader(shader, Names().shadowPass);
    drawer.SetView(region_, camera_, viewport_);
    // The light's matrix follows SetView, which was given the camera, so that the portals are
    // projected like the casters.
    drawer.SetMatrix(viewProjection_);
    drawer.Begin(false);
    drawer.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (const auto& [region, transform] : regionTransforms_) {
        if (region == nullptr) {
            continue;
        }
        for (int i = 0; i < region->GetNumPortals(); ++i) {
            if (const Portal* portal = region->GetPortal(i)) {
                portal->DrawPolygon(drawer, transform);
            }
        }
    }
    drawer.End();
}

void GraphicsShadowMapRenderer::SetShaderParameters(GraphicsCanvas& canvas, GraphicsShader2& shader) {
    (void)canvas;
    const ShadowNames& n = Names();
    // A point light is sent in region_'s coordinates. If either region is null, neither its
    // position nor its range is written.
    if (light_.GetType() == LightDescription::kPoint) {
        if (light_.GetCoordinateFrame().GetRegion() != nullptr && region_ != nullptr) {
            const Vec3 p = region_->ToLocalCoords(light_.GetCoordinateFrame().GetOrigin());
            shader.SetFloat3(n.lightPosition, 0, p.x, p.y, p.z);
            shader.SetFloat(n.lightMaxDistance, 0, light_.GetRadius());
        }
    } else if (light_.GetType() == LightDescription::kDirectional) {
        // Row 2 goes out as it stands, while ShadowCasterSet builds its light frame along the
        // negated row.
        const Vec3 d = light_.GetCoordinateFrame().GetRow(2);
        shader.SetFloat3(n.lightDirection, 0, d.x, d.y, d.z);
    }
    const GraphicsEngine* engine = GetGraphicsEngine();
    if (engine != nullptr && engine->GetGpuClass() == 6 && gLookupTexture != nullptr) {
        shader.SetTexture(n.depthLookupTexture, 0, gLookupTexture->GetCurrentFrame());
    }
    // Milliseconds become seconds: a clock of 2500 gives 2.5.
    shader.SetFloat(n.time, 0, static_cast<float>(GameTimer::CurrentTime()) * 0.001f);
}

void GraphicsShadowMapRenderer::LoadLookupTexture(GraphicsEngine& engine) {
    // A repeated call keeps the loaded texture; after a load that returned null the next call
    // tries again.
    if (gLookupTexture == nullptr) {
        gLookupTexture = engine.LoadTexture(kLookupTextureName);
    }
}

void GraphicsShadowMapRenderer::ReleaseLookupTexture(GraphicsEngine& engine) {
    if (gLookupTexture != nullptr) {
        engine.UnloadTexture(gLookupTexture);
        // Cleared so that a second release does nothing and a later load fetches the texture
        // again.
        gLookupTexture = nullptr;
    }
}

GraphicsTexture* GraphicsShadowMapRenderer::GetLookupTexture() {
    return gLookupTexture;
}

} // namespace GAME
