// The one renderable through which the scene renderer draws all the water of a level: the
// layers' blocks, the rivers' segments and the three sub-passes of the shore waves. Each frame
// the level's `WaterManager` has it gather the water elements in view; it then picks the shader
// and shader pass of each of its five passes, hands every element its water type's values and
// reflection and issues the draws. Embedded in the `WaterManager`; main thread only.
#pragma once

#include "Engine/Graphics/RenderTypes.h"
#include "Engine/Scene/GraphicsRenderable.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Matrix.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class ConvexVolume;
class RenderDevice;
class RenderVertexDeclaration;
class WaterElement;
class WaterManager;

/// The layout of every water vertex buffer (`WaterVertex`): position, texture coordinates, the
/// flow pair and the packed colour of mask and depth.
inline constexpr std::array<VertexElement, 4> kWaterVertexElements{{
    {0, VertexUsage::Position, VertexElementType::Float3},
    {0, VertexUsage::TexCoord0, VertexElementType::Float2},
    {0, VertexUsage::Normal, VertexElementType::Float2},
    {0, VertexUsage::VertexColor, VertexElementType::UByte4},
}};
inline constexpr int32_t kWaterVertexStride = 32;

/// The frame matrices water and ripples draw with: the region-to-scene frame as "objectToWorld"
/// and the camera's view-projection times it as "objectToScreen".
void SetWaterFrameMatrices(GraphicsShader2& shader, const Coords& regionToScene, const Mat4& viewProjection);

class WaterRenderInterface : public GraphicsRenderable {
public:
    static constexpr int32_t kPassCount = 5;
    static constexpr int32_t kPassLayer = 1001;
    /// Room the gathering reserves beyond what the last frame saw.
    static constexpr size_t kReservedElements = 200;

    explicit WaterRenderInterface(WaterManager& manager);
    ~WaterRenderInterface() override;
    WaterRenderInterface(const WaterRenderInterface&) = delete;
    WaterRenderInterface& operator=(const WaterRenderInterface&) = delete;

    /// Stores the device and makes the water vertex declaration.
    void SetDevice(RenderDevice* device);
    void ReleaseDeclaration();

    /// Gathers the elements whose boxes meet the view volume, grouped by water type; true when
    /// any is in view.
    bool CollectVisible(const IntVec3& regionOffset, const ConvexVolume& viewVolume);
    /// Blocks (kind 0) or river segments (kind 1) with the basic shader.
    void RenderElements(uint32_t kind, bool reflections);
    /// One sub-pass of the shore waves (0 bodies, 1 foam strips, 2 lapping quads).
    void RenderWaves(int32_t subPass);
    void DrawElementsOfType(uint32_t kind, RenderDevice& device, bool reflections);

    /// The shader pass a pass uses under the renderer's style.
    Md5Digest GetPassName(int32_t pass, const Md5Digest& style) const;

    const std::vector<WaterElement*>& GetVisible() const { return visible_; }
    const IntVec3& GetRegionOffset() const { return regionOffset_; }
    const AABB& GetBounds() const { return bounds_; }

    int32_t GetNumPasses(const Md5Digest& style, int32_t deviceClass) override;
    OrientedBox GetBoundingBox(const Region* region) override;
    int32_t GetPassLayer(int32_t pass, const Md5Digest& style, int32_t deviceClass) override { return kPassLayer; }
    GraphicsShader2* GetShader(int32_t pass, const Md5Digest& style) override;
    Md5Digest GetStyle(int32_t pass, const Md5Digest& style, int32_t deviceClass) override;
    void Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                GraphicsSceneRenderer& renderer) override;
    void DumpDebugInfo() override;

private:
    WaterManager& manager_;
    IntVec3 regionOffset_{0, 0, 0};
    std::vector<WaterElement*> visible_;
    AABB bounds_;
    RenderDevice* device_ = nullptr;
    std::unique_ptr<RenderVertexDeclaration> declaration_;
};

} // namespace GAME
