// Waves along a shore line: each piece of the curve becomes a WaterWaveSegment whose lapping
// quads drift in towards the line and whose two rolling waves run in from the far side, all
// rewritten into a dynamic vertex buffer every frame. The random state of a segment is drawn
// once and kept through rebuilds. Owned by the level's WaterManager; main thread after loading.
#pragma once

#include "Engine/Water/WaterCurve.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace GAME {

/// The look of one shore line's waves, shared by its segments.
struct WaveParameters {
    static constexpr uint32_t kRecordSize = 56;
    static constexpr uint32_t kLappingQuads = 1;
    static constexpr uint32_t kRollingWaves = 2;

    float speed = 1.0f;
    float textureScroll = 0.5f;
    /// Clamped to [1, 10] when read.
    float spacing = 1.0f;
    uint32_t flags = kLappingQuads | kRollingWaves;

    void Read(MemoryReader& reader);
    void Write(BinaryWriter& writer) const;
};

class WaterWaveSegment final : public WaterElement {
public:
    static constexpr uint32_t kMaxLappingQuads = 100;

    WaterWaveSegment(RenderDevice* device, const WaveParameters* parameters);

    /// Wave segments carry no depth; always true.
    bool UpdateDepth(const TerrainBase*, const GridRegion*) override { return true; }
    int HasGeometry(int subPass) const override;
    void Render(RenderDevice& device, int subPass) override;
    const char* GetStyleName() const override { return "Invalid"; }
    const char* GetReflectStyleName() const override { return "Invalid"; }

    void Build(const CurvePoint& a, const CurvePoint& b, float height);
    /// Moves the waves on and rewrites the buffer; nothing for an elapsed time of 0 or less.
    void Animate(int32_t elapsedMs);

    uint32_t GetLappingCount() const { return lappingCount_; }
    uint32_t GetTotalVertices() const { return totalVertices_; }
    uint32_t GetWaveRows() const { return waveRows_; }
    uint32_t GetBodyVertices() const { return bodyVertices_; }
    uint32_t GetFoamVertices() const { return foamVertices_; }
    float GetLappingPhase(uint32_t i) const { return lappingPhase_[i]; }
    float GetWavePhase(uint32_t k) const { return wavePhase_[k]; }

private:
    void DrawStretch(uint32_t wave);
    void AnimateLapping(WaterVertex* vertices, float s);
    void AnimateWave(WaterVertex* vertices, uint32_t wave, float s);

    const WaveParameters* parameters_;
    uint32_t lappingCount_ = 0;
    uint32_t totalVertices_ = 0;
    uint32_t waveRows_ = 0;
    uint32_t lappingVertices_ = 0;
    uint32_t lappingIndices_ = 0;
    uint32_t lappingTriangles_ = 0;
    uint32_t foam0Start_ = 0;
    uint32_t foamVertices_ = 0;
    uint32_t stripTriangles_ = 0;
    uint32_t body0Start_ = 0;
    uint32_t bodyVertices_ = 0;
    uint32_t bodyTriangles_ = 0;
    bool initialised_ = false;
    float length_ = 0.0f;
    float surfaceY_ = 0.0f;
    float halfWidthA_ = 0.0f;
    float halfWidthB_ = 0.0f;
    std::array<float, 2> waveStart_{};
    std::array<float, 2> waveLength_{};
    std::array<float, 2> wavePhase_{};
    BezierPiece piece_;
    BezierPiece outerPiece_;
    std::array<float, kMaxLappingQuads> lappingPhase_{};
};

class WaterWaveSet final : public SegmentedWaterCurve<WaterWaveSegment> {
public:
    WaterWaveSet(uint32_t index, Space<WaterElement>* space, RenderDevice* device, WaterManager* manager);

    bool Load(MemoryReader& reader, uint32_t version) override;
    void Save(BinaryWriter& writer) const override;
    void RebuildSegment(uint32_t index) override;
    void SetHeight(float height) override;

    /// The wave set record; the game's writer and the content builder's both write through it.
    static void WriteRecord(BinaryWriter& writer, float height, const WaveParameters& parameters,
                            std::span<const CurvePoint> points);

    void UpdateWaves(int32_t elapsedMs);

    WaveParameters& GetParameters() { return parameters_; }

protected:
    void AppendSegment() override;

private:
    WaveParameters parameters_;
};

} // namespace GAME
