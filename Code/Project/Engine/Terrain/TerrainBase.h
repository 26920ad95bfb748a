// The ground of a region as the level, the world, the renderer, physics and decals see it: a grid
// of W x H height samples one world unit apart (vertex (x, z) at region position (x, height, z);
// W - 1 and H - 1 powers of two), painted by texture layers, cut into blocks of 9 x 9 cells that
// carry the grass, and holding the tiles and plugs placed on it. Each cell (x, z) is two
// triangles split along its diagonal from (x, z) to (x + 1, z + 1): first (x, z), (x, z + 1),
// (x + 1, z + 1), then (x + 1, z + 1), (x + 1, z), (x, z).
//
// Two terrains exist: the editable Terrain (level chunk 6 kind 0) and the shipped TerrainRT
// (kind 2). This base owns what both share: the blocks, the spatial tree of terrain objects,
// the height queries, ray casts and contacts over the cells, the static vertex buffer, the quad
// index buffer of the grass and the pool of grass buffers.
//
// A level owns its terrain. Load and Unload may run on the level loading thread (the engine keeps
// it in step with frame boundaries); everything else runs on the main thread.
#pragma once

#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Level/Space.h"
#include "Engine/Terrain/TerrainObject.h"
#include "Utility/Math/Geometry.h"

#include <optional>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace GAME {

class CollisionProbe;
class Entity;
class GraphicsMesh;
class GraphicsSceneRenderer;
class GraphicsShader2;
class MemoryReader;
class Region;
class RenderIndexBuffer;
class RenderTexture;
class RenderVertexBuffer;
class RenderVertexDeclaration;
class TerrainBlock;
class TerrainPlug;
class TerrainRenderInterfaceBase;
class TerrainTile;
class TerrainType;

/// An area of the grid in x and z: centre and half extents.
struct TerrainArea {
    float centreX = 0.0f;
    float centreZ = 0.0f;
    float halfX = 0.0f;
    float halfZ = 0.0f;
};

/// Cells x0..x1 by z0..z1 of the grid, both ends included.
struct TerrainCellRect {
    int32_t x0 = 0;
    int32_t z0 = 0;
    int32_t x1 = -1;
    int32_t z1 = -1;
};

/// What both terrains keep of a texture layer.
struct TerrainLayer {
    TerrainType* type = nullptr; ///< owned through the object manager; may be absent
    std::unique_ptr<RenderTexture> texture;
    std::vector<uint8_t> mask; ///< opacity 0..255 of each cell
};

/// The two vertex buffers a block draws one layer's grass from: 1,400 blade vertices of 32 bytes
/// and their 8-byte displacements.
struct TerrainBufferPair {
    std::unique_ptr<RenderVertexBuffer> blades;
    std::unique_ptr<RenderVertexBuffer> displacement;
};

class TerrainBase {
public:
    /// 0 for the editable terrain, 1 for the run-time one (not the chunk's kind number).
    enum class Kind : uint32_t { Editable = 0, RunTime = 1 };

    static constexpr uint32_t kBlockCells = 9;
    static constexpr uint32_t kVertexBytes = 24;
    static constexpr uint32_t kGrassQuads = 350;
    static constexpr uint32_t kGrassIndices = 2100;
    static constexpr uint32_t kBladeBufferBytes = 44800;
    static constexpr uint32_t kDisplacementBufferBytes = 11200;
    static constexpr size_t kMaxPooledBuffers = 16;
    static constexpr int32_t kStaleFrames = 10;

    TerrainBase(Kind kind, Region* region);
    virtual ~TerrainBase();
    TerrainBase(const TerrainBase&) = delete;
    TerrainBase& operator=(const TerrainBase&) = delete;

    Kind GetKind() const { return kind_; }
    Region* GetRegion() const { return region_; }

    // --- Life cycle ---

    /// Frees all data; the terrain becomes empty. The base part removes and destroys the plugs,
    /// then the blocks and the tree. Tiles belong to their actors and must be removed first.
    virtual void Unload();
    /// Before the graphics device goes away.
    virtual void ReleaseDeviceResources();
    /// After it is back.
    virtual void RestoreDeviceResources();
    /// Each layer type reloads its bump textures (the shader level changed).
    virtual void RefreshLayerTextures() = 0;
    /// Reads the chunk body after the kind word; false for bad data (the level then fails).
    virtual bool Load(MemoryReader& reader, int version) = 0;
    /// Run once by the level after loading, on the main thread.
    virtual bool InitializeGraphics() = 0;

    // --- Frames ---

    /// Touches and prepares the objects inside the view volume and adds the render interface.
    void CollectRenderables(GraphicsSceneRenderer& renderer, const ConvexVolume& volume);
    /// The part common to both terrains: stale graphics released, visible objects updated.
    virtual void Update(const ConvexVolume* volumes, int count, int elapsedMs);
    /// Raises the pre-load state of the objects inside the volumes.
    virtual void MarkVisible(const ConvexVolume* volumes, int count) = 0;

    // --- Influences on the grass ---

    void ApplyInfluence(float x, float z, float radius, float strength);
    void ApplyDirectionalInfluence(const TerrainInfluence& influence);
    void ResetInfluence();

    // --- Layers ---

    virtual uint32_t GetNumLayers() const = 0;
    /// Null for a layer without a type (a run-time layer whose record failed) or out of range.
    virtual TerrainType* GetLayerType(uint32_t layer) const;
    virtual RenderTexture* GetLayerTexture(uint32_t layer) const;
    /// Opacity 0..255 of the layer in cell (x, z); 0 outside the grid or the layers.
    virtual int32_t GetLayerAlpha(uint32_t layer, int32_t x, int32_t z) const = 0;
    /// Bilinear opacity between cells, truncated; positions are clamped to the grid.
    int32_t GetLayerAlphaInterpolated(uint32_t layer, float x, float z) const;
    /// The layers that show in the area, bottom layer first.
    virtual void GetLayersInArea(std::vector<uint32_t>& out, const TerrainArea& area) const = 0;

    // --- Heights ---

    /// Bilinear over the four corners of the cell (not per triangle); clamped to the grid.
    float GetHeight(float x, float z) const;
    /// The stored height of a vertex inside the grid (callers keep inside it).
    virtual float GetVertexHeight(int32_t x, int32_t z) const = 0;
    /// normalise(h(x-1) - h(x+1), 2, h(z-1) - h(z+1)), with no slope across a border.
    Vec3 GetVertexNormal(int32_t x, int32_t z) const;
    /// The vertex normals blended bilinearly and normalised; clamped to the grid.
    Vec3 GetNormal(float x, float z) const;
    /// False outside the grid; else whether a cutting tile hides the vertex.
    virtual bool IsVertexCut(int32_t x, int32_t z) const = 0;

    // --- Drawing state ---

    virtual TerrainRenderInterfaceBase* GetRenderInterface() const = 0;
    /// The ground shader of the current frame, which plugs and tiles draw with too.
    GraphicsShader2* GetGroundShader() const;
    bool IsLowQuality() const;
    RenderVertexDeclaration* GetVertexDeclaration() const { return vertexDeclaration_.get(); }
    RenderVertexBuffer* GetVertexBuffer() const { return vertexBuffer_.get(); }
    RenderIndexBuffer* GetQuadIndexBuffer() const { return quadIndexBuffer_.get(); }

    // --- Grass buffers ---

    /// The oldest pooled pair, or a new one.
    TerrainBufferPair AcquireDynamicBuffers();
    /// Back into the pool; destroyed when 16 are pooled already; ignored without buffers.
    void ReleaseDynamicBuffers(TerrainBufferPair& pair);
    size_t GetPooledBufferCount() const { return bufferPool_.size(); }

    // --- Cells (ranges inclusive at both ends) ---

    /// Contacts of the box with the triangles of the cells whose first corner is not cut; at most
    /// max, with no owner. Answers the count.
    int ClipCells(const OrientedBox& box, int32_t x0, int32_t z0, int32_t x1, int32_t z1, Contact* out, int max) const;
    /// Offers the contacts of those cells with the probe's box to its hit list.
    void CollectCellHeights(CollisionProbe& probe, int32_t x0, int32_t z0, int32_t x1, int32_t z1) const;
    /// The nearest triangle hit over cells with no cut corner: a distance below bestDistance
    /// replaces it and records the cell.
    void RayCastCells(const Ray& ray, int32_t x0, int32_t z0, int32_t x1, int32_t z1, float& bestDistance,
                      int32_t& bestX, int32_t& bestZ) const;

    /// Declaration, static vertex buffer (every vertex written) and quad index buffer; nothing
    /// while the heights are absent or there is no render device.
    virtual void CreateBuffers();
    /// Destroys those and every pooled grass buffer pair.
    virtual void ReleaseBuffers();
    /// Writes the vertices of the rectangles (x, z, width, depth in vertices) into the buffer.
    void WriteVertices(int32_t x, int32_t z, int32_t width, int32_t depth);

    // --- Tiles ---

    /// True when the tile lies too near the border to cut the terrain.
    virtual bool TouchesBorder(const TerrainTile& tile) const = 0;
    /// Marks the area of the tile's outlines for rebuilding.
    virtual void InvalidateTileArea(const TerrainTile& tile) = 0;
    /// A new tile on the terrain, owned by the caller (the Tile actor).
    std::unique_ptr<TerrainTile> AddTile(const Coords& placement, GraphicsMesh* mesh);
    void RemoveTile(std::unique_ptr<TerrainTile>& tile);
    void DetachTile(TerrainTile& tile);
    void MoveTile(TerrainTile& tile, const Coords& placement);

    // --- Objects ---

    /// Blocks of 9 x 9 cells and the tree's root, every block inserted.
    void BuildBlocks();
    /// CreateBuffers when asked, then BuildBlocks.
    void CreateBlocks(bool withBuffers);
    void AddObject(TerrainObject* object);
    /// The terrain takes the plug over and inserts it into the tree.
    TerrainPlug* AddPlug(std::unique_ptr<TerrainPlug> plug);
    /// Takes the plug out of the tree and destroys it.
    void DestroyPlug(TerrainPlug* plug);
    size_t GetPlugCount() const { return plugs_.size(); }
    const std::vector<std::unique_ptr<TerrainPlug>>& GetPlugs() const { return plugs_; }
    void RemoveObject(TerrainObject* object);
    /// After the object's box changed.
    void RepositionObject(TerrainObject* object);
    /// The object the ray hits nearest, with the hit filled in (surface kNoSurface when none).
    TerrainObject* RayCast(const Ray& ray, RayHit& hit, uint32_t flags);
    /// Objects inside any of the volumes (sorted by address and unique for two or more); with
    /// firstFlags, whether the first volume holds each.
    void QueryVolumes(std::vector<TerrainObject*>& out, const ConvexVolume* volumes, int count,
                      std::vector<bool>* firstFlags = nullptr, bool exact = false) const;
    void QueryBox(std::vector<TerrainObject*>& out, const AABB& box) const;
    void CollectAllObjects(std::vector<TerrainObject*>& out) const;
    /// Contacts of the entity's contact box with the objects near it, the box given in
    /// `region`'s coordinates. Answers the count.
    int CollectPolygonsNearEntity(Entity& entity, Contact* out, int max, Region* region, int flags);
    int CollectPolygonsInBox(const OrientedBox& box, Contact* out, int max, int flags);
    void VisitObjectsInBox(std::vector<CollisionProbe>& probes, const AABB& box, int flags);
    /// The object holds graphics; released when not drawn for more than 10 frames.
    void TrackObjectGraphics(TerrainObject* object);
    void ReleaseStaleObjectGraphics();
    void UpdateVisibleObjects(const ConvexVolume* volumes, int count, int elapsedMs);
    /// Centre ((W-1)/2, tree centre y, (H-1)/2), half extents ((W-1)/2, tree half y, (H-1)/2); the
    /// height is 12 either way without a tree.
    AABB GetBounds() const;
    uint32_t GetVertexCountX() const { return vertexCountX_; }
    uint32_t GetVertexCountZ() const { return vertexCountZ_; }
    uint32_t GetBlockCountX() const { return blockCountX_; }
    uint32_t GetBlockCountZ() const { return blockCountZ_; }
    TerrainBlock* GetBlock(uint32_t column, uint32_t row) const;
    Space<TerrainObject>* GetSpace() const { return space_.get(); }
    size_t GetTrackedGraphicsCount() const { return graphicsObjects_.size(); }

    /// W and H are each at least 2 and W - 1 and H - 1 are powers of two.
    static bool IsValidGridSize(int64_t w, int64_t h);

protected:
    /// Sets the grid size of a fresh load.
    void SetVertexCounts(uint32_t w, uint32_t h) {
        vertexCountX_ = w;
        vertexCountZ_ = h;
    }
    bool HasHeights() const { return vertexCountX_ >= 2 && vertexCountZ_ >= 2; }
    /// Where cell (x, z) sits in a per-cell array stored row by row; none outside the grid.
    [[nodiscard]] std::optional<size_t> CellIndex(int32_t x, int32_t z) const {
        const auto cw = static_cast<int32_t>(vertexCountX_) - 1;
        const auto ch = static_cast<int32_t>(vertexCountZ_) - 1;
        if (x < 0 || z < 0 || x >= cw || z >= ch) {
            return std::nullopt;
        }
        return size_t(x + z * cw);
    }
    /// The layer of that index, or null past the last.
    virtual const TerrainLayer* LayerAt(uint32_t layer) const = 0;
    /// The cells of an area that the layer queries look at: rows from int(cz - hz) to
    /// int(cz + 0.5 + hz), columns alike, narrowed to the grid; none when nothing is left.
    [[nodiscard]] std::optional<TerrainCellRect> AreaCells(const TerrainArea& area) const;
    /// Objects collected into the scratch list on the main thread, else into a local list.
    void ForEachObject(const std::function<void(TerrainObject&)>& visit);

private:
    void VisitBox(const AABB& box, const std::function<void(TerrainObject&)>& visit);

    Kind kind_;
    Region* region_;
    uint32_t blockCountX_ = 0;
    uint32_t blockCountZ_ = 0;
    std::unique_ptr<Space<TerrainObject>> space_;
    std::vector<TerrainObject*> graphicsObjects_; ///< sorted by address
    std::vector<std::unique_ptr<TerrainBlock>> blocks_;
    std::vector<std::unique_ptr<TerrainPlug>> plugs_;
    uint32_t vertexCountX_ = 0;
    uint32_t vertexCountZ_ = 0;
    std::unique_ptr<RenderVertexBuffer> vertexBuffer_;
    std::unique_ptr<RenderVertexDeclaration> vertexDeclaration_;
    std::unique_ptr<RenderIndexBuffer> quadIndexBuffer_;
    std::deque<TerrainBufferPair> bufferPool_;
};

} // namespace GAME
