/*
 * Keeps a water curve as a row of points, each with a tangent, a normal and a half width, and
 * turns neighbouring points into cubic Bezier pieces for the centre line and the banks. Points are
 * stored as fixed-size records. Edits that mirror or swap axes change positions and tangents
 * first, then derive the normals again and call UpdateGeometry once at the end.
 */
#include "Engine/Water/WaterCurve.h"

#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Math/Rect.h"

#include <cmath>

namespace GAME {

// The normal is the tangent turned a quarter and scaled to length 1: tangent (3, 4) gives (-0.8,
// 0.6). A zero tangent has no direction, so the old normal stays.
void CurvePoint::UpdateNormal() {
    const float length = PlaneLength(Tangent());
    if (length != 0.0f) {
        normalX = -tangentZ / length;
        normalZ = tangentX / length;
    }
}

void CurvePoint::Read(MemoryReader& reader) {
    x = reader.ReadFloat();
    z = reader.ReadFloat();
    tangentX = reader.ReadFloat();
    tangentZ = reader.ReadFloat();
    normalX = reader.ReadFloat();
    normalZ = reader.ReadFloat();
    halfWidth = reader.ReadFloat();
    // Moves past the unused tail of the record, which Write fills with zeros, so that the next
    // point starts at its own record.
    reader.Skip(kRecordSize - kStoredSize);
}

void CurvePoint::Write(BinaryWriter& writer) const {
    writer.WriteFloat(x);
    writer.WriteFloat(z);
    writer.WriteFloat(tangentX);
    writer.WriteFloat(tangentZ);
    writer.WriteFloat(normalX);
    writer.WriteFloat(normalZ);
    writer.WriteFloat(halfWidth);
    constexpr uint8_t kZeros[kRecordSize - kStoredSize] = {};
    writer.WriteBytes(kZeros, sizeof(kZeros));
}

BezierPiece BezierPiece::Between(const CurvePoint& a, const CurvePoint& b) {
    // Tangents serve directly as control offsets: x from 0 to 10 with tangents of 3 gives control
    // values 0, 3, 7 and 10.
    return {{a.Position(), a.Position() + a.Tangent(), b.Position() - b.Tangent(), b.Position()}};
}

BezierPiece BezierPiece::Bank(const CurvePoint& a, const CurvePoint& b, float sign) {
    const BezierPiece centre = Between(a, b);
    // The inner offsets follow the direction of the piece a third of the way in from each end.
    const auto across = [&centre](float t0, float t1) {
        const Vec2 d = centre.Evaluate(t1) - centre.Evaluate(t0);
        return PlaneDirection({-d.y, d.x});
    };
    const Vec2 d1 = across(0.33333334f, 0.43333334f);
    const Vec2 d2 = across(0.6666667f, 0.7666667f);
    // The ends use the point's own normal and half width, so the banks of two neighbouring pieces
    // meet at their shared point. The sign picks the side.
    return {{centre.p[0] + a.Normal() * (sign * a.halfWidth), centre.p[1] + d1 * (sign * a.halfWidth),
             centre.p[2] + d2 * (sign * b.halfWidth), centre.p[3] + b.Normal() * (sign * b.halfWidth)}};
}

Vec2 BezierPiece::Evaluate(float t) const {
    return CubicBezier2D(p, t);
}

WaterCurve::WaterCurve(WaterCurveKind kind, uint32_t index, Space<WaterElement>* space, RenderDevice* device,
                       WaterManager* manager)
    : WaterObject(index, space, device, manager), kind_(kind) {}

uint32_t WaterCurve::EndFlags(uint32_t segment) const {
    uint32_t flags = 0;
    if (segment == 0) {
        flags |= 1;
    }
    // Four points make segments 0 to 2, and segment 2 gets this flag; with two points, segment 0
    // gets both. The size test keeps the unsigned subtraction from wrapping.
    if (points_.size() >= 2 && segment == points_.size() - 2) {
        flags |= 2;
    }
    return flags;
}

bool WaterCurve::ReadPoints(MemoryReader& reader, std::vector<CurvePoint>& points) {
    const uint32_t count = reader.ReadCount(CurvePoint::kRecordSize);
    points.clear();
    points.resize(count);
    for (CurvePoint& point : points) {
        point.Read(reader);
    }
    return !reader.Failed();
}

void WaterCurve::WritePoints(BinaryWriter& writer, std::span<const CurvePoint> points) {
    writer.WriteUInt32(static_cast<uint32_t>(points.size()));
    for (const CurvePoint& point : points) {
        point.Write(writer);
    }
}

// Reflects about x = c: with c = 10, 4 becomes 16. The normal is derived again, not mirrored, so
// it stays on the same side of the tangent as before.
void WaterCurve::MirrorX(float c) {
    for (CurvePoint& point : points_) {
        point.x = 2.0f * c - point.x;
        point.tangentX = -point.tangentX;
        point.UpdateNormal();
    }
    UpdateGeometry();
}

void WaterCurve::MirrorZ(float c) {
    for (CurvePoint& point : points_) {
        point.z = 2.0f * c - point.z;
        point.tangentZ = -point.tangentZ;
        point.UpdateNormal();
    }
    UpdateGeometry();
}

void WaterCurve::SwapAxes() {
    for (CurvePoint& point : points_) {
        std::swap(point.x, point.z);
        std::swap(point.tangentX, point.tangentZ);
        point.UpdateNormal();
    }
    UpdateGeometry();
}

void WaterCurve::DebugDraw(GraphicsPrimitiveDrawer& drawer, const Vec3& offset) const {
    drawer.SetColor(0.0f, 0.0f, 1.0f, 1.0f);
    for (const CurvePoint& point : points_) {
        const Vec2 p = point.Position();
        const Vec2 t = point.Tangent();
        drawer.Begin(true);
        drawer.AddVertex(p.x - t.x + offset.x, height_ + offset.y, p.y - t.y + offset.z);
        drawer.AddVertex(p.x + t.x + offset.x, height_ + offset.y, p.y + t.y + offset.z);
        drawer.Flush();
        const float length = PlaneLength(t);
        const Vec2 along = length != 0.0f ? t * (1.0f / length) : Vec2{};
        for (const float side : {-1.0f, 1.0f}) {
            // Half a unit beyond the tangent's tip, so that the circle of radius 0.5 touches the
            // end of the line.
            const Vec2 centre = p + t * side + along * (0.5f * side);
            drawer.DrawCircle({centre.x + offset.x, height_ + offset.y, centre.y + offset.z}, 16, 0.5f);
            drawer.Flush();
        }
    }
}

} // namespace GAME
