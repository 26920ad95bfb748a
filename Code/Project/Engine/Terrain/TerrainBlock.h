// A block of at most 9 x 9 cells of a terrain: the unit of visibility for the ground and the
// owner of the grass on its cells. Per layer it plants up to 350 blades into a pair of vertex
// buffers borrowed from the terrain, and a 17 x 17 spring grid bends them when something pushes
// through ("DisplaceGrass" events and other influences). It also answers ray casts with the
// surface of the layer seen at the hit, and forwards contact queries to the terrain's cells.
// Owned by its terrain. Main thread.
#pragma once

#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainObject.h"

#include <array>
#include <cstdint>
#include <vector>

namespace GAME {

class TerrainBlock : public TerrainObject {
public:
    static constexpr uint32_t kMaxBlades = 350;
    static constexpr int32_t kGridSize = 17;
    static constexpr float kGridStep = 0.58f;
    static constexpr float kInverseGridStep = 1.724138f;
    /// Blades in low detail need at least this height.
    static constexpr float kLowQualityMinimumHeight = 1.75f;

    /// One layer's grass.
    struct GrassPatch {
        /// A row of the planting grid: the blades are planted row by row along z, so each band of
        /// rows is one run of blades in the buffers.
        struct Row {
            float z = 0.0f;
            uint32_t firstBlade = 0;
        };
        /// The run of blades first .. first + count - 1.
        struct Run {
            uint32_t first = 0;
            uint32_t count = 0;
        };

        uint32_t bladeCount = 0;
        std::vector<int32_t> gridIndex; ///< per blade vertex
        TerrainBufferPair buffers;      ///< none: the layer grows no grass here
        std::vector<Row> rows;
        /// How far a blade's corners may lie from its planting point along z: its half width
        /// and the largest lean its displacement buffer has been given since it was planted.
        float halfWidth = 0.0f;
        float lean = 0.0f;

        /// The blades of which some point may lie between z low and z high (inclusive), as one
        /// run; every blade when the rows are unknown.
        Run BladesReaching(float low, float high) const;
    };

    TerrainBlock() = default;
    ~TerrainBlock() override;

    static RTTI_ClassInfo& StaticClassInfo();
    const RTTI_ClassInfo& GetClassInfo() const override;

    /// Fields, box, then Refresh.
    void Initialize(TerrainBase* terrain, uint32_t column, uint32_t row, uint32_t vertexCountX, uint32_t vertexCountZ);
    /// x and z from the vertex range, y from the lowest and highest height of the block.
    void ComputeBox();
    /// Grass that exists and matches the current quality mode.
    void EnsureGrass();
    void ReleaseGrass();

    void RayCast(const Ray& ray, RayHit& hit, uint32_t flags, float boxEntry, float best) override;
    void Update(TerrainBase& terrain, int elapsedMs) override;
    void ReleaseGraphics() override { ReleaseGrass(); }
    void SetVisible(bool primary) override;
    int CollectPolygons(TerrainBase& terrain, const OrientedBox& box, Contact* out, int max, int flags) override;
    void Visit(TerrainBase& terrain, std::vector<CollisionProbe>& probes, int flags) override;
    void Invalidate() override { ReleaseGrass(); }
    void Refresh() override;
    void ApplyInfluence(float x, float z, float radius, float strength) override;
    void ApplyDirectionalInfluence(const TerrainInfluence& influence) override;
    void ReleaseDeviceResources() override;

    uint32_t GetColumn() const { return column_; }
    uint32_t GetRow() const { return row_; }
    uint32_t GetFirstColumn() const { return column_ * TerrainBase::kBlockCells; }
    uint32_t GetFirstRow() const { return row_ * TerrainBase::kBlockCells; }
    uint32_t GetVertexCountX() const { return vertexCountX_; }
    uint32_t GetVertexCountZ() const { return vertexCountZ_; }
    /// Ascending, bottom layer first.
    const std::vector<uint32_t>& GetLayers() const { return layers_; }
    const std::vector<GrassPatch>& GetGrassPatches() const { return patches_; }
    /// The patch of the layer, or null when the block does not carry it.
    const GrassPatch* GetGrassPatch(uint32_t layer) const;
    bool IsGrassReleased() const { return grassReleased_; }
    /// Offset of a spring grid point (x, z); zero without grass.
    Vec2 GetDisplacement(int32_t gx, int32_t gz) const;
    Vec2 GetVelocity(int32_t gx, int32_t gz) const;
    bool IsDirtyRectEmpty() const { return dirtyXMin_ == kNoDirty; }

private:
    static constexpr int32_t kNoDirty = 1000000;

    void PlantGrass();
    void PlantPatch(size_t index);
    void ResetDirtyRect();
    void ExtendDirtyRect(float lx, float lz, float radius);
    int32_t ClampColumn(float v) const;
    int32_t ClampRow(float v) const;

    TerrainBase* terrain_ = nullptr;
    uint32_t column_ = 0;
    uint32_t row_ = 0;
    uint32_t vertexCountX_ = 0;
    uint32_t vertexCountZ_ = 0;
    bool grassReleased_ = true;
    bool lowQuality_ = false;
    std::vector<uint32_t> layers_;
    std::vector<GrassPatch> patches_;
    std::vector<Vec2> displacement_;
    std::vector<Vec2> velocity_;
    int32_t dirtyXMin_ = kNoDirty;
    int32_t dirtyXMax_ = 0;
    int32_t dirtyZMin_ = kNoDirty;
    int32_t dirtyZMax_ = 0;
};

} // namespace GAME
