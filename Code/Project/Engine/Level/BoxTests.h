// The ray-against-box test shared by the world's region walk and the spatial trees. Pure; any
// thread.
#pragma once

#include "Utility/Math/Geometry.h"

namespace GAME {

/// Distance along the ray to where it enters the box (slab method): 0 when the origin is inside,
/// kNoHit when the ray misses. Bounds are inclusive, so a ray grazing an edge hits.
inline float RayIntersectsBox(Vec3 centre, Vec3 half, const Ray& ray) {
    const Vec3 low = centre - half;
    const Vec3 high = centre + half;
    float distance[3] = {-1.0f, -1.0f, -1.0f};
    float plane[3] = {0.0f, 0.0f, 0.0f};
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const float o = ray.origin[i];
        bool candidate = false;
        if (o < low[i]) {
            plane[i] = low[i];
            candidate = true;
        } else if (o > high[i]) {
            plane[i] = high[i];
            candidate = true;
        }
        if (candidate) {
            inside = false;
            const float d = ray.direction[i];
            if (d != 0.0f) {
                distance[i] = (plane[i] - o) / d;
            }
        }
    }
    if (inside) {
        return 0.0f;
    }
    int axis = 0;
    if (distance[1] > distance[axis]) {
        axis = 1;
    }
    if (distance[2] > distance[axis]) {
        axis = 2;
    }
    const float t = distance[axis];
    if (!(t > 0.0f)) {
        return kNoHit;
    }
    for (int i = 0; i < 3; ++i) {
        if (i == axis) {
            continue;
        }
        const float p = ray.origin[i] + ray.direction[i] * t;
        if (p < low[i] || p > high[i]) {
            return kNoHit;
        }
    }
    return t;
}

inline float RayIntersectsBox(const AABB& box, const Ray& ray) {
    return RayIntersectsBox(box.center, box.half, ray);
}

} // namespace GAME
