// The base of the renderers that draw one 3D view: the lit normal renderer and the shadow-map
// renderer. For one view it gathers the camera with its viewport and clip planes, the regions in
// view with their offsets from the camera's region (scene space is the camera region's space),
// every visible renderable with its region and box, and the lights; it turns the renderables into
// render items, one per pass, sorts them by layer, shader and shader pass so that shader changes
// are few, and draws them. A renderer is made on the stack for one frame and filled by the world
// view (or a reflection, a preview scene, a shadow map); nothing of it outlives the frame except
// the item lists kept for reuse. Main thread only.
#pragma once

#include "Engine/Graphics/Camera.h"
#include "Engine/Scene/GraphicsRenderable.h"
#include "Engine/World/LightDescription.h"
#include "Engine/World/WorldFrustum.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/Rect.h"
#include "Utility/ReusedStorage.h"

#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

namespace GAME {

class GraphicsCanvas;
class GraphicsEngine;
class GraphicsShader2;
class Region;

/// One pass of one renderable: the unit that is sorted and drawn.
struct RenderItem {
    GraphicsRenderable* renderable = nullptr;
    Region* region = nullptr;
    uint32_t pass = 0;
    GraphicsShader2* shader = nullptr;
    /// Index of the shader pass named by the renderable's style for this pass.
    int32_t shaderPass = 0;
    /// Region to scene space (a translation).
    Coords regionTransform;
    /// The scene-space box.
    Vec3 center;
    Vec3 half;
    int32_t layer = 0;
    /// With a culling sphere: its centre less the region translation and its radius; else zero.
    Vec3 sphereCenter;
    float sphereRadius = 0.0f;
    void* passData = nullptr;
    /// The renderable's sort value (the pass opacity).
    float sortValue = 1.0f;
};

/// The pass flags: which kinds of objects add themselves to a renderer.
namespace ScenePass {
inline constexpr int32_t kTerrain = 0x01;
inline constexpr int32_t kGrass = 0x02;
inline constexpr int32_t kGridTiles = 0x04;
inline constexpr int32_t kMeshes = 0x08;
inline constexpr int32_t kEffects = 0x10;
inline constexpr int32_t kDecals = 0x20;
inline constexpr int32_t kWater = 0x40;
inline constexpr int32_t kLightMarkers = 0x80;
inline constexpr int32_t kDefault = 0x7f;
} // namespace ScenePass

class GraphicsSceneRenderer {
public:
    /// An entry of a renderable with its region and scene-space box.
    struct RenderableEntry {
        GraphicsRenderable* renderable = nullptr;
        Region* region = nullptr;
        Coords regionTransform;
        Vec3 center;
        Vec3 half;
    };
    using RegionTransforms = std::vector<std::pair<Region*, Coords>>;

    /// Orders of 16-bit indices: longer lists are drawn in their first kMaxItems entries.
    static constexpr size_t kMaxItems = 65535;
    static constexpr size_t kReservedAllPasses = 1024;

    GraphicsSceneRenderer() = default;
    virtual ~GraphicsSceneRenderer() = default;
    GraphicsSceneRenderer(const GraphicsSceneRenderer&) = delete;
    GraphicsSceneRenderer& operator=(const GraphicsSceneRenderer&) = delete;

    virtual const Camera& GetCamera() const { return camera_; }
    virtual const IntRect& GetViewport() const { return viewport_; }
    virtual const Matrix4& GetViewProjection() const { return viewProjection_; }
    /// Sets the derived renderer's values on the shader pass just selected.
    virtual void BeginShader(GraphicsCanvas& canvas, GraphicsShader2& shader) = 0;
    virtual bool IsShadowPass() const { return false; }
    /// A region was added: planes are the view volume in its coordinates, portal the portal
    /// volume when a portal clip is set. Nothing here; the normal renderer collects the region.
    virtual void OnRegionAdded(Region* region, const Coords& transform, const ConvexVolume& planes,
                               const WorldFrustum* portal) {}

    /// Camera region, camera, viewport and the view volume in the camera region's space.
    void SetCamera(Region* region, const Camera& camera, const IntRect& viewport, const std::vector<Plane>& planes);
    /// The portal volume (the fade state's clip planes, kept when it has planes) and the value
    /// (its focus distance, the shaders' "transparencyHeight").
    void SetPortalClip(const WorldFrustum& volume, float value);
    float GetPortalValue() const { return portalValue_; }
    Region* GetRegion() const { return region_; }
    const std::vector<Plane>& GetClipPlanes() const { return clipPlanes_; }
    const Coords& GetViewTransform() const { return viewTransform_; }

    /// The region's transform, adding the region (translation between the grid offsets) first.
    Coords GetRegionTransform(Region* region);
    /// Adds the region with the transform (a present entry stays) and calls OnRegionAdded.
    void AddRegion(Region* region, const Coords& transform);
    /// The map entry alone, no hook; a present entry stays.
    void SetRegionTransform(Region* region, const Coords& transform);
    /// The region's transform, or null when it was not added (valid until a region is added).
    const Coords* FindRegionTransform(const Region* region) const;
    const RegionTransforms& GetRegionTransforms() const { return regionTransforms_; }

    void AddRenderable(GraphicsRenderable* renderable, Region* region);
    const std::vector<RenderableEntry>& GetRenderables() const { return renderables_; }
    /// Copies the light in, unless its colour is exactly black.
    void AddLight(const LightDescription& light);
    const std::vector<LightDescription>& GetLights() const { return lights_; }

    /// Appends the items of every pass of the style in [lowest, highest]; with a sphere only of
    /// the renderables whose boxes meet it.
    void CollectPasses(std::vector<RenderItem>& out, const Md5Digest& style, int32_t lowest, int32_t highest,
                       const Sphere* sphere);
    /// Collects every pass of the style over all layers and draws them.
    void RenderPasses(GraphicsCanvas& canvas, const Md5Digest& style);
    /// Sorts the items by layer, shader and shader pass (stable) and draws them.
    void RenderPasses(GraphicsCanvas& canvas, std::span<const RenderItem> items, const Md5Digest& style);

    void SetDeviceClass(int32_t deviceClass) { deviceClass_ = deviceClass; }
    int32_t GetDeviceClass() const { return deviceClass_; }
    int32_t GetPassFlags() const { return passFlags_; }
    bool HasPassFlags(int32_t mask) const { return (passFlags_ & mask) != 0; }
    void SetDrawTerrain(bool on) { SetPassFlag(ScenePass::kTerrain, on); }
    void SetDrawGrass(bool on) { SetPassFlag(ScenePass::kGrass, on); }
    void SetDrawGridTiles(bool on) { SetPassFlag(ScenePass::kGridTiles, on); }
    void SetDrawMeshes(bool on) { SetPassFlag(ScenePass::kMeshes, on); }
    void SetDrawEffects(bool on) { SetPassFlag(ScenePass::kEffects, on); }
    void SetDrawDecals(bool on) { SetPassFlag(ScenePass::kDecals, on); }
    void SetDrawWater(bool on) { SetPassFlag(ScenePass::kWater, on); }
    void SetDrawLightMarkers(bool on) { SetPassFlag(ScenePass::kLightMarkers, on); }

    /// The shared "Shaders/PortalMask.ssh", loaded by the graphics engine at start-up.
    static void LoadPortalMaskShader(GraphicsEngine& engine);
    static void ReleasePortalMaskShader(GraphicsEngine& engine);
    static GraphicsShader2* GetPortalMaskShader();

    /// The largest count the all-passes form has met (it reports a new one above 1024).
    static size_t GetLargestPassCount();
    /// Shader passes begun by the sorted draws since the process started (for the statistics).
    static uint64_t GetShaderPassChanges();

protected:
    void SetPassFlag(int32_t bit, bool on) { passFlags_ = on ? (passFlags_ | bit) : (passFlags_ & ~bit); }
    /// Fills an item for pass j of an entry; false when the pass is skipped.
    bool MakeItem(const RenderableEntry& entry, int32_t pass, const Md5Digest& style, int32_t lowest, int32_t highest,
                  const Sphere* sphere, RenderItem& out);

    /// The containers of one renderer, kept from frame to frame.
    struct Storage {
        std::vector<RenderableEntry> renderables;
        std::vector<LightDescription> lights;
        std::vector<Plane> clipPlanes;
        RegionTransforms regions;
        std::vector<uint16_t> order;
        /// One view volume per depth of nested region additions.
        std::deque<ConvexVolume> regionPlanes;
        size_t regionDepth = 0;
        void Clear() {
            renderables.clear();
            lights.clear();
            clipPlanes.clear();
            regions.clear();
            order.clear();
            regionDepth = 0;
        }
    };

    ReusedStorage<Storage> storage_;
    std::vector<RenderableEntry>& renderables_ = storage_->renderables;
    std::vector<LightDescription>& lights_ = storage_->lights;
    Camera camera_;
    Region* region_ = nullptr;
    std::vector<Plane>& clipPlanes_ = storage_->clipPlanes;
    bool portalClip_ = false;
    WorldFrustum portalVolume_;
    float portalValue_ = 0.0f;
    IntRect viewport_{0, 0, 0, 0};
    Coords viewTransform_;
    Matrix4 viewProjection_;
    RegionTransforms& regionTransforms_ = storage_->regions;
    int32_t deviceClass_ = 0;
    int32_t passFlags_ = ScenePass::kDefault;
};

/// True when the sphere meets the box: the squared distance from its centre to the box does not
/// exceed the squared radius.
bool SphereMeetsBox(Vec3 sphereCenter, float radius, Vec3 boxCenter, Vec3 half);

} // namespace GAME
