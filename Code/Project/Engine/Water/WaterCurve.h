// Rivers and shore lines follow curves drawn by the level designer: a list of points, each pair
// of neighbours spanning one cubic Bezier piece whose inner control points are the points'
// tangent handles. A WaterPath turns each piece into a strip of river; a WaterWaveSet into waves
// along a shore. Owned by the level's WaterManager; see WaterObject.h for threads.
#pragma once

#include "Engine/Water/WaterObject.h"
#include "Utility/Math/Vector.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace GAME {

class GraphicsPrimitiveDrawer;

/// A point of a curve. Stored as the first 28 bytes of a 64-byte record in the water chunk.
struct CurvePoint {
    static constexpr uint32_t kRecordSize = 64;
    static constexpr uint32_t kStoredSize = 28;

    float x = 0.0f;
    float z = 0.0f;
    /// The Bezier handle: the control points beside this point are position ± tangent.
    float tangentX = 0.0f;
    float tangentZ = 0.0f;
    /// (−tangentZ, tangentX) over the tangent's length: the side of the positive bank.
    float normalX = 0.0f;
    float normalZ = 0.0f;
    /// Distance from the centre line to each bank (rivers); scale of the waves (shore lines).
    float halfWidth = 0.0f;

    Vec2 Position() const { return {x, z}; }
    Vec2 Tangent() const { return {tangentX, tangentZ}; }
    Vec2 Normal() const { return {normalX, normalZ}; }
    /// Sets the normal from the tangent (left as it is for a zero tangent).
    void UpdateNormal();

    void Read(MemoryReader& reader);
    void Write(BinaryWriter& writer) const;
};

/// The length of a vector in the plane of x and z, as the curves measure their pieces.
inline float PlaneLength(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

/// The unit vector along v; v itself when it has no length.
inline Vec2 PlaneDirection(Vec2 v) {
    const float length = PlaneLength(v);
    return length != 0.0f ? v * (1.0f / length) : v;
}

/// A 2D cubic Bezier by its four control points.
struct BezierPiece {
    std::array<Vec2, 4> p{};

    /// The centre line between two curve points.
    static BezierPiece Between(const CurvePoint& a, const CurvePoint& b);
    /// The positive bank between them (the negative one with the offsets subtracted).
    static BezierPiece Bank(const CurvePoint& a, const CurvePoint& b, float sign);
    Vec2 Evaluate(float t) const;
};

enum class WaterCurveKind : uint32_t { Path = 0, WaveSet = 1 };

class WaterCurve : public WaterObject {
public:
    WaterCurve(WaterCurveKind kind, uint32_t index, Space<WaterElement>* space, RenderDevice* device,
               WaterManager* manager);

    virtual void AddPoint(const CurvePoint& point) = 0;
    virtual void RemoveLastPoint() = 0;
    virtual void RebuildSegment(uint32_t index) = 0;
    virtual void SetHeight(float height) = 0;
    /// The centre lines (rivers) and the tangent handles of every point.
    virtual void DebugDraw(GraphicsPrimitiveDrawer& drawer, const Vec3& offset) const;

    void MirrorX(float c) override;
    void MirrorZ(float c) override;
    void SwapAxes() override;

    /// The curve points of a chunk record: a count, then 64-byte records.
    static bool ReadPoints(MemoryReader& reader, std::vector<CurvePoint>& points);
    static void WritePoints(BinaryWriter& writer, std::span<const CurvePoint> points);

    uint32_t GetPointCount() const { return static_cast<uint32_t>(points_.size()); }
    const std::vector<CurvePoint>& GetPoints() const { return points_; }
    WaterCurveKind GetKind() const { return kind_; }
    float GetHeight() const { return height_; }

protected:
    /// Bit 0: the first segment of the curve; bit 1: the last.
    uint32_t EndFlags(uint32_t segment) const;

    WaterCurveKind kind_;
    float height_ = 0.0f;
    std::vector<CurvePoint> points_;
};

/// A curve with one element a piece between neighbouring points: a river's segments or a shore
/// line's wave segments. Adding and taking away points keeps one element a piece; each kind
/// makes and rebuilds its own elements, and may follow the change of its points.
template <class Segment>
class SegmentedWaterCurve : public WaterCurve {
public:
    using WaterCurve::WaterCurve;
    /// Takes every segment out of the tree and deletes it.
    ~SegmentedWaterCurve() override {
        for (auto& segment : segments_) {
            RemoveFromSpace(segment.get());
        }
        segments_.clear();
    }

    void AddPoint(const CurvePoint& point) override {
        points_.push_back(point);
        if (points_.size() < 2) {
            return;
        }
        AppendSegment();
        PointsChanged();
        // The piece before the new one bends to the new point's tangent.
        if (segments_.size() >= 2) {
            RebuildSegment(static_cast<uint32_t>(segments_.size() - 2));
        }
    }
    void RemoveLastPoint() override {
        if (points_.empty()) {
            return;
        }
        if (!segments_.empty()) {
            RemoveFromSpace(segments_.back().get());
            segments_.pop_back();
        }
        points_.pop_back();
        PointsChanged();
    }
    void UpdateGeometry() override {
        RebuildSegments();
        PointsChanged();
    }

    void ReleaseSegmentBuffers() {
        for (auto& segment : segments_) {
            segment->ReleaseVertexBuffer();
        }
    }
    /// Builds every segment again, with new buffers.
    void RestoreSegmentBuffers() { RebuildSegments(); }

    const std::vector<std::unique_ptr<Segment>>& GetSegments() const { return segments_; }

protected:
    /// Makes the segment of the piece after the last one, builds it and files it in the tree.
    virtual void AppendSegment() = 0;
    /// After points were added or taken away, or the whole curve was rebuilt.
    virtual void PointsChanged() {}
    void RebuildSegments() {
        for (uint32_t i = 0; i < segments_.size(); ++i) {
            RebuildSegment(i);
        }
    }

    std::vector<std::unique_ptr<Segment>> segments_;
};

} // namespace GAME
