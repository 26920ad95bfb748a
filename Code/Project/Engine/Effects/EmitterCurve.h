// A value of a particle emitter that changes over time: a piecewise-linear function of seconds
// given by points in the order they were stored, with a range (the last x) and a scale (the top
// of the value axis). Signed curves are read as their value minus half the scale; the largest
// rate sizes the particle pool. A value type; any thread.
#pragma once

#include <vector>

namespace GAME {

class MemoryReader;

class EmitterCurve {
public:
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };

    /// Points (0, 0) and (10, 1), range 10, scale 1.
    EmitterCurve();

    /// The first segment whose end x is at or beyond x extends its line to x; past the last
    /// point, or with fewer than two points, the value is 0. Inline: the particle step evaluates
    /// nine curves for every live particle.
    float Evaluate(float x) const {
        for (const Segment& segment : segments_) {
            if (x <= segment.x1) {
                return segment.y0 + (x - segment.x0) * segment.slope;
            }
        }
        return 0.0f;
    }
    float GetRange() const { return range_; }
    float GetScale() const { return scale_; }
    /// The largest y of the points; 0 without points.
    float GetMaxValue() const;

    /// Replaces the curve with one stored in an effect file: range, scale, point count and the
    /// (x, y) pairs. A count of 0 or less leaves no points. A count that the bytes left cannot
    /// hold fails the reader and leaves the curve without points.
    void Read(MemoryReader& reader);
    /// Multiplies every y by scale / old scale and keeps the new scale.
    void SetScale(float scale);
    /// With at least two points, the first and the last point take these values.
    void SetEndValues(float first, float last);
    /// A flat curve over 0..10 seconds of value v and scale s (the default definition's curves).
    static EmitterCurve Flat(float value, float scale);

    const std::vector<Point>& GetPoints() const { return points_; }

private:
    struct Segment {
        float x0 = 0.0f;
        float x1 = 0.0f;
        float slope = 0.0f;
        float y0 = 0.0f;
    };

    void RebuildSegments();

    std::vector<Point> points_;
    std::vector<Segment> segments_;
    float range_ = 10.0f;
    float scale_ = 1.0f;
};

} // namespace GAME
