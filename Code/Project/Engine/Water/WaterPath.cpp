/*
 * Builds the water strips between neighbouring curve points and answers hit and flow queries
 * straight from those points. Loading reads the type name, height and points, appends one segment
 * per pair of points and then spans the shared reflecting plane over them. Segment i belongs to
 * points i and i + 1, and the queries, rebuilding and debug drawing all index by that rule. The
 * path owns its segments, while the space holds plain pointers to them and must be told when a box
 * changes. Queries use the curve and not the mesh, so they work without a vertex buffer.
 */
#include "Engine/Water/WaterPath.h"

#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterType.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Plane vectors keep world z in y, so this product leaves height out.
float Dot2(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

} // namespace

// Segments.

WaterSegment::WaterSegment(RenderDevice* device) : WaterElement(WaterElementKind::Segment) {
    device_ = device;
}

// Sums straight chords, so a bend comes out slightly short and more steps bring it closer. Zero
// steps give length 0 and a final parameter of 0.
float WaterSegment::CurveLength(const CurvePoint& a, const CurvePoint& b, uint32_t steps, float* last) {
    const BezierPiece piece = BezierPiece::Between(a, b);
    float length = 0.0f;
    float t = 0.0f;
    Vec2 previous = piece.Evaluate(0.0f);
    const float step = steps != 0 ? 1.0f / static_cast<float>(steps) : 0.0f;
    for (uint32_t i = 1; i <= steps; ++i) {
        // The parameter is accumulated, so rounding can leave the last value slightly off 1.
        t += step;
        const Vec2 next = piece.Evaluate(t);
        length += PlaneLength(next - previous);
        previous = next;
    }
    if (last != nullptr) {
        *last = t;
    }
    return length;
}

void WaterSegment::Build(const CurvePoint& a, const CurvePoint& b, uint32_t flags, const TerrainBase* terrain,
                         const GridRegion* gridRegion, float height) {
    // A first measure in 20 steps picks the row count, about one row per two units: a length of 30
    // gives 15 rows. Beyond 128 units the count stays at 64 and the rows stretch instead, because
    // the shared index buffer holds no more.
    const float l20 = CurveLength(a, b, 20);
    // A piece shorter than two units still gets one row step, so the strip has two rows.
    rows_ = std::clamp(SaturatingCast<uint32_t>(l20 * 0.5f), 1u, kMaxRows);
    // Measured again with the chosen rows, so that the length dividing v below comes from steps as
    // coarse as the mesh's own.
    const float length = CurveLength(a, b, rows_);
    vertexCount_ = kColumns * (rows_ + 1);
    // Two indices per column make 20 for a row step, and a strip has two triangles fewer than
    // indices. With 15 rows that is 160 vertices, 300 indices and 298 triangles.
    indexCount_ = 20 * rows_;
    triangleCount_ = 20 * rows_ - 2;

    const BezierPiece positive = BezierPiece::Bank(a, b, 1.0f);
    const BezierPiece negative = BezierPiece::Bank(a, b, -1.0f);

    // The box holds every bank point, starting from the first point.
    float minX = a.x;
    float maxX = a.x;
    float minZ = a.z;
    float maxZ = a.z;
    for (uint32_t i = 0; i <= rows_; ++i) {
        // Dividing afresh for each row makes the last t exactly 1. The vertex loop uses the same
        // expression, so the box fits the vertices without slack.
        const auto t = static_cast<float>(static_cast<double>(i) / rows_);
        for (const Vec2 p : {positive.Evaluate(t), negative.Evaluate(t)}) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.y);
            maxZ = std::max(maxZ, p.y);
        }
    }
    SetBounds(
        AABB{{(minX + maxX) * 0.5f, height, (minZ + maxZ) * 0.5f}, {(maxX - minX) * 0.5f, 1.0f, (maxZ - minZ) * 0.5f}});

    RenderVertexBuffer* buffer = CreateVertexBuffer(device_, vertexCount_ * sizeof(WaterVertex), false);
    if (buffer == nullptr) {
        Log(LogLevel::Error, "Failed to create vertex buffer for water segment.");
        return;
    }
    float sx = 1.0f;
    float sz = 1.0f;
    if (const WaterType* type = GetWaterType()) {
        sx = type->textureSizeX;
        sz = type->textureSizeZ;
    }
    // A whole number of repeats lets the texture meet itself at the joint, where the next piece
    // starts again at v = 0. A length of 30 with a texture size of 8 gives 3 repeats, not 3.75.
    const float repeats = std::max(std::trunc(length / sx), 1.0f);

    auto* vertices = static_cast<WaterVertex*>(buffer->Lock());
    if (vertices == nullptr) {
        // Without its vertices the piece shrinks to its first point.
        SetBounds(AABB{{a.x, height, a.z}, {0.0f, 1.0f, 0.0f}});
        return;
    }
    Vec2 previousLeft;
    Vec2 previousRight;
    float v = 0.0f;
    for (uint32_t i = 0; i <= rows_; ++i) {
        const auto t = static_cast<float>(static_cast<double>(i) / rows_);
        const Vec2 left = positive.Evaluate(t);
        const Vec2 right = negative.Evaluate(t);
        // The half-width runs linearly between the points, as it does in Contains.
        const float hw = a.halfWidth * (1.0f - t) + b.halfWidth * t;
        Vec2 leftStep;
        Vec2 rightStep;
        if (i == 0) {
            // The first row has no row before it, so both banks take the tangent of the first
            // point.
            leftStep = PlaneDirection(a.Tangent());
            rightStep = leftStep;
        } else {
            leftStep = PlaneDirection(left - previousLeft);
            rightStep = PlaneDirection(right - previousRight);
            // Advances by the mean of the two bank steps as a share of the centre length. On a
            // straight piece of 30 units with 15 rows and 3 repeats, each row adds 2 / 30 * 3 =
            // 0.2.
            v += (PlaneLength(left - previousLeft) + PlaneLength(right - previousRight)) * 0.5f / length * repeats;
        }
        uint32_t alpha = 0xFF;
        // Alpha fades the river's ends over two rows: 0 at the end, about half on the next row,
        // full from there on. Joints inside the river get neither flag and stay opaque.
        if ((flags & kLast) != 0) {
            if (i == rows_) {
                alpha = 0x00;
            } else if (i + 1 == rows_) {
                alpha = 0x7F;
            }
        }
        if ((flags & kFirst) != 0) {
            if (i == 0) {
                alpha = 0x00;
            } else if (i == 1) {
                alpha = 0x7F;
            }
        }
        float s = 0.0f;
        for (uint32_t j = 0; j < kColumns; ++j) {
            WaterVertex& vertex = vertices[i * kColumns + j];
            const Vec2 p = left * (1.0f - s) + right * s;
            vertex.x = p.x;
            vertex.y = height;
            vertex.z = p.y;
            vertex.u = s * hw / sz;
            vertex.v = v;
            // The flow pair is the bank direction turned a quarter: a step along (1, 0) is stored
            // as (0, -1). It is blended across the row like the position.
            vertex.flowX = leftStep.y * (1.0f - s) + rightStep.y * s;
            vertex.flowZ = -(leftStep.x * (1.0f - s) + rightStep.x * s);
            vertex.color = (alpha << 24) | EncodeDepth({p.x, height, p.y}, terrain, gridRegion);
            // Nine steps of a ninth take the ten columns from the left bank to the right.
            s += 0.11111111f;
        }
        previousLeft = left;
        previousRight = right;
    }
    buffer->Unlock();
}

// Recomputes the depth from the positions kept in the vertices, so neither points nor height are
// needed. A failed lock leaves the old depths and still returns true; only a missing buffer
// returns false.
bool WaterSegment::UpdateDepth(const TerrainBase* terrain, const GridRegion* gridRegion) {
    if (GetVertexBuffer() == nullptr) {
        Log(LogLevel::Error, "Failed to update water segment, vertex buffer not allocated.");
        return false;
    }
    auto* vertices = static_cast<WaterVertex*>(GetVertexBuffer()->Lock());
    if (vertices == nullptr) {
        return true;
    }
    for (uint32_t i = 0; i < vertexCount_; ++i) {
        WaterVertex& v = vertices[i];
        // The top byte holds the end fade that Build wrote, and it must survive the depth update.
        v.color = (v.color & 0xFF000000u) | EncodeDepth({v.x, v.y, v.z}, terrain, gridRegion);
    }
    GetVertexBuffer()->Unlock();
    return true;
}

void WaterSegment::Render(RenderDevice& device, int) {
    if (GetVertexBuffer() == nullptr) {
        return;
    }
    // The caller must have bound the stream, declaration and shared indices. Drawing starts at
    // index 0, so a shorter segment uses just the front of that buffer.
    device.DrawIndexedPrimitive(PrimitiveType::TriangleStrip, 0, static_cast<int32_t>(vertexCount_),
                                static_cast<int32_t>(triangleCount_), 0, {});
}

// Bisects by asking whether the point lies ahead of the middle along a short forward step. On a
// straight, evenly spaced piece with the point beside 0.7, the range [0, 1] shrinks in five
// halvings to [0.6875, 0.71875] and gives about 0.703. The search follows one sign change, so it
// expects a single nearest place in the range.
float WaterSegment::NearestParameter(float x, float z, const BezierPiece& piece, float t0, float t1) {
    const Vec2 p{x, z};
    for (;;) {
        const float m = (t0 + t1) * 0.5f;
        if (t1 - t0 <= 0.05f) {
            return m;
        }
        const Vec2 q = piece.Evaluate(m);
        // The range is still wider than 0.05 here, so this probe stays below t1.
        const Vec2 q2 = piece.Evaluate(m + 0.025f);
        if (Dot2(p - q, q2 - q) > 0.0f) {
            t0 = m;
        } else {
            t1 = m;
        }
    }
}

bool WaterSegment::Contains(float x, float z, const CurvePoint& a, const CurvePoint& b, float& t) {
    const Vec2 p{x, z};
    // Planes across the two end tangents cut off points before or beyond the piece. Points exactly
    // on a plane pass, so a joint can belong to both neighbours.
    if (Dot2(p - a.Position(), a.Tangent()) < 0.0f || Dot2(p - b.Position(), b.Tangent()) > 0.0f) {
        return false;
    }
    const BezierPiece piece = BezierPiece::Between(a, b);
    // Written even if the width test then fails, so t means something only when the result is
    // true.
    t = NearestParameter(x, z, piece, 0.0f, 1.0f);
    const Vec2 d = p - piece.Evaluate(t);
    const float hw = a.halfWidth * (1.0f - t) + b.halfWidth * t;
    return Dot2(d, d) < hw * hw;
}

// Paths.

WaterPath::WaterPath(uint32_t index, Space<WaterElement>* space, RenderDevice* device, WaterManager* manager)
    : SegmentedWaterCurve(WaterCurveKind::Path, index, space, device, manager) {}

// Load reads the fields back in this same order, so the two must change together.
void WaterPath::WriteRecord(BinaryWriter& writer, const std::string& typeName, float height,
                            std::span<const CurvePoint> points) {
    writer.WriteString(typeName);
    writer.WriteFloat(height);
    WritePoints(writer, points);
}

void WaterPath::AppendSegment() {
    // The index comes from the segments already present, so both points must be in place before
    // the call.
    const auto i = static_cast<uint32_t>(segments_.size());
    auto segment = std::make_unique<WaterSegment>(device_);
    // The type has to be set before Build, which takes the texture sizes from it.
    segment->SetWaterType(waterType_);
    segment->SetSurface(&surface_);
    segment->Build(points_[i], points_[i + 1], EndFlags(i), manager_ != nullptr ? manager_->GetTerrain() : nullptr,
                   manager_ != nullptr ? manager_->GetGridRegion() : nullptr, height_);
    if (space_ != nullptr) {
        // Inserted after Build, when the box is known. The space's pointer stays good as the
        // vector grows, because the segment itself lives on the heap.
        space_->Insert(segment.get());
    }
    segments_.push_back(std::move(segment));
}

void WaterPath::UpdateSurface() {
    surface_.normal = {0.0f, 1.0f, 0.0f};
    // The plane is normal * p + distance = 0, so a river at height 12 stores -12.
    surface_.distance = -height_;
    if (segments_.empty()) {
        surface_.box = AABB{{0.0f, height_, 0.0f}, {}};
        return;
    }
    AABB box = segments_.front()->GetBox();
    for (const auto& segment : segments_) {
        box = AABB::Union(box, segment->GetBox());
    }
    box.center.y = height_;
    surface_.box = box;
}

bool WaterPath::Load(MemoryReader& reader, uint32_t) {
    ReleaseWaterType();
    std::string name;
    WaterType::ReadChunkString(reader, name);
    AcquireWaterType(name);
    height_ = reader.ReadFloat();
    if (!ReadPoints(reader, points_)) {
        return false;
    }
    // Fewer than two points make no segment.
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        // AppendSegment numbers by the segment count and not by i, so the list must be empty when
        // loading starts.
        AppendSegment();
    }
    UpdateSurface();
    // Checked last, so a river of unknown type still has its segments, built with texture sizes of
    // 1, although loading reports failure.
    if (waterType_ == nullptr) {
        Log(LogLevel::Error, "Failed to load water type '%s' for water path.", name);
        return false;
    }
    return !points_.empty();
}

void WaterPath::Save(BinaryWriter& writer) const {
    WriteRecord(writer, waterType_ != nullptr ? waterType_->GetName() : std::string(), height_, points_);
}

void WaterPath::RebuildSegment(uint32_t index) {
    if (index >= segments_.size() || index + 1 >= points_.size()) {
        return;
    }
    WaterSegment& segment = *segments_[index];
    segment.SetWaterType(waterType_);
    segment.Build(points_[index], points_[index + 1], EndFlags(index),
                  manager_ != nullptr ? manager_->GetTerrain() : nullptr,
                  manager_ != nullptr ? manager_->GetGridRegion() : nullptr, height_);
    if (space_ != nullptr) {
        // The new points may have moved the box, so the space is told after Build. The reflecting
        // surface is left to UpdateSurface.
        space_->Update(&segment);
    }
}

void WaterPath::SetHeight(float height) {
    if (height == height_) {
        return;
    }
    height_ = height;
    // Only the vertical parts of the surface change; its extent in x and z stays valid.
    surface_.distance = -height;
    surface_.box.center.y = height;
    UpdateGeometry();
}

float WaterPath::RayCast(const Ray& ray, float best, uint32_t& segment, float& t) const {
    if (ray.direction.y == 0.0f) {
        return kNoHit;
    }
    // Measured in lengths of the ray direction: from y = 20 with direction y = -1, a river at 12
    // is 8 away. A hit no nearer than best is dropped, so ties go to the earlier find.
    const float distance = (height_ - ray.origin.y) / ray.direction.y;
    if (distance < 0.0f || best <= distance) {
        return kNoHit;
    }
    const Vec3 p = ray.origin + ray.direction * distance;
    for (uint32_t i = 0; i < segments_.size(); ++i) {
        if (WaterSegment::Contains(p.x, p.z, points_[i], points_[i + 1], t)) {
            // The lowest matching index wins at a joint. On a miss segment is untouched, but t may
            // have been overwritten.
            segment = i;
            return distance;
        }
    }
    return kNoHit;
}

Vec3 WaterPath::GetFlow(uint32_t segment, float t) const {
    if (segment >= segments_.size() || waterType_ == nullptr) {
        return {};
    }
    const CurvePoint& a = points_[segment];
    const CurvePoint& b = points_[segment + 1];
    Vec2 dir;
    // Near the end the forward step of 0.05 would run past the piece, so the end tangent stands
    // in.
    if (t >= 0.95f) {
        dir = PlaneDirection(b.Tangent());
    } else {
        const BezierPiece piece = BezierPiece::Between(a, b);
        dir = PlaneDirection(piece.Evaluate(t + 0.05f) - piece.Evaluate(t));
    }
    return {waterType_->flowSpeed * dir.x, 0.0f, waterType_->flowSpeed * dir.y};
}

void WaterPath::DebugDraw(GraphicsPrimitiveDrawer& drawer, const Vec3& offset) const {
    drawer.SetColor(1.0f, 1.0f, 1.0f, 0.9f);
    for (uint32_t i = 0; i < segments_.size(); ++i) {
        const BezierPiece piece = BezierPiece::Between(points_[i], points_[i + 1]);
        // Uses the mesh's row count, so the line shows where the rows of the strip fall.
        const uint32_t rows = segments_[i]->GetRows();
        drawer.Begin(true);
        for (uint32_t r = 0; r < rows; ++r) {
            const Vec2 p0 = piece.Evaluate(static_cast<float>(r) / static_cast<float>(rows));
            const Vec2 p1 = piece.Evaluate(static_cast<float>(r + 1) / static_cast<float>(rows));
            drawer.AddVertex(p0.x + offset.x, height_ + offset.y, p0.y + offset.z);
            drawer.AddVertex(p1.x + offset.x, height_ + offset.y, p1.y + offset.z);
        }
        drawer.Flush();
    }
    WaterCurve::DebugDraw(drawer, offset);
}

} // namespace GAME
