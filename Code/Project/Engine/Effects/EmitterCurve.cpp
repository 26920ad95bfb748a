/*
 * Keeps a curve as editable points and derives from them a list of line segments with precomputed
 * slopes, which evaluation reads. The points are the source of truth: construction, loading,
 * rescaling and setting end values each change them and then call RebuildSegments. A change to
 * points_ without that call would leave evaluation on the old shape.
 */
#include "Engine/Effects/EmitterCurve.h"

#include "Utility/Bytes/MemoryReader.h"

#include <algorithm>

namespace GAME {

EmitterCurve::EmitterCurve() : points_{{0.0f, 0.0f}, {10.0f, 1.0f}} {
    RebuildSegments();
}

EmitterCurve EmitterCurve::Flat(float value, float scale) {
    EmitterCurve curve;
    curve.SetScale(scale);
    // The end values must follow the scale, because SetScale multiplies y. Flat(3, 6) first gets y
    // values 0 and 6, then 3 and 3; in the other order the 3 would become 18.
    curve.SetEndValues(value, value);
    return curve;
}

float EmitterCurve::GetMaxValue() const {
    if (points_.empty()) {
        return 0.0f;
    }
    // Starting from the first point instead of 0 lets a curve that lies wholly below zero report
    // its true, negative maximum.
    float best = points_.front().y;
    for (const Point& point : points_) {
        best = std::max(best, point.y);
    }
    return best;
}

void EmitterCurve::Read(MemoryReader& reader) {
    points_.clear();
    range_ = reader.ReadFloat();
    scale_ = reader.ReadFloat();
    const int32_t count = reader.ReadInt32();
    if (count > 0) {
        // Eight bytes a point: a count the data cannot hold is damage, not a reason to allocate.
        if (!reader.CanRead(static_cast<size_t>(count) * 8u)) {
            reader.Fail();
        } else {
            points_.reserve(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) {
                Point point;
                point.x = reader.ReadFloat();
                point.y = reader.ReadFloat();
                points_.push_back(point);
            }
        }
    }
    RebuildSegments();
}

void EmitterCurve::SetScale(float scale) {
    const float factor = scale / scale_;
    for (Point& point : points_) {
        point.y *= factor;
    }
    scale_ = scale;
    RebuildSegments();
}

void EmitterCurve::SetEndValues(float first, float last) {
    if (points_.size() < 2) {
        return;
    }
    points_.front().y = first;
    points_.back().y = last;
    RebuildSegments();
}

void EmitterCurve::RebuildSegments() {
    segments_.clear();
    if (points_.size() < 2) {
        return;
    }
    segments_.reserve(points_.size() - 1);
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        const Point& p = points_[i];
        const Point& q = points_[i + 1];
        // Two points at one x would give an infinite slope; such a step reads as its first value.
        const float dx = q.x - p.x;
        const float slope = dx != 0.0f ? (q.y - p.y) / dx : 0.0f;
        // The default points (0, 0) and (10, 1) give one segment of slope 0.1, so x = 5 evaluates
        // to 0.5.
        segments_.push_back({p.x, q.x, slope, p.y});
    }
}

} // namespace GAME
