/*
 * Turns a convex volume into the planes that bound everything able to shade it, and finds the
 * corner points of such a volume. Both functions go through pairs of planes and skip pairs that
 * meet in no line; they share no state. GetShadowCasterPlanes rebuilds out from nothing, while
 * GetCorners appends to what out already holds.
 */
#include "Engine/Scene/ConvexVolumeShadows.h"

#include "Utility/Assert.h"

#include <cmath>
#include <limits>

namespace GAME {

void GetShadowCasterPlanes(const std::vector<Plane>& volume, Vec3 l, std::vector<Plane>& out) {
    GAME_ASSERT(&out != &volume);
    out.clear();
    for (size_t i = 0; i < volume.size(); ++i) {
        const Plane& pi = volume[i];
        if (!(Dot(pi.normal, l) < 0.0f)) {
            continue;
        }
        out.push_back(pi);
        // A pair whose line lies off the volume adds a plane too; that plane is redundant and cuts
        // nothing off.
        for (size_t j = 0; j < volume.size(); ++j) {
            const Plane& pj = volume[j];
            if (j == i || !(Dot(pj.normal, l) >= 0.0f)) {
                continue;
            }
            const Vec3 line = Cross(pi.normal, pj.normal);
            if (line.LengthSquared() == 0.0f) {
                continue;
            }
            Vec3 point;
            Vec3 direction;
            if (!IntersectPlanes(pi, pj, point, direction)) {
                continue;
            }
            // This product equals ni (l.nj) - nj (l.ni), and the tests above make both factors
            // zero or more, so the normal points inwards without a sign check. Light (0,-1,0) with
            // a floor (0,1,0) and a wall (1,0,0) gives (1,0,0), the wall itself.
            const Vec3 normal = Cross(l, line.Normalized()).Normalized();
            out.emplace_back(normal, -Dot(normal, point));
        }
    }
}

int GetCorners(std::vector<Vec3>& out, int max, const std::vector<Plane>& volume) {
    const int n = static_cast<int>(volume.size());
    int written = 0;
    if (n < 3 || max <= 0) {
        return 0;
    }
    constexpr float kTolerance = 0.001f;
    auto inside = [&volume](Vec3 p) {
        for (const Plane& plane : volume) {
            if (plane.Distance(p) < -kTolerance) {
                return false;
            }
        }
        return true;
    };
    for (int a = 0; a <= n - 3; ++a) {
        for (int b = a + 1; b <= n - 2; ++b) {
            const Plane& pa = volume[static_cast<size_t>(a)];
            const Plane& pb = volume[static_cast<size_t>(b)];
            const float cosine = Dot(pa.normal, pb.normal);
            if (1.0f - cosine * cosine == 0.0f) {
                continue;
            }
            Vec3 point;
            Vec3 unused;
            if (!IntersectPlanes(pa, pb, point, unused)) {
                continue;
            }
            const Vec3 direction = Cross(pa.normal, pb.normal);
            float lower = -std::numeric_limits<float>::infinity();
            float upper = std::numeric_limits<float>::infinity();
            // Clips the line of a and b by the later planes, so a triple is tried once, in rising
            // order; inside() then tests the point against the whole volume. A corner where more
            // than three planes meet can still be written repeatedly.
            for (int c = b + 1; c < n; ++c) {
                const Plane& pc = volume[static_cast<size_t>(c)];
                const float denominator = Dot(pc.normal, direction);
                if (denominator == 0.0f) {
                    continue;
                }
                const float t = -pc.Distance(point) / denominator;
                bool narrowed = false;
                // A plane looking along the line bounds it from below: normal (1,0,0) with d = -2,
                // seen from the origin along (1,0,0), gives t = 2 as lower.
                if (denominator >= 0.0f) {
                    if (t > lower) {
                        lower = t;
                        narrowed = true;
                    }
                } else if (t < upper) {
                    upper = t;
                    narrowed = true;
                }
                if (!narrowed) {
                    continue;
                }
                const Vec3 corner = point + t * direction;
                if (inside(corner)) {
                    out.push_back(corner);
                    if (++written >= max) {
                        return written;
                    }
                }
            }
        }
    }
    return written;
}

} // namespace GAME
