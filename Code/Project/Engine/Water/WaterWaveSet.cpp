/*
 * Builds and animates waves along a curve of points, with one segment between each pair of
 * neighbours. A segment has small lapping quads along the curve and, where it is wide enough, two
 * rolling waves made of a body and a foam strip. `Build` fixes the counts, the vertex layout and
 * the bounds, `Animate` rewrites the vertices from the stored phases, and `Render` draws ranges of
 * that layout. All three must agree on the order: lapping quads, body 0, foam 0, body 1, foam 1.
 * The segments read their parameters through a pointer into the owning set.
 */
#include "Engine/Water/WaterWaveSet.h"

#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterPath.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/CRandom.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Dividing a draw by 2^31 gives a value from 0 to 1, and dividing by 2^30 gives one from 0 to 2,
// the length of a phase cycle.
constexpr float kTwoTo30 = 1073741824.0f;
constexpr float kTwoTo31 = 2147483648.0f;

/// The left normal of a direction: the side of the curve's normal.
Vec2 LeftNormal(Vec2 d) {
    return {-d.y, d.x};
}

/// The waves only change what is seen, so they draw from the presentation stream.
float Draw() {
    return static_cast<float>(PresentationRand());
}

void SetVertex(WaterVertex& v, Vec2 p, float y, float u, float tv, Vec2 flow, uint32_t color) {
    v.x = p.x;
    v.y = y;
    v.z = p.y;
    v.u = u;
    v.v = tv;
    v.flowX = flow.x;
    v.flowZ = flow.y;
    v.color = color;
}

uint32_t AlphaColor(float alpha) {
    return SaturatingCast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f)) << 24;
}

} // namespace

void WaveParameters::Read(MemoryReader& reader) {
    speed = reader.ReadFloat();
    textureScroll = reader.ReadFloat();
    flags = reader.ReadUInt32();
    // The lower limit also keeps the divisor in `WaterWaveSegment::Build` at 0.5 or more.
    spacing = std::clamp(reader.ReadFloat(), 1.0f, 10.0f);
    reader.Skip(kRecordSize - 16);
}

void WaveParameters::Write(BinaryWriter& writer) const {
    writer.WriteFloat(speed);
    writer.WriteFloat(textureScroll);
    writer.WriteUInt32(flags);
    writer.WriteFloat(spacing);
    // Fills the rest of the fixed-size record after the four 4-byte fields. `Read` skips these
    // bytes, so their content does not survive a load and save.
    constexpr uint8_t kZeros[kRecordSize - 16] = {};
    writer.WriteBytes(kZeros, sizeof(kZeros));
}

// Segments.

WaterWaveSegment::WaterWaveSegment(RenderDevice* device, const WaveParameters* parameters)
    : WaterElement(WaterElementKind::WaveSegment), parameters_(parameters) {
    device_ = device;
}

// Picks the part of the curve a wave covers, as fractions of its length. The start is limited by
// what the length leaves over: a draw of 0.5 gives length 0.8 and a start of at most 0.2, so the
// stretch ends at 1 or before.
void WaterWaveSegment::DrawStretch(uint32_t wave) {
    const float x = Draw();
    waveLength_[wave] = 0.6f + x * 0.4f / kTwoTo31;
    waveStart_[wave] = 0.4f * (1.0f - x / kTwoTo31) * Draw() / kTwoTo31;
}

void WaterWaveSegment::Build(const CurvePoint& a, const CurvePoint& b, float height) {
    const float l20 = WaterSegment::CurveLength(a, b, 20);
    length_ = l20;
    const auto h = std::clamp(SaturatingCast<uint32_t>(l20), 8u, 50u);
    // One quad per half spacing. A curve of length 20 with spacing 4 gives h = 20 and l = 10: 40
    // lapping vertices, 84 body and 42 foam vertices per wave, 292 in total. The upper limits of
    // 50 and 100 match the index ranges used in `Render`.
    const auto l = std::clamp(SaturatingCast<uint32_t>(l20 / (parameters_->spacing * 0.5f)), 1u, 100u);
    surfaceY_ = height + 0.1f;
    halfWidthA_ = a.halfWidth;
    halfWidthB_ = b.halfWidth;

    lappingCount_ = l;
    lappingVertices_ = 4 * l;
    lappingIndices_ = 6 * l;
    lappingTriangles_ = 2 * l;
    if (halfWidthA_ > 1.0f && halfWidthB_ > 1.0f) {
        waveRows_ = h;
        bodyVertices_ = 4 * h + 4;
        foamVertices_ = 2 * h + 2;
        stripTriangles_ = 2 * h;
        bodyTriangles_ = 6 * h;
        body0Start_ = 4 * l;
        foam0Start_ = 4 * l + bodyVertices_;
    } else {
        // A segment too narrow at either end has no rolling waves. The zero counts make `Animate`
        // and `HasGeometry` skip them.
        waveRows_ = bodyVertices_ = foamVertices_ = stripTriangles_ = bodyTriangles_ = body0Start_ = foam0Start_ = 0;
    }
    totalVertices_ = 4 * l + 2 * (bodyVertices_ + foamVertices_);

    // Only the first build draws random phases, so a rebuild does not restart the motion. Every
    // lapping phase is seeded, including those beyond the present count, because a later build may
    // need more quads.
    if (!initialised_) {
        for (float& phase : lappingPhase_) {
            phase = Draw() / kTwoTo30;
        }
        const float r = Draw() / kTwoTo30;
        DrawStretch(0);
        DrawStretch(1);
        // Puts the two waves half a cycle apart: r = 0.5 gives -0.5 and 0.5, and r = 1.5 gives 0.5
        // and -0.5.
        wavePhase_[0] = r - 1.0f;
        wavePhase_[1] = r > 1.0f ? r - 2.0f : r;
        initialised_ = true;
    }

    piece_ = BezierPiece::Between(a, b);
    outerPiece_ = BezierPiece::Bank(a, b, 1.0f);
    float minX = piece_.p[0].x;
    float maxX = minX;
    float minZ = piece_.p[0].y;
    float maxZ = minZ;
    // A Bezier curve stays within the hull of its control points, so their extremes bound it
    // without sampling. The y of these plane points is the world z.
    for (const BezierPiece* piece : {&piece_, &outerPiece_}) {
        for (const Vec2 p : piece->p) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.y);
            maxZ = std::max(maxZ, p.y);
        }
    }
    SetBounds(AABB{{(minX + maxX) * 0.5f, surfaceY_, (minZ + maxZ) * 0.5f},
                   {(maxX - minX) * 0.5f, 1.0f, (maxZ - minZ) * 0.5f}});

    RenderVertexBuffer* buffer = CreateVertexBuffer(device_, totalVertices_ * sizeof(WaterVertex), true);
    if (buffer == nullptr) {
        Log(LogLevel::Error, "Failed to create vertex buffer for water wave segment.");
        return;
    }
    // The content comes from the first animation; the buffer only needs its storage now.
    if (buffer->Lock() != nullptr) {
        buffer->Unlock();
    }
}

void WaterWaveSegment::Animate(int32_t elapsedMs) {
    RenderVertexBuffer* buffer = GetVertexBuffer();
    if (buffer == nullptr || elapsedMs <= 0) {
        return;
    }
    auto* vertices = static_cast<WaterVertex*>(buffer->Lock());
    if (vertices == nullptr) {
        return;
    }
    // Limited to one second, so a long pause does not make the waves leap.
    const float s = std::min(static_cast<float>(elapsedMs) * 0.001f, 1.0f);
    AnimateLapping(vertices, s);
    if (foamVertices_ != 0) {
        AnimateWave(vertices + 4 * lappingCount_, 0, s);
        AnimateWave(vertices + 4 * lappingCount_ + bodyVertices_ + foamVertices_, 1, s);
    }
    buffer->Unlock();
}

void WaterWaveSegment::AnimateLapping(WaterVertex* vertices, float s) {
    const float step = 1.0f / static_cast<float>(lappingCount_);
    float t = 0.0f;
    for (uint32_t j = 0; j < lappingCount_; ++j) {
        const Vec2 a = piece_.Evaluate(t);
        t += step;
        const Vec2 b = piece_.Evaluate(t);
        const float p = lappingPhase_[j];
        const float next = p + 0.333f * s;
        // A phase takes about six seconds to run from 0 to 2 and then restarts.
        lappingPhase_[j] = next > 2.0f ? 0.0f : next;

        const Vec2 dir = PlaneDirection(b - a);
        const Vec2 n = LeftNormal(dir);
        // The quad's near edge drifts from 1.5 to 0.5 off the curve as the phase rises, while size
        // widens it and lifts its far edge.
        const Vec2 q = a + n * (1.5f - 0.5f * p);
        const float size = length_ / static_cast<float>(lappingCount_) * p;
        const float half = size * 0.5f + 1.0f;
        const float depth = size + 0.5f;
        const float fade = 1.0f - std::abs(p - 1.0f);
        // The fade is 0 at phases 0 and 2, which hides the restart, and 1 in the middle. Cubing it
        // shortens the visible part: phase 0.5 gives 0.125 and an alpha of 31.
        const uint32_t color = AlphaColor(std::trunc(fade * fade * fade * 255.0f));
        const float raised = surfaceY_ + size * 0.25f;
        WaterVertex* quad = vertices + 4 * j;
        SetVertex(quad[0], q + dir * half, surfaceY_, 1.0f, 0.0f, dir, color);
        SetVertex(quad[1], q + dir * half - n * depth, raised, 1.0f, 1.0f, dir, color);
        SetVertex(quad[2], q - dir * half - n * depth, raised, 0.0f, 1.0f, dir, color);
        SetVertex(quad[3], q - dir * half, surfaceY_, 0.0f, 0.0f, dir, color);
    }
}

void WaterWaveSegment::AnimateWave(WaterVertex* vertices, uint32_t wave, float s) {
    const float e = waveStart_[wave];
    const float d = waveLength_[wave];
    float phi = wavePhase_[wave];
    // The phase falls from 1 to -1, slowest near 0, where the wave front meets the curve. At speed
    // 1 and phase 0.5, a step of 0.1 s subtracts 0.01.
    phi -= 0.1f * s * parameters_->speed * (std::abs(phi) + 0.5f);
    if (phi < -1.0f) {
        phi += 2.0f;
        // The wave is almost transparent at both ends of the cycle, so it can jump to a new
        // stretch unnoticed.
        DrawStretch(wave);
    }
    wavePhase_[wave] = phi;

    const Vec2 mid = piece_.Evaluate(e + d * 0.5f);
    const Vec2 dir = PlaneDirection(piece_.Evaluate(e + d * 0.5f + 0.1f) - mid);
    const Vec2 n = LeftNormal(dir);
    // Fractions of the width between which the body lies. Phase 0.5 gives 0.5, 0.5375, 0.55 and 1;
    // phase -0.5 gives 0, 0.0375, 0.05 and 0.5. The two inner columns stay close to the front, so
    // the body fades out slowly behind it.
    const float f0 = std::clamp(phi, 0.0f, 1.0f);
    const float f3 = std::clamp(phi + 1.0f, 0.0f, 1.0f);
    const float f2 = 0.9f * f0 + 0.1f * f3;
    const float f1 = 0.925f * f0 + 0.075f * f3;
    const std::array<float, 4> across{f0, f1, f2, f3};
    // The high power keeps the wave nearly opaque for most of the cycle: the alpha is 253 at phase
    // 0.5 and 133 at 0.9.
    float alpha = 1.0f - std::pow(std::abs(phi), 7.0f);
    const float shift = (0.5f - 0.5f * phi) * parameters_->textureScroll;
    const float step = 1.0f / static_cast<float>(waveRows_);

    float sigma = 0.0f;
    const uint32_t bodyColor = AlphaColor(std::trunc(alpha * 255.0f));
    for (uint32_t i = 0; i <= waveRows_; ++i) {
        const Vec2 c = piece_.Evaluate(e + sigma * d);
        const float w = halfWidthA_ * (1.0f - sigma) + halfWidthB_ * sigma;
        for (uint32_t m = 0; m < 4; ++m) {
            // The outer columns are fully transparent, which softens both long edges.
            const uint32_t color = (m == 0 || m == 3) ? 0x00ffffffu : bodyColor;
            SetVertex(vertices[4 * i + m], c + n * (w * across[m]), surfaceY_, sigma, across[m] - shift, dir, color);
        }
        sigma += step;
    }

    if (phi < 0.1f) {
        // The foam vanishes before the front reaches the curve: phase 0.05 limits the alpha to
        // 0.5, and from 0 down it is 0.
        alpha = std::min(alpha, std::max(phi, 0.0f) * 10.0f);
    }
    WaterVertex* foam = vertices + bodyVertices_;
    float tau = 0.0f;
    for (uint32_t i = 0; i <= waveRows_; ++i) {
        const Vec2 c = piece_.Evaluate(e + tau * d);
        const Vec2 g = PlaneDirection(piece_.Evaluate(e + tau * d + 0.01f) - c);
        const float p = phi * (halfWidthA_ * (1.0f - tau) + halfWidthB_ * tau);
        // Rises from 0 at the ends of the stretch to 1 in its middle. It is both the foam's half
        // width and a factor of its alpha, so the strip tapers to points.
        const float r = 1.0f - std::abs(2.0f * tau - 1.0f);
        const uint32_t color = AlphaColor(std::trunc(alpha * 255.0f * r));
        SetVertex(foam[2 * i], c + n * (p - r), surfaceY_, tau, 0.0f, g, color);
        SetVertex(foam[2 * i + 1], c + n * (p + r), surfaceY_, tau, 1.0f, g, color);
        tau += step;
    }
}

// The flags are read on each call, so changing them needs no rebuild. `Render` only tests the
// result against zero.
int WaterWaveSegment::HasGeometry(int subPass) const {
    const uint32_t flags = parameters_->flags;
    switch (subPass) {
    case 0:
        return (flags & WaveParameters::kRollingWaves) != 0 && bodyTriangles_ != 0 ? 2 : 0;
    case 1:
        return (flags & WaveParameters::kRollingWaves) != 0 && stripTriangles_ != 0 ? 2 : 0;
    case 2:
        return (flags & WaveParameters::kLappingQuads) != 0 ? 1 : 0;
    default:
        return 0;
    }
}

void WaterWaveSegment::Render(RenderDevice& device, int subPass) {
    if (GetVertexBuffer() == nullptr || HasGeometry(subPass) == 0) {
        return;
    }
    const auto strip = [&device](int32_t start, uint32_t vertices, uint32_t triangles, uint32_t base) {
        device.DrawIndexedPrimitive(PrimitiveType::TriangleStrip, start, static_cast<int32_t>(vertices),
                                    static_cast<int32_t>(triangles), static_cast<int32_t>(base), {});
    };
    const uint32_t waveStride = bodyVertices_ + foamVertices_;
    switch (subPass) {
    case 0:
        for (uint32_t wave = 0; wave < 2; ++wave) {
            // The body's four columns form three strips. The starts are 102 apart, two indices for
            // each of up to 51 rows, and follow the 600 indices of 100 lapping quads. The base
            // vertex selects the wave, so both share the same indices. No buffers are bound here,
            // so the caller must have done that.
            for (const int32_t start : {600, 702, 804}) {
                strip(start, bodyVertices_, stripTriangles_, body0Start_ + wave * waveStride);
            }
        }
        break;
    case 1:
        for (uint32_t wave = 0; wave < 2; ++wave) {
            strip(906, foamVertices_, stripTriangles_, foam0Start_ + wave * waveStride);
        }
        break;
    case 2:
        device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, static_cast<int32_t>(lappingVertices_),
                                    static_cast<int32_t>(lappingTriangles_), 0, {});
        break;
    default:
        break;
    }
}

// Wave sets.

WaterWaveSet::WaterWaveSet(uint32_t index, Space<WaterElement>* space, RenderDevice* device, WaterManager* manager)
    : SegmentedWaterCurve(WaterCurveKind::WaveSet, index, space, device, manager) {}

void WaterWaveSet::WriteRecord(BinaryWriter& writer, float height, const WaveParameters& parameters,
                               std::span<const CurvePoint> points) {
    writer.WriteFloat(height);
    parameters.Write(writer);
    WritePoints(writer, points);
}

void WaterWaveSet::AppendSegment() {
    const auto i = static_cast<uint32_t>(segments_.size());
    auto segment = std::make_unique<WaterWaveSegment>(device_, &parameters_);
    // Built before the insertion, because the space needs the bounds that `Build` sets. Segment i
    // joins points i and i + 1, so the point after it must exist.
    segment->Build(points_[i], points_[i + 1], height_);
    if (space_ != nullptr) {
        space_->Insert(segment.get());
    }
    segments_.push_back(std::move(segment));
}

bool WaterWaveSet::Load(MemoryReader& reader, uint32_t) {
    height_ = reader.ReadFloat();
    // Read before any segment is made, since `Build` uses the spacing.
    parameters_.Read(reader);
    if (!ReadPoints(reader, points_)) {
        return false;
    }
    // Written as i + 1 < size so that an empty list does not wrap around. A single point loads
    // successfully but makes no segment.
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        AppendSegment();
    }
    return !points_.empty();
}

void WaterWaveSet::Save(BinaryWriter& writer) const {
    WriteRecord(writer, height_, parameters_, points_);
}

void WaterWaveSet::RebuildSegment(uint32_t index) {
    if (index >= segments_.size() || index + 1 >= points_.size()) {
        return;
    }
    segments_[index]->Build(points_[index], points_[index + 1], height_);
    if (space_ != nullptr) {
        // The rebuild may have changed the bounds, so the space has to file the segment again.
        space_->Update(segments_[index].get());
    }
}

void WaterWaveSet::SetHeight(float height) {
    if (height == height_) {
        return;
    }
    // Stored first, because rebuilding a segment reads `height_`.
    height_ = height;
    UpdateGeometry();
}

void WaterWaveSet::UpdateWaves(int32_t elapsedMs) {
    for (auto& segment : segments_) {
        segment->Animate(elapsedMs);
    }
}

} // namespace GAME
