// What the scene renderer draws of a terrain: one renderable per terrain that, each frame, takes
// the blocks found in the view and draws the ground in two passes (an untextured solid pass, then
// a textured pass that draws each layer in turn through the layer's opacity texture) and the
// blocks' grass in a third. Index lists are built every frame into the canvas's streaming index buffer; the vertices
// stay in the terrain's static buffer. Plugs and tiles are renderables of their own that share
// the ground shader and the style rules below.
//
// Each terrain owns its interface. Main thread only.
#pragma once

#include "Engine/Scene/GraphicsRenderable.h"
#include "Utility/Hash/MD5.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class GraphicsShader2;
class RenderVertexDeclaration;
class Terrain;
class TerrainBase;
class TerrainBlock;
class TerrainObject;
class TerrainRT;

/// The layer a plug's or tile's pass draws, from its layer list: under reflections pass k draws
/// layer k, otherwise pass 0 is the untextured pass and pass k draws the k-th layer from the top.
/// None for pass 0 outside reflections and for passes past the list.
const uint32_t* TerrainPassLayer(const std::vector<uint32_t>& layers, uint32_t pass, bool reflection);

/// Sets "objectToRegionMatrix", "objectToScreenMatrix" (the view-projection times the region's
/// placement times objectToRegion) and "regionToSceneOffset" of a ground draw.
void SetGroundPlacement(GraphicsShader2& shader, const GraphicsSceneRenderer& renderer, const RenderItem& item,
                        const Mat4& objectToRegion);

/// The parameters of a plug's or tile's pass: its placement and, for a layer pass, the layer's
/// opacity texture, its type's ground textures and the texture placement of the terrain's region.
void SetTerrainPieceParameters(GraphicsShader2& shader, const GraphicsSceneRenderer& renderer, const RenderItem& item,
                               const Mat4& objectToRegion, TerrainBase& terrain, const std::vector<uint32_t>& layers,
                               const Md5Digest& style);

/// The scene styles the terrain passes answer to, by name key.
struct TerrainStyles {
    Md5Digest ambientLight;
    Md5Digest directionalDiffuseAmbient;
    Md5Digest pointDiffuseAmbient;
    Md5Digest directionalDiffuse;
    Md5Digest pointDiffuse;
    Md5Digest fog;
    Md5Digest reflection;
    Md5Digest depth;
    Md5Digest directionalShadowFilter;
    Md5Digest pointShadowFilter;
    /// A style no shader has: the renderer skips the pass.
    Md5Digest none;

    static const TerrainStyles& Get();
    /// The pass-0 style of the ground for a scene style: the lighting rows, and fog when
    /// `withFog`; "None" for every other style.
    Md5Digest SolidPassStyle(const Md5Digest& style, bool lowQuality, bool withFog) const;

    /// Passes of a piece of ground that draws its layers one a pass after an untextured pass;
    /// under reflections only the layer passes are drawn.
    [[nodiscard]] int32_t LayeredPassCount(const Md5Digest& style, size_t layerCount) const;
    /// The style of such a pass: under reflections every pass is a layer pass; layer passes
    /// draw no fog.
    [[nodiscard]] Md5Digest LayeredPassStyle(int32_t pass, const Md5Digest& style, bool lowQuality, bool withFog) const;
};

class TerrainRenderInterfaceBase : public GraphicsRenderable {
public:
    static constexpr uint32_t kIndicesPerBlock = 486;

    TerrainRenderInterfaceBase();
    ~TerrainRenderInterfaceBase() override;

    int32_t GetNumPasses(const Md5Digest& style, int32_t deviceClass) override;
    OrientedBox GetBoundingBox(const Region* region) override;
    int32_t GetPassLayer(int32_t pass, const Md5Digest& style, int32_t deviceClass) override;
    GraphicsShader2* GetShader(int32_t pass, const Md5Digest& style) override;
    Md5Digest GetStyle(int32_t pass, const Md5Digest& style, int32_t deviceClass) override;
    void Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                GraphicsSceneRenderer& renderer) override;
    void DumpDebugInfo() override;

    /// Once per frame, before the interface joins the frame: the region's offset and the objects
    /// in view (the blocks among them are drawn; all of them widen the bounds).
    void Initialize(const std::array<int32_t, 3>& worldOffset, const ConvexVolume& volume,
                    const std::vector<TerrainObject*>& objects);
    /// Adds the interface to the renderer for the region.
    void AddToFrame(GraphicsSceneRenderer& renderer, Region* region);

    virtual void RenderDebug(const Coords& frame) {}
    void RenderGround(GraphicsCanvas& canvas, GraphicsSceneRenderer& renderer, const RenderItem& item,
                      bool reverseLayers);
    void RenderSolidGround(GraphicsCanvas& canvas, GraphicsSceneRenderer& renderer, const RenderItem& item);
    void RenderGrass(GraphicsCanvas& canvas, GraphicsSceneRenderer& renderer, const RenderItem& item);
    /// Each visible block that meets the sphere, appended to the list of every layer it carries.
    void CollectBlocksByLayer(std::vector<std::vector<TerrainBlock*>>& lists, const Sphere& sphere);
    void CollectBlocksWithLayer(uint32_t layer, std::vector<TerrainBlock*>& list, const Sphere& sphere);

    GraphicsShader2* GetGroundShader() const { return groundShader_; }
    bool IsLowQuality() const { return lowQuality_; }
    const std::vector<TerrainBlock*>& GetVisibleBlocks() const { return visibleBlocks_; }
    const AABB& GetBounds() const { return bounds_; }

protected:
    virtual TerrainBase& GetTerrain() const = 0;
    /// Whether cell (c, r) shows the layer; never when the cell's lower-left vertex is cut.
    virtual bool CellShowsLayer(int32_t c, int32_t r, uint32_t layer) const = 0;
    /// Whether the cell's lower-left vertex is cut.
    virtual bool CellCut(int32_t c, int32_t r) const = 0;

    /// Whether cell (c, r) can be lit by a light whose reach is the sphere (region coordinates):
    /// the box of its four corners meets the sphere. A radius not above zero takes every cell.
    bool CellMeetsSphere(int32_t c, int32_t r, const Sphere& sphere) const;
    /// Appends the triangles of the block's cells that pass the test; answers the triangles.
    template <class Test>
    uint32_t AddBlockCells(const TerrainBlock& block, uint32_t* out, const Test& test) const;
    /// The set-up the two ground passes share: the shader of the pass with its parameters pushed
    /// and the frame's values set, the terrain's vertices bound. Null when the pass draws nothing.
    GraphicsShader2* BeginGroundPass(GraphicsCanvas& canvas, GraphicsSceneRenderer& renderer, const RenderItem& item,
                                     bool textures);
    /// Draws the triangles just written into the locked range of the streaming index buffer.
    void DrawLockedCells(GraphicsCanvas& canvas, uint32_t triangles) const;
    /// One list per layer of the terrain, however many it has, filled by CollectBlocksByLayer.
    void CollectLayerLists(const RenderItem& item);
    /// Appends each visible block that passes the spatial test and carries the layer.
    template <class Touches>
    void CollectWithLayer(uint32_t layer, std::vector<TerrainBlock*>& list, const Touches& touches);

private:
    bool lowQuality_ = false;
    std::array<int32_t, 3> worldOffset_{0, 0, 0};
    std::vector<TerrainBlock*> visibleBlocks_;
    AABB bounds_;
    std::unique_ptr<RenderVertexDeclaration> grassDeclaration_;
    GraphicsShader2* lowQualityShader_ = nullptr;
    GraphicsShader2* standardShader_ = nullptr;
    GraphicsShader2* groundShader_ = nullptr;
    GraphicsShader2* grassShader_ = nullptr;
    std::vector<std::vector<TerrainBlock*>> layerLists_;
};

/// Draws the editable Terrain: a layer shows in a cell it blends or covers.
class TerrainRenderInterface : public TerrainRenderInterfaceBase {
public:
    explicit TerrainRenderInterface(Terrain& terrain) : terrain_(terrain) {}
    /// The number of layers blended or opaque in each visible cell, as debug text.
    void RenderDebug(const Coords& frame) override;

protected:
    TerrainBase& GetTerrain() const override;
    bool CellShowsLayer(int32_t c, int32_t r, uint32_t layer) const override;
    bool CellCut(int32_t c, int32_t r) const override;

private:
    Terrain& terrain_;
};

/// Draws the run-time TerrainRT from its per-vertex layer bits.
class TerrainRenderInterfaceRT : public TerrainRenderInterfaceBase {
public:
    explicit TerrainRenderInterfaceRT(TerrainRT& terrain) : terrain_(terrain) {}
    /// As CollectBlocksWithLayer, against a box instead of a sphere.
    void CollectBlocksWithLayerInBox(uint32_t layer, std::vector<TerrainBlock*>& list, const AABB& box);

protected:
    TerrainBase& GetTerrain() const override;
    bool CellShowsLayer(int32_t c, int32_t r, uint32_t layer) const override;
    bool CellCut(int32_t c, int32_t r) const override;

private:
    TerrainRT& terrain_;
};

} // namespace GAME
