// The lit scene renderer. Over what the base gathered it builds the frame's light list (sorted,
// scissored, with shadow maps), then draws a fixed sequence: the opaque layers lit by each light
// in turn (the first light carrying the ambient term), the second opaque band, an emissive pass,
// and the transparent items back to front, with depth passes first. It sets the frame's shader
// constants (camera, clock, fog, ambient, light, shadow) whenever a shader pass begins.
//
// One renderer per view per frame, made on the stack by the world view, the planar reflections or
// a preview scene. The three shadow surfaces it samples are shared by every renderer and live from
// CreateRenderTargets to ReleaseRenderTargets (the graphics engine calls both). Main thread only.
#pragma once

#include "Engine/Graphics/RenderTypes.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class Entity;
class RenderSurface;
class RenderTexture;

/// One light that reaches the screen this frame.
struct FrameLight {
    const LightDescription* light = nullptr;
    /// Screen rectangle (viewport pixels) the light's passes are clipped to.
    RenderRectF scissor;
    /// The surface whose texture the light's passes sample; null until shadows are set up.
    RenderSurface* shadowSurface = nullptr;
    /// Scene to shadow-texture space; the identity unless a map was drawn.
    Matrix4 worldToShadow;
    /// Point light: centre in scene space and radius; other lights zero.
    Sphere sphere;
};

/// The lighting styles, by name key, computed once.
struct LightingStyles {
    Md5Digest ambient;
    Md5Digest directionalDiffuseAmbient;
    Md5Digest pointDiffuseAmbient;
    Md5Digest directionalDiffuse;
    Md5Digest pointDiffuse;
    Md5Digest emissive;
    Md5Digest depth;
    Md5Digest shadow;
};

class GraphicsNormalRenderer : public GraphicsSceneRenderer {
public:
    static constexpr size_t kReservedItems = 512;
    /// The no-shadow surface's size.
    static constexpr int32_t kNoShadowSize = 16;

    GraphicsNormalRenderer();

    void BeginShader(GraphicsCanvas& canvas, GraphicsShader2& shader) override { SetShaderParameters(canvas, shader); }
    void OnRegionAdded(Region* region, const Coords& transform, const ConvexVolume& planes,
                       const WorldFrustum* portal) override {
        CollectRegion(region, transform, planes, portal);
    }

    /// The frame's constants on the shader's current pass.
    void SetShaderParameters(GraphicsCanvas& canvas, GraphicsShader2& shader);
    /// Forwards to the region's renderable collection.
    void CollectRegion(Region* region, const Coords& transform, const ConvexVolume& planes, const WorldFrustum* portal);

    // --- Settings ---

    void SetClearColor(float r, float g, float b) { clearColor_ = {r, g, b, 1.0f}; }
    void SetBackgroundTexture(RenderTexture* texture) { backgroundTexture_ = texture; }
    void SetShadowBlurriness(float value) { shadowBlurriness_ = value; }
    void SetDebugLights(bool on) { debugLights_ = on; }
    void SetShadowsEnabled(bool on) { shadowsEnabled_ = on; }
    /// The surface the first shadowed directional light draws its map into, for a view of its
    /// own size (a scene in the interface); null takes the shared map of the screen's size.
    void SetDirectionalShadowSurface(RenderSurface* surface) { directionalShadowSurface_ = surface; }
    void SetLightingEnabled(bool on) { lightingEnabled_ = on; }
    void SetLitTransparency(bool on) { litTransparency_ = on; }
    void SetRenderEnabled(bool on) { renderEnabled_ = on; }
    void SetFillMode(int32_t mode) { fillMode_ = mode; }
    /// A user clip plane (normal, distance) in scene space; switches it on.
    void SetClipPlane(const std::array<float, 4>& plane) {
        clipPlane_ = plane;
        clipPlaneEnabled_ = true;
    }
    void SetSkyAmbientColor(const std::array<float, 4>& colour) { skyAmbientColor_ = colour; }
    void SetGroundAmbientColor(const std::array<float, 4>& colour) { groundAmbientColor_ = colour; }
    void SetFogColor(const std::array<float, 4>& colour) { fogColor_ = colour; }
    /// Stored as start, 1 / (end - start) (0 when they are equal), third.
    void SetDepthFog(float start, float end, float third) { depthFog_ = FogParameters(start, end, third); }
    void SetHeightFog(float start, float end, float third) { heightFog_ = FogParameters(start, end, third); }

    const std::array<float, 3>& GetDepthFog() const { return depthFog_; }
    const std::array<float, 3>& GetHeightFog() const { return heightFog_; }
    const std::array<float, 4>& GetClipPlaneClip() const { return clipPlaneClip_; }
    const std::vector<FrameLight>& GetFrameLights() const { return frameLights_; }
    float GetAlphaMaskFactor() const { return alphaMaskFactor_; }
    const FrameLight* GetCurrentLight() const { return currentLight_; }

    // --- Drawing ---

    /// Renders the collected scene into the target (null: the canvas's default surface).
    void Render(GraphicsCanvas& canvas, RenderSurface* target);
    /// One style over every layer with a temporary light covering the viewport; clears first when
    /// clearFlags is not 0.
    void RenderStyle(GraphicsCanvas& canvas, const LightDescription* light, const Md5Digest& style,
                     uint32_t clearFlags);
    /// Adds the regions visible inside the view planes; without includeUnloaded only loaded ones.
    void CollectVisibleRegions(bool includeUnloaded);
    /// Registers the region and lets the dynamic entities of its level inside the box add
    /// their renderables.
    void AddPortalNeighbour(Region* region, const OrientedBox& box, const Coords& transform);
    /// Collects and draws one style over an inclusive layer range.
    void RenderPasses(GraphicsCanvas& canvas, const Md5Digest& style, int32_t minLayer, int32_t maxLayer,
                      const Sphere* sphere);
    using GraphicsSceneRenderer::RenderPasses;

    // --- Lights (in GraphicsNormalRendererLights.cpp) ---

    /// Fills the frame light list, sorts it and renders the shadow maps.
    void BuildLightList(GraphicsCanvas& canvas, std::vector<FrameLight>& out);
    /// The screen rectangle of a sphere (x, y, width, height); empty when wholly behind the eye.
    static RenderRectF ComputeLightScissorRect(const Sphere& sphere, const Camera& camera, const IntRect& viewport);
    static const LightingStyles& StyleHashes();

    // --- Shadows (in GraphicsNormalRendererShadows.cpp) ---

    void RenderShadowMaps(GraphicsCanvas& canvas, std::vector<FrameLight>& lights);

    // --- Shared surfaces ---

    static void CreateRenderTargets(GraphicsCanvas& canvas, int32_t width, int32_t height);
    static void ReleaseRenderTargets(GraphicsCanvas& canvas);
    static void ClearRenderTargets(GraphicsCanvas& canvas);
    static RenderSurface* GetDirectionalShadowSurface();
    static RenderSurface* GetPointShadowSurface();
    static RenderSurface* GetNoShadowSurface();
    /// The directional map for a view of its own size, for SetDirectionalShadowSurface: one for
    /// each size, shared by the views of that size (each draws it before it reads it), in the
    /// shared maps' formats. Made white on first use, released with the shared maps (a device
    /// reset, a change of the colour format) and made again when next asked for. Null when no
    /// surface could be made.
    static RenderSurface* GetViewShadowSurface(GraphicsCanvas& canvas, int32_t width, int32_t height);
    /// The largest count RenderPasses has met.
    static size_t GetLargestItemCount();

private:
    static std::array<float, 3> FogParameters(float start, float end, float third) {
        return {start, end == start ? 0.0f : 1.0f / (end - start), third};
    }
    void RenderScenePasses(GraphicsCanvas& canvas);
    void RenderLitLayers(GraphicsCanvas& canvas, bool withAmbient, int32_t minLayer, int32_t maxLayer);
    void RenderTransparent(GraphicsCanvas& canvas, std::vector<RenderItem>& items);
    void RenderTransparentGroup(GraphicsCanvas& canvas, std::span<const RenderItem> run);
    /// Draws the items with each shader pass re-resolved for the style; items without one are left out.
    void DrawRunWithStyle(GraphicsCanvas& canvas, std::span<const RenderItem> run, const Md5Digest& style);
    void DrawShadowMapOverlay(GraphicsCanvas& canvas);
    /// Draws once per directional or point light of the list, through draw (lit style, culling
    /// sphere or null), with the light current and its scissor applied.
    template <class Draw>
    void ForEachLitPass(GraphicsCanvas& canvas, bool withAmbient, Draw&& draw);
    /// The renderer's viewport as a float rectangle.
    RenderRectF WholeViewport() const;
    void ApplyLightScissor(GraphicsCanvas& canvas, const RenderRectF& scissor);
    /// The region transform of the light's region (identity when it is not registered).
    Coords LightTransform(const LightDescription& light) const;
    RenderTexture* ShadowTextureOf(const RenderSurface* surface) const;

    float alphaMaskFactor_ = 1.0f;
    RenderTexture* backgroundTexture_ = nullptr;
    RenderSurface* directionalShadowSurface_ = nullptr;
    uint32_t frameTime_ = 0;
    int32_t pointShadowAssigned_ = 0;
    std::array<float, 4> clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    bool shadowsEnabled_ = true;
    bool lightingEnabled_ = true;
    int32_t fillMode_ = 0;
    bool renderEnabled_ = true;
    bool debugLights_ = false;
    bool litTransparency_ = true;
    std::array<float, 4> skyAmbientColor_{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> groundAmbientColor_{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> fogColor_{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 3> depthFog_{0.0f, 0.0f, 0.0f};
    std::array<float, 3> heightFog_{0.0f, 0.0f, 0.0f};
    float shadowBlurriness_ = 0.0f;
    const FrameLight* currentLight_ = nullptr;
    std::array<float, 4> clipPlane_{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 4> clipPlaneClip_{0.0f, 0.0f, 0.0f, 0.0f};
    bool clipPlaneEnabled_ = false;
    int32_t clearFlags_ = 33;

    /// The frame's lists, kept from frame to frame.
    struct NormalStorage {
        std::vector<FrameLight> frameLights;
        std::vector<RenderItem> transparent;
        std::vector<RenderItem> resolved;
        /// The box and the entities of the last portal neighbour.
        ConvexVolume neighbourPlanes;
        std::vector<Entity*> neighbours;
        void Clear() {
            frameLights.clear();
            transparent.clear();
            resolved.clear();
            neighbours.clear();
        }
    };
    ReusedStorage<NormalStorage> normalStorage_;
    std::vector<FrameLight>& frameLights_ = normalStorage_->frameLights;
};

} // namespace GAME
