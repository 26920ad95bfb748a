// The terrain's side of a Tile actor: a mesh piece of ground (a path, a slab, a cliff edge) placed
// on the terrain. It sits in the terrain's tree, answers ray casts through the mesh's collision
// mesh and gives the terrain the mesh's outlines, along which an editable terrain cuts itself
// when the tile keeps clear of the border ("attached"). Its renderable draws the mesh's blended
// faces with the terrain's ground shader and the layers found under it.
//
// Owned by its Tile actor; the terrain only lists it. Main thread.
#pragma once

#include "Engine/Scene/GraphicsRenderable.h"
#include "Engine/Terrain/TerrainObject.h"

#include <cstdint>
#include <vector>

namespace GAME {

class GraphicsMesh;

class TerrainTile : public TerrainObject, public GraphicsRenderable {
public:
    static constexpr float kDefaultMaxDistance = 5.0f;

    TerrainTile();
    ~TerrainTile() override = default;

    static RTTI_ClassInfo& StaticClassInfo();
    const RTTI_ClassInfo& GetClassInfo() const override;

    void SetTerrain(TerrainBase* terrain) { terrain_ = terrain; }
    TerrainBase* GetTerrain() const { return terrain_; }
    void SetMesh(GraphicsMesh* mesh);
    GraphicsMesh* GetMesh() const { return mesh_; }
    void SetPlacement(const Coords& placement);
    const Coords& GetPlacement() const { return placement_; }
    bool IsAttached() const { return attached_; }
    void SetAttached(bool attached) { attached_ = attached; }
    /// How far around its outlines the terrain rebuilds when the tile changes.
    float GetMaxDistance() const { return maxDistance_; }
    /// The mesh's box placed by the placement, as an axis-aligned box; a point at the placement's
    /// origin without a mesh.
    void UpdateBox();

    /// The mesh's outline loops placed by the placement; none without a mesh. A loop with a point
    /// that is not finite once placed comes back empty.
    size_t GetNumOutlines() const;
    std::vector<OutlinePoint> GetOutline(size_t index) const;

    void RayCast(const Ray& ray, RayHit& hit, uint32_t flags, float boxEntry, float best) override;
    void ReleaseGraphics() override {}
    void SetVisible(bool primary) override;
    void Refresh() override;

    const std::vector<uint32_t>& GetLayers() const { return layers_; }

    // The renderable: its passes follow the ground's (the untextured pass, then one per layer).
    int32_t GetNumPasses(const Md5Digest& style, int32_t deviceClass) override;
    OrientedBox GetBoundingBox(const Region* region) override;
    int32_t GetPassLayer(int32_t pass, const Md5Digest& style, int32_t deviceClass) override;
    GraphicsShader2* GetShader(int32_t pass, const Md5Digest& style) override;
    Md5Digest GetStyle(int32_t pass, const Md5Digest& style, int32_t deviceClass) override;
    void Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                GraphicsSceneRenderer& renderer) override;
    void DumpDebugInfo() override;
    void PrepareRender(GraphicsSceneRenderer& renderer, TerrainBase& terrain) override;

private:
    TerrainBase* terrain_ = nullptr;
    bool attached_ = false;
    Coords placement_;
    float maxDistance_ = kDefaultMaxDistance;
    std::vector<uint32_t> layers_;
    GraphicsMesh* mesh_ = nullptr;
};

} // namespace GAME
