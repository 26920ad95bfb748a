// The editable ground of a region (level chunk 6, kind 0): heights, per-vertex blending towards
// tile outlines, per-vertex cut flags, per-cell impassable marks and texture layers whose
// coverage says where each one shows. It writes both its own chunk and the run-time chunk that
// TerrainRT reads.
//
// Chunk layout, kind 0 (little-endian, packed, after the level's kind word; a level of version 10
// has no kind word and is always of this kind). For a content writer:
//
//   int32  W                   vertices along x; W - 1 a power of two, W from 2 to 65537
//   int32  H                   vertices along z; the same rule
//   uint32 N                   layer count
//   N layers                   uint32 name length L, L bytes of the TerrainType record name (no
//                              terminator; a leading backslash is dropped on reading); every layer
//                              but the first then has (W-1)(H-1) mask bytes, one per cell, row by
//                              row (x fastest). The first layer's mask is all 255.
//   W*H vertex records         float height, int32 cut (written as the cut flag, ignored on read)
//   W*H blend records          float baseHeight, float tileHeight, float tileWeight
//   (W-1)(H-1) int32           impassable per cell, non-zero = impassable; only from LVL version 13
//
// Vertex (x, z) is record x + z*W; cell (x, z) is entry x + z*(W-1).
//
// Owned by its level. Load and Unload may run on the level loading thread, the rest on the main
// thread.
#pragma once

#include "Engine/Terrain/DirtyRect.h"
#include "Engine/Terrain/TerrainBase.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class BinaryWriter;
class GraphicsPrimitiveDrawer;
class GraphicsShader2;
class LevelCellGrid;
class TerrainRenderInterface;

class Terrain;

/// Visited for every vertex a rasterized outline covers.
class TerrainRasterizeCallback {
public:
    virtual ~TerrainRasterizeCallback() = default;
    virtual void Visit(Terrain& terrain, int32_t column, int32_t row) = 0;
};

/// Cuts every vertex it visits out of the drawn ground.
class TerrainMakeInvisibleCallback final : public TerrainRasterizeCallback {
public:
    void Visit(Terrain& terrain, int32_t column, int32_t row) override;
};

/// How much of a cell a layer covers, after the layers above it.
enum class LayerCoverage : uint32_t { Hidden = 0, Transparent = 1, Blended = 2, Opaque = 3 };

class Terrain : public TerrainBase {
public:
    /// LVL version from which the chunk stores the impassable cells.
    static constexpr int kImpassableVersion = 13;
    static constexpr uint32_t kMaxNameLength = 0x100000;
    static constexpr float kWeldTolerance = 0.001f;

    explicit Terrain(Region* region);
    ~Terrain() override;

    void Unload() override;
    void ReleaseDeviceResources() override;
    void RestoreDeviceResources() override;
    void RefreshLayerTextures() override;
    /// Fails on a grid that is not 2^n + 1 on each side (2 to 65537), on data that ends early
    /// and on counts that cannot fit the data.
    bool Load(MemoryReader& reader, int version) override;
    bool InitializeGraphics() override { return true; }
    /// The rebuild of changed areas, then the common object update.
    void Update(const ConvexVolume* volumes, int count, int elapsedMs) override;
    void MarkVisible(const ConvexVolume* volumes, int count) override;

    uint32_t GetNumLayers() const override { return static_cast<uint32_t>(layers_.size()); }
    int32_t GetLayerAlpha(uint32_t layer, int32_t x, int32_t z) const override;
    void GetLayersInArea(std::vector<uint32_t>& out, const TerrainArea& area) const override;
    float GetVertexHeight(int32_t x, int32_t z) const override;
    bool IsVertexCut(int32_t x, int32_t z) const override;
    TerrainRenderInterfaceBase* GetRenderInterface() const override;
    /// True when any outline point lies within one unit of the border.
    bool TouchesBorder(const TerrainTile& tile) const override;
    void InvalidateTileArea(const TerrainTile& tile) override;

    /// The kind-0 chunk body, in the layout above.
    void Write(BinaryWriter& writer) const;
    /// The kind-2 chunk body that TerrainRT reads (see TerrainRT.h).
    void WriteRunTime(BinaryWriter& writer) const;
    /// Appends a layer of the named TerrainType record; mask of (W-1)(H-1) bytes, or null for all
    /// 255 as the first layer and all 0 above it. False (nothing appended) when the record makes
    /// no TerrainType.
    bool CreateLayer(const std::string& name, const uint8_t* mask);
    /// Recomputes the coverage of the layers in the rectangle of cells.
    void UpdateLayerCoverage(int32_t x, int32_t z, int32_t width, int32_t depth);
    LayerCoverage GetLayerCoverage(uint32_t layer, int32_t x, int32_t z) const;
    /// Takes the grid's blocked cells (outside it blocked) when it is loaded.
    void ApplyImpassableMap(LevelCellGrid& grid);
    bool IsImpassable(int32_t x, int32_t z) const;
    /// The developer's view of the impassable cells: each one as two triangles over its four
    /// corners, in the region's frame, through the impassable-cell shader set. Nothing without
    /// that set.
    void DrawImpassableCells(GraphicsPrimitiveDrawer& drawer) const;
    /// Vertices outside the grid are left alone.
    void SetVertexCut(int32_t x, int32_t z, bool cut);

    // --- Rebuilding around tiles ---
    /// One vertex's share of the tile outlines near it, summed over their points.
    struct TileWeight {
        float weightSum = 0.0f;
        float weightedHeightSum = 0.0f;
        float maxWeight = 0.0f;
    };
    /// How far an outline point bends the heights around it, in units.
    static constexpr float kInfluenceRadius = 5.0f;
    /// The side of the squares the new outline plugs are grouped in.
    static constexpr float kPlugBucketSize = 15.0f;

    /// Rebuilds the vertex rectangles waiting in the geometry list: heights bent towards the tile
    /// outlines, the vertices under attached tiles cut, the blocks rebuilt, the plugs in the way
    /// replaced by new outline plugs. Nothing when the list is empty.
    void UpdateGeometry();
    /// Recomputes the coverage of the waiting layer rectangles and refreshes the objects on them.
    void UpdateLayers();
    const DirtyRectList& GetGeometryDirty() const { return geometryDirty_; }
    DirtyRectList& GetLayerDirty() { return layerDirty_; }
    /// The tree's objects over the rectangles, widened by the margin on x and z; sorted by address
    /// and without repeats.
    void CollectObjectsInRects(std::vector<TerrainObject*>& out, const std::vector<DirtyRect>& rects,
                               float margin) const;
    /// Bends the heights of the rectangle's vertices from their base heights towards the outlines
    /// of the attached tiles near them.
    void ApplyTileBlend(const DirtyRect& rect);
    /// Adds the influence of the outline's points on the rectangle's vertices to the grid (one
    /// record per vertex, row by row).
    void AccumulateOutlineInfluence(std::vector<TileWeight>& grid, const DirtyRect& rect,
                                    const std::vector<OutlinePoint>& polygon) const;
    /// Visits every vertex inside the outline widened by half a unit; nothing for fewer than
    /// three points.
    void RasterizePolygon(const std::vector<OutlinePoint>& polygon, TerrainRasterizeCallback& callback);
    /// Fills the gaps between the cut ground and the tile outlines in the rectangles with new plugs.
    void BuildOutlinePlugs(const std::vector<DirtyRect>& rects);
    /// Base height, tile height and tile weight of a vertex inside the grid.
    std::array<float, 3> GetTileBlend(int32_t x, int32_t z) const;

private:
    struct Vertex {
        float height = 0.0f;
        bool cut = false;
    };
    struct TileBlend {
        float baseHeight = 0.0f;
        float tileHeight = 0.0f;
        float tileWeight = 0.0f;
    };
    struct Layer : TerrainLayer {
        std::vector<LayerCoverage> coverage;
    };

    const TerrainLayer* LayerAt(uint32_t layer) const override;

    void DestroyLayer(Layer& layer);
    bool ReadLayer(MemoryReader& reader, bool first);

    std::unique_ptr<TerrainRenderInterface> renderInterface_;
    std::vector<Vertex> vertices_;
    std::vector<TileBlend> tileBlend_;
    std::vector<uint8_t> impassable_;
    std::vector<Layer> layers_;
    DirtyRectList geometryDirty_;
    DirtyRectList layerDirty_;
    GraphicsShader2* impassableShader_ = nullptr;
    GraphicsShader2* loadImpassableShader_ = nullptr;
};

} // namespace GAME
