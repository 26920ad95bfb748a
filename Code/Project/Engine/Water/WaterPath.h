// A river: a curve whose pieces each become a WaterSegment, a strip of water ten vertices wide
// between two banks offset by the points' half-widths, flat at the river's height. Answers the
// level's ray casts and the current at a place along it. Owned by the level's WaterManager.
#pragma once

#include "Engine/Water/WaterCurve.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace GAME {

class WaterSegment final : public WaterElement {
public:
    static constexpr uint32_t kColumns = 10;
    /// The most row steps the shared water index buffer holds.
    static constexpr uint32_t kMaxRows = 64;

    static constexpr uint32_t kFirst = 1;
    static constexpr uint32_t kLast = 2;

    explicit WaterSegment(RenderDevice* device);

    bool UpdateDepth(const TerrainBase* terrain, const GridRegion* gridRegion) override;
    int HasGeometry(int) const override { return 1; }
    void Render(RenderDevice& device, int subPass) override;
    const char* GetStyleName() const override { return "waterPathStyle"; }
    const char* GetReflectStyleName() const override { return "waterPathReflectStyle"; }

    /// The strip between two points; flags say whether it starts or ends the river (its ends fade).
    void Build(const CurvePoint& a, const CurvePoint& b, uint32_t flags, const TerrainBase* terrain,
               const GridRegion* gridRegion, float height);
    /// Whether (x, z) lies on the strip, with the curve parameter of the nearest centre point.
    static bool Contains(float x, float z, const CurvePoint& a, const CurvePoint& b, float& t);
    /// The centre parameter nearest the point, by halving [t0, t1] down to 0.05.
    static float NearestParameter(float x, float z, const BezierPiece& piece, float t0, float t1);
    /// Length of the piece from n straight steps; last gives the final parameter reached.
    static float CurveLength(const CurvePoint& a, const CurvePoint& b, uint32_t steps, float* last = nullptr);

    uint32_t GetRows() const { return rows_; }
    uint32_t GetVertexCount() const { return vertexCount_; }
    uint32_t GetIndexCount() const { return indexCount_; }
    uint32_t GetTriangleCount() const { return triangleCount_; }

private:
    uint32_t rows_ = 0;
    uint32_t vertexCount_ = 0;
    uint32_t indexCount_ = 0;
    uint32_t triangleCount_ = 0;
};

class WaterPath final : public SegmentedWaterCurve<WaterSegment> {
public:
    WaterPath(uint32_t index, Space<WaterElement>* space, RenderDevice* device, WaterManager* manager);

    bool Load(MemoryReader& reader, uint32_t version) override;
    void Save(BinaryWriter& writer) const override;
    void RebuildSegment(uint32_t index) override;
    void SetHeight(float height) override;
    void DebugDraw(GraphicsPrimitiveDrawer& drawer, const Vec3& offset) const override;

    /// The path record; the game's writer and the content builder's both write through it.
    static void WriteRecord(BinaryWriter& writer, const std::string& typeName, float height,
                            std::span<const CurvePoint> points);

    /// Distance along the ray to the river, or kNoHit, with the segment and curve parameter hit.
    float RayCast(const Ray& ray, float best, uint32_t& segment, float& t) const;
    /// The current at a place along the river: the type's speed along the curve.
    Vec3 GetFlow(uint32_t segment, float t) const;

protected:
    void AppendSegment() override;
    /// The reflecting surface covers the segments.
    void PointsChanged() override { UpdateSurface(); }

private:
    void UpdateSurface();
};

} // namespace GAME
