// The scene renderer that draws shadow casters into a light's render surface. It uses the base's
// region registration, collection and sorted drawing unchanged and adds the light, a light matrix
// in place of the camera's projection, its own shader constants and, for a directional light, the
// portal polygons as occluders. One per shadow map per frame, made on the stack by the caster set
// of the normal renderer. The depth lookup texture it binds on tier 6 is shared and lives from
// graphics start-up to shutdown. Main thread only.
#pragma once

#include "Engine/Scene/GraphicsSceneRenderer.h"

namespace GAME {

class GraphicsTexture;
class RenderSurface;

class GraphicsShadowMapRenderer : public GraphicsSceneRenderer {
public:
    static constexpr const char* kLookupTextureName = "System/Textures/DepthMapLookup.tex";

    GraphicsShadowMapRenderer(const LightDescription& light, Region* region);

    void BeginShader(GraphicsCanvas& canvas, GraphicsShader2& shader) override { SetShaderParameters(canvas, shader); }
    bool IsShadowPass() const override { return true; }

    void SetShaderParameters(GraphicsCanvas& canvas, GraphicsShader2& shader);
    /// The light's view-projection (what renderables read as the view-projection) and viewport.
    void SetLightMatrix(const Matrix4& matrix, const IntRect& viewport);
    /// Clears the surface's depth and draws every pass of the style, then the portal occluders of a
    /// directional light.
    void RenderShadowMap(GraphicsCanvas& canvas, RenderSurface* surface, const Md5Digest& style);

    const LightDescription& GetLight() const { return light_; }

    static void LoadLookupTexture(GraphicsEngine& engine);
    static void ReleaseLookupTexture(GraphicsEngine& engine);
    static GraphicsTexture* GetLookupTexture();

private:
    void DrawPortalOccluders(GraphicsCanvas& canvas);

    LightDescription light_;
};

} // namespace GAME
