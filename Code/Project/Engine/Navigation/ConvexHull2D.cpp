/*
 * Builds the convex outline of a 2D point set by quickhull. The points are split by the line
 * between the lowest and highest x, and each side recurses on the point farthest from its chord.
 * Both sides append to one list, which ends with the lowest-x point.
 */
#include "Engine/Navigation/DynamicObstacle.h"

namespace GAME {

namespace {

// Positive when b lies left of the line from o to a: (0,0), (1,0), (0,1) gives 1.
float Cross(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

void HullSide(const std::vector<Vec2>& set, const Vec2& p, const Vec2& q, std::vector<Vec2>& out) {
    const Vec2* farthest = nullptr;
    float best = 0.0f;
    for (const Vec2& x : set) {
        float c = Cross(p, q, x);
        if (c > best) {
            best = c;
            farthest = &x;
        }
    }
    // Nothing lies strictly left of the chord, so it is an edge. Only q is added, since p ends the
    // neighbouring chord; points on the chord are dropped.
    if (farthest == nullptr) {
        out.push_back(q);
        return;
    }
    Vec2 c = *farthest;
    std::vector<Vec2> s1;
    std::vector<Vec2> s2;
    for (const Vec2& x : set) {
        bool leftOfPC = Cross(p, c, x) > 0.0f;
        bool leftOfCQ = Cross(c, q, x) > 0.0f;
        if (leftOfPC && !leftOfCQ) {
            s1.push_back(x);
        } else if (leftOfCQ && !leftOfPC) {
            s2.push_back(x);
        }
    }
    HullSide(s1, p, c, out);
    HullSide(s2, c, q, out);
}

} // namespace

std::vector<Vec2> ConvexHull2D(const std::vector<Vec2>& points) {
    std::vector<Vec2> out;
    if (points.empty()) {
        return out;
    }
    size_t a = 0;
    size_t b = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        if (points[i].x < points[a].x) {
            a = i;
        }
        if (points[i].x > points[b].x) {
            b = i;
        }
    }
    Vec2 pa = points[a];
    Vec2 pb = points[b];
    std::vector<Vec2> upper;
    std::vector<Vec2> lower;
    for (const Vec2& p : points) {
        (Cross(pa, pb, p) > 0.0f ? upper : lower).push_back(p);
    }
    HullSide(upper, pa, pb, out);
    HullSide(lower, pb, pa, out);
    return out;
}

} // namespace GAME
