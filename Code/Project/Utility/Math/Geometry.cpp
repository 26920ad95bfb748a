/*
 * Works out overlaps, ray hits and clipping between the shapes, and keeps the contacts of a probe.
 * Many tests project a shape on an axis or plane normal and compare reaches; the exact box tests
 * instead take the eight corners from GetCorners and clip the box's faces by the volume's planes.
 * The ray and separating-axis tests of oriented boxes count on unit axes at right angles. A
 * CollisionProbe derives its bounds from its box once, after which Translate moves box, bounds and
 * held points together to keep them in step.
 */
#include "Utility/Math/Geometry.h"

#include <algorithm>
#include <cmath>
#include <ode/collision.h>

namespace GAME {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

} // namespace

// Each world half extent sums how far the three box axes reach along it, signs dropped. A box of
// half 1, 1, 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 on x and z, and 1 on y.
AABB AABB::FromOrientedBox(const OrientedBox& box) {
    AABB out;
    out.center = box.center;
    for (int i = 0; i < 3; ++i) {
        out.half[i] =
            Abs(box.half.x * box.axis[0][i]) + Abs(box.half.y * box.axis[1][i]) + Abs(box.half.z * box.axis[2][i]);
    }
    return out;
}

// Adds a squared distance only on axes where the sphere's centre lies outside the span, so a
// centre inside the box gives 0. Touching does not count: distance 2 with radius 2 compares 4 < 4.
bool AABB::IntersectsSphere(Vec3 center, Vec3 half, const Sphere& sphere) {
    float e = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float s = sphere.center[i];
        const float lo = center[i] - half[i];
        const float hi = center[i] + half[i];
        if (s < lo) {
            e += (s - lo) * (s - lo);
        } else if (s > hi) {
            e += (s - hi) * (s - hi);
        }
    }
    return e < sphere.radius * sphere.radius;
}

bool AABB::OverlapsXZ(Vec3 center, Vec3 half, const AABB& other) {
    if (Abs(other.center.x - center.x) > half.x + other.half.x) {
        return false;
    }
    // Boxes whose edges just touch overlap, as only a gap beyond both halves together fails.
    return !(Abs(other.center.z - center.z) > half.z + other.half.z);
}

OrientedBox::OrientedBox(Vec3 half_, const Coords& frame)
    : half(half_), axis{frame.row0, frame.row1, frame.row2}, center(frame.t) {}

OrientedBox::OrientedBox(const AABB& box) : half(box.half), center(box.center) {}

Coords OrientedBox::GetCoords() const {
    Coords c;
    c.row0 = axis[0];
    c.row1 = axis[1];
    c.row2 = axis[2];
    c.t = center;
    return c;
}

void OrientedBox::GetCorners(std::array<Vec3, 8>& corners) const {
    const Vec3 x = axis[0] * half.x;
    const Vec3 y = axis[1] * half.y;
    const Vec3 z = axis[2] * half.z;
    const Vec3 c = center;
    // FacesIntersect picks its faces by these positions, so a change of order here needs the same
    // change in kFaces.
    corners = {c - x - y - z, c + x - y - z, c + x - y + z, c - x - y + z,
               c - x + y - z, c + x + y - z, c + x + y + z, c - x + y + z};
}

void OrientedBox::Transform(const Coords& frame) {
    // Axes are directions and take no translation; only the centre is moved as a point.
    for (Vec3& a : axis) {
        a = frame.TransformVector(a);
    }
    center = frame.TransformPoint(center);
}

std::array<Plane, 6> OrientedBox::ToPlanes() const {
    const Vec3& c = center;
    const Vec3 a0 = axis[0];
    const Vec3 a1 = axis[1];
    const Vec3 a2 = axis[2];
    // A face lies half times the axis away from the centre. Projected on that axis this is half
    // times its squared length, so the planes also fit axes that are not of unit length.
    const float e0 = half.x * Dot(a0, a0);
    const float e1 = half.y * Dot(a1, a1);
    const float e2 = half.z * Dot(a2, a2);
    return {Plane(-a0, e0 + Dot(a0, c)), Plane(a0, e0 - Dot(a0, c)), Plane(a1, e1 - Dot(a1, c)),
            Plane(-a1, e1 + Dot(a1, c)), Plane(a2, e2 - Dot(a2, c)), Plane(-a2, e2 + Dot(a2, c))};
}

// Narrows tmin to tmax, the stretch of the ray between the faces of each axis tried so far. A box
// of half 1 with its centre 5 ahead along x gives t1 = 6 and t2 = 4, so the ray enters at 4.
float OrientedBox::IntersectRay(const Ray& ray) const {
    float tmin = -kInfinity;
    float tmax = kInfinity;
    int inside = 0;
    const Vec3 toCenter = center - ray.origin;
    for (int i = 0; i < 3; ++i) {
        const float e = Dot(axis[i], toCenter);
        const float f = Dot(axis[i], ray.direction);
        const float h = half[i];
        // A ray almost parallel to a pair of faces would divide by nearly 0. It can only hit if
        // its origin lies between them, which the other branch tests.
        if (Abs(f) > kEpsilon) {
            const float t1 = (e + h) / f;
            const float t2 = (e - h) / f;
            // The sign of f decides which face is met first, hence the min and max.
            tmin = std::max(tmin, std::min(t1, t2));
            tmax = std::min(tmax, std::max(t1, t2));
            if (tmin > tmax || tmax < 0.0f) {
                return kNoHit;
            }
        } else if (-e - h > 0.0f || e - h > 0.0f) {
            return kNoHit;
        }
        if (Abs(e) < h) {
            ++inside;
        }
    }
    if (inside == 3) {
        return 0.0f;
    }
    // From outside, tmin is the entry. With an origin on a face tmin can be 0, and the far end is
    // answered.
    return tmin > 0.0f ? tmin : tmax;
}

// Looks for an axis on which the projections of the boxes lie apart: the three axes of each box,
// then the nine cross products of their edges. One such axis proves a gap; if none of the fifteen
// shows one, the boxes meet. r and t express the other box in this box's frame.
bool OrientedBox::Intersects(const OrientedBox& b) const {
    const OrientedBox& a = *this;
    float r[3][3];
    float ar[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Dot(a.axis[i], b.axis[j]);
            // For nearly parallel edges the cross product is close to 0 and both sides of its test
            // shrink to rounding noise. The added kEpsilon keeps that noise from passing for a
            // gap.
            ar[i][j] = Abs(r[i][j]) + kEpsilon;
        }
    }
    const Vec3 d = b.center - a.center;
    const float t[3] = {Dot(d, a.axis[0]), Dot(d, a.axis[1]), Dot(d, a.axis[2])};
    const float ae[3] = {a.half.x, a.half.y, a.half.z};
    const float be[3] = {b.half.x, b.half.y, b.half.z};

    for (int i = 0; i < 3; ++i) {
        const float ra = ae[i];
        const float rb = be[0] * ar[i][0] + be[1] * ar[i][1] + be[2] * ar[i][2];
        if (Abs(t[i]) > ra + rb) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ae[0] * ar[0][j] + ae[1] * ar[1][j] + ae[2] * ar[2][j];
        const float rb = be[j];
        if (Abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) {
            return false;
        }
    }
    // The nine axes A_i × B_j.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // The cross product itself is never formed; its projections follow from r and t. Axis
            // i of this box and axis j of the other are at right angles to it, so neither adds to
            // the reach.
            const float ra = ae[i1] * ar[i2][j] + ae[i2] * ar[i1][j];
            const float rb = be[j1] * ar[i][j2] + be[j2] * ar[i][j1];
            if (Abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

int OrientedBox::Collide(const OrientedBox& other, std::span<Contact> contacts, int flags) const {
    // The smaller of the requested count and the room in the span wins: flags asking for 8 with a
    // span of 4 gives 4.
    const int maxContacts = std::min<int>(flags & 0xFFFF, static_cast<int>(std::min<size_t>(contacts.size(), 0xFFFF)));
    if (maxContacts <= 0) {
        return 0;
    }
    // dVector3 and dMatrix3 are array types, so these parameters are pointers and the results land
    // in the caller's variables.
    auto fill = [](const OrientedBox& box, dVector3 position, dMatrix3 rotation, dVector3 sides) {
        for (int r = 0; r < 3; ++r) {
            position[r] = box.center[r];
            // ODE takes full side lengths, not half extents.
            sides[r] = 2.0 * static_cast<dReal>(box.half[r]);
            // The axis rows become the columns of the rotation; the fourth column stays 0.
            for (int c = 0; c < 3; ++c) {
                rotation[r * 4 + c] = box.axis[c][r];
            }
            rotation[r * 4 + 3] = 0;
        }
        position[3] = 0;
        sides[3] = 0;
    };
    dVector3 p1, s1, p2, s2, normal;
    dMatrix3 r1, r2;
    fill(*this, p1, r1, s1);
    fill(other, p2, r2, s2);
    dReal depth = 0;
    int code = 0;
    std::vector<dContactGeom> geoms(static_cast<size_t>(maxContacts));
    // The low 16 bits tell the routine how many contacts it may write, so they must match the size
    // of geoms. The upper bits pass through unchanged.
    const int flagsOut = (flags & ~0xFFFF) | maxContacts;
    const int n = dBoxBox(p1, r1, s1, p2, r2, s2, normal, &depth, &code, flagsOut, geoms.data(),
                          static_cast<int>(sizeof(dContactGeom)));
    for (int i = 0; i < n && i < maxContacts; ++i) {
        const dContactGeom& g = geoms[static_cast<size_t>(i)];
        Contact& out = contacts[static_cast<size_t>(i)];
        out.point = {static_cast<float>(g.pos[0]), static_cast<float>(g.pos[1]), static_cast<float>(g.pos[2])};
        // The routine leaves the shared normal in its out-parameter, pointing from this box to
        // the other; contacts point the other way.
        out.normal = {static_cast<float>(-normal[0]), static_cast<float>(-normal[1]), static_cast<float>(-normal[2])};
        // owner and sound are not written and keep what the caller's entry held.
        out.depth = static_cast<float>(g.depth);
        out.kind = Contact::kBoxBox;
    }
    return std::min(n, maxContacts);
}

float Sphere::IntersectRay(const Ray& ray) const {
    const Vec3 d = center - ray.origin;
    const float f = Dot(ray.direction, d);
    const float d2 = d.LengthSquared();
    const float r2 = radius * radius;
    // The centre lies behind an origin that is outside, so the ray only leads away.
    if (f < 0.0f && d2 > r2) {
        return kNoHit;
    }
    if (d2 < r2) {
        return 0.0f;
    }
    // Squared distance from the centre to the ray's line, by Pythagoras; this needs a unit
    // direction. A centre 10 ahead and 3 aside gives 109 - 100 = 9, and with radius 5 h is 4, so
    // the entry is at 6.
    const float g = d2 - f * f;
    if (g > r2) {
        return kNoHit;
    }
    const float h = Sqrt(r2 - g);
    return d2 > r2 ? f - h : f + h;
}

// Moving the vertex back by radius / sin(angle) pushes the cone's sides out by one radius, so the
// sphere's centre can be tested as a point. Radius 1 at 30 degrees moves it back by 2. The sine of
// the angle must not be 0.
bool SphereIntersectsCone(Vec3 vertex, Vec3 axis, Vec3 center, float angle, float radius) {
    const float sinA = Sin(angle);
    const float cosA = Cos(angle);
    const Vec3 u = vertex - axis * (radius / sinA);
    Vec3 w = center - u;
    const float dw = Dot(axis, w);
    if (dw <= 0.0f || dw * dw < w.LengthSquared() * cosA * cosA) {
        return false;
    }
    // Behind the tip, where the vertex is the nearest point of the cone, the widened cone reaches
    // too far. There the centre must lie within one radius of the vertex itself.
    w = center - vertex;
    const float e = -Dot(axis, w);
    if (e > 0.0f && e * e >= w.LengthSquared() * sinA * sinA) {
        return w.LengthSquared() <= radius * radius;
    }
    return true;
}

// The plane's sum at the origin, divided by how fast it falls along the direction, gives the
// distance. Height 10 above a floor with direction (0, -2, 0) gives s = 10, q = -2 and t = 5.
// point is written only on a hit.
float IntersectRayPlane(Vec3 origin, Vec3 direction, const Plane& plane, Vec3& point) {
    const Vec3& n = plane.normal;
    if (Abs(n.x) <= kEpsilon && Abs(n.y) <= kEpsilon && Abs(n.z) <= kEpsilon && Abs(plane.d) <= kEpsilon) {
        return kNoHit;
    }
    const float s = Dot(n, origin) + plane.d;
    if (Abs(s) <= 0.0000001f * Abs(s) + 0.0000001f) {
        point = origin;
        return 0.0f;
    }
    const float q = Dot(n, direction);
    if (q == 0.0f) {
        return kNoHit;
    }
    const float t = -s / q;
    if (t >= 0.0f) {
        point = origin + direction * t;
        return t;
    }
    return kNoHit;
}

// Meets the triangle's plane first and then tests the point found. A ray that hits the plane
// beside the triangle has already overwritten point, so it means something only when the result is
// not kNoHit.
float IntersectRayTriangle(Vec3 origin, Vec3 direction, Vec3 a, Vec3 b, Vec3 c, Vec3& point) {
    const Vec3 n = Cross(b - a, c - a).Normalized();
    const float t = IntersectRayPlane(origin, direction, Plane(n, -Dot(n, a)), point);
    if (t == kNoHit) {
        return kNoHit;
    }
    return PointInTriangle(a, b, c, n, point) ? t : kNoHit;
}

// Drops the axis the normal dominates, which keeps the flattened triangle as large as it can be,
// then weighs the point by ratios of areas. The winding does not matter, since a flip changes the
// sign of both parts of each ratio.
bool PointInTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Vec3 point) {
    int u = 1;
    int v = 2;
    switch (normal.DominantAxis()) {
    case 0:
        u = 1, v = 2;
        break;
    case 1:
        u = 0, v = 2;
        break;
    default:
        u = 1, v = 0;
        break;
    }
    const Vec2 pa(a[u], a[v]), pb(b[u], b[v]), pc(c[u], c[v]), pp(point[u], point[v]);
    auto cross = [](Vec2 p, Vec2 q) { return p.x * q.y - p.y * q.x; };
    const float area = cross(pb - pa, pc - pa);
    if (area == 0.0f || !IsFinite(area)) {
        return false;
    }
    // With corners (0,0), (4,0), (0,4) the area term is 16. Point (1,1) gives 0.25 and 0.25 with
    // 0.5 left over, so it is inside; (3,3) gives 0.75 twice and leaves -0.5.
    const float beta = cross(pp - pa, pc - pa) / area;
    const float gamma = cross(pb - pa, pp - pa) / area;
    return beta >= 0.0f && gamma >= 0.0f && 1.0f - beta - gamma >= 0.0f;
}

// Walks from the first centre to the line joining the two meeting points, then sideways by half
// their distance. Centres (0,0) and (6,0) with both radii 5 give a = 3 and a sideways step of 4:
// (3,4) and (3,-4). Touching circles give the same point twice, up to rounding.
bool IntersectCircles(Vec2 c1, Vec2 c2, float r1, float r2, Vec2& point1, Vec2& point2) {
    const float dx = c2.x - c1.x;
    const float dy = c2.y - c1.y;
    const float d = Sqrt(dx * dx + dy * dy);
    // Either too far apart, or one circle lies wholly within the other.
    if (d > r1 + r2 || d < Abs(r1 - r2)) {
        return false;
    }
    // Coincident centres have no points of intersection, or no single pair of them.
    if (d == 0.0f) {
        return false;
    }
    const double dd = d;
    const float a = static_cast<float>((double(r1) * r1 - double(r2) * r2 + dd * dd) / (2.0 * dd));
    const Vec2 p(c1.x + (a / d) * dx, c1.y + (a / d) * dy);
    // Rounding can push the difference just below 0 when the circles barely touch; the clamp keeps
    // the root real. Dividing by d here lets dx and dy be used without normalizing.
    const float h = Sqrt(std::max(0.0f, r1 * r1 - a * a)) / d;
    point1 = {p.x - h * dy, p.y + h * dx};
    point2 = {p.x + h * dy, p.y - h * dx};
    return true;
}

void ConvexVolume::SetPlaneCount(int n) {
    planes_.resize(static_cast<size_t>(std::max(0, n)));
}

// With unit normals each plane moves outward by distance, or inward if it is negative. Passing
// this volume as its own destination inflates it in place.
void ConvexVolume::CopyInflated(ConvexVolume& destination, float distance) const {
    if (&destination != this) {
        destination.planes_ = planes_;
    }
    for (Plane& p : destination.planes_) {
        p.d += distance;
    }
}

void ConvexVolume::Transform(const Coords& frame) {
    for (Plane& p : planes_) {
        p.normal = frame.TransformVector(p.normal);
        // Uses the normal already turned on the line above, so the order matters. The frame must
        // not scale. Moving x >= 2 (d = -2) by 3 along x gives d = -5, so x >= 5.
        p.d -= Dot(p.normal, frame.t);
    }
}

void ConvexVolume::Offset(Vec3 point) {
    for (Plane& p : planes_) {
        p.d -= Dot(p.normal, point);
    }
}

bool ConvexVolume::IntersectsSphere(const Sphere& sphere) const {
    return IntersectsSphereInflated(sphere, 0.0f);
}

bool ConvexVolume::IntersectsSphereInflated(const Sphere& sphere, float distance) const {
    if (planes_.empty()) {
        return false;
    }
    for (const Plane& p : planes_) {
        // Each plane is tested on its own, so a sphere just outside an edge or corner may pass.
        // Written as a negated >=, the test also rejects a sum that is NaN.
        if (!(Dot(p.normal, sphere.center) + distance + p.d >= -sphere.radius)) {
            return false;
        }
    }
    return true;
}

// For each plane still in the mask, only two corners matter: the farthest along the normal and the
// one opposite. Normal +x with d = 0 and half 1: a centre at x = 3 has its near corner at 2, so
// the bit is cleared; at 0.5 it is at -0.5, so the plane crosses.
int ConvexVolume::ClassifyBox(Vec3 center, Vec3 half, uint64_t& mask) const {
    const size_t count = planes_.size();
    // With 64 planes or more no mask bit survives, hence the limit of 63; planes past the mask's
    // 64 bits are never tested.
    const uint64_t all = count >= 64 ? 0 : (uint64_t(1) << count) - 1;
    mask &= all;
    bool crossing = false;
    for (size_t i = 0; i < std::min<size_t>(count, 64); ++i) {
        if (!(mask & (uint64_t(1) << i))) {
            continue;
        }
        const Plane& p = planes_[i];
        Vec3 far;
        Vec3 near;
        for (int k = 0; k < 3; ++k) {
            const float h = p.normal[k] >= 0.0f ? half[k] : -half[k];
            far[k] = center[k] + h;
            near[k] = center[k] - h;
        }
        if (p.Distance(far) < 0.0f) {
            // Bits cleared for earlier planes stay cleared in the caller's mask on this early
            // return.
            return 0;
        }
        if (p.Distance(near) >= 0.0f) {
            mask &= ~(uint64_t(1) << i);
        } else {
            crossing = true;
        }
    }
    return crossing ? 1 : 2;
}

bool ConvexVolume::IntersectsOrientedBox(const OrientedBox& box) const {
    if (planes_.empty()) {
        return false;
    }
    for (const Plane& p : planes_) {
        // The plane in the box's own frame: where the box stands moves d.
        const float d = p.d + Dot(p.normal, box.center);
        // The farthest the box extends from its centre along the normal. If even that leaves the
        // sum negative, the whole box is behind this plane.
        const float reach = Abs(Dot(p.normal, box.axis[0])) * box.half.x +
                            Abs(Dot(p.normal, box.axis[1])) * box.half.y + Abs(Dot(p.normal, box.axis[2])) * box.half.z;
        if (d + reach < 0.0f) {
            return false;
        }
    }
    return true;
}

// Each pass keeps the corners in front of one plane and adds a point where an edge crosses it; the
// next pass works on that result. The points must run around the outline, as neighbours are taken
// for edges and the last joins the first. Without planes a non-empty polygon answers true.
bool ConvexVolume::IntersectsPolygon(std::span<const Vec3> points, std::span<const Plane> planes) {
    std::vector<Vec3> polygon(points.begin(), points.end());
    std::vector<Vec3> clipped;
    for (const Plane& p : planes) {
        if (polygon.empty()) {
            break;
        }
        clipped.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Vec3 p0 = polygon[i];
            const Vec3 p1 = polygon[(i + 1) % polygon.size()];
            const float s0 = p.Distance(p0);
            const float s1 = p.Distance(p1);
            if (s0 >= 0.0f) {
                clipped.push_back(p0);
            }
            if ((s0 >= 0.0f) != (s1 >= 0.0f)) {
                // The divisor equals s0 - s1 and cannot vanish through equal sums, as the two ends
                // lie on different sides. s0 = 3 and s1 = -1 give t = 0.75.
                const float t = s0 / Dot(p.normal, p0 - p1);
                clipped.push_back(p0 + (p1 - p0) * t);
            }
        }
        polygon.swap(clipped);
    }
    return !polygon.empty();
}

// Tests the surface of the box, one face at a time. A box wholly inside the volume passes because
// its faces survive uncut.
bool ConvexVolume::FacesIntersect(const std::array<Vec3, 8>& c) const {
    // Each row goes around its face, as the clipping needs; a crosswise order would turn diagonals
    // into edges.
    static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& face : kFaces) {
        const std::array<Vec3, 4> polygon = {c[face[0]], c[face[1]], c[face[2]], c[face[3]]};
        if (IntersectsPolygon(polygon, planes_)) {
            return true;
        }
    }
    return false;
}

bool ConvexVolume::IntersectsBox(const AABB& box) const {
    std::array<Vec3, 8> corners;
    OrientedBox(box).GetCorners(corners);
    return FacesIntersect(corners);
}

bool ConvexVolume::IntersectsOrientedBoxExact(const OrientedBox& box) const {
    std::array<Vec3, 8> corners;
    box.GetCorners(corners);
    return FacesIntersect(corners);
}

// Fills the free places first, then lets a deeper contact push out the shallowest. With 1, 2, 3, 4
// held and a limit of 5, a depth of 2.5 replaces the 1, while another 1 is refused.
bool HeightHitList::Add(const CollisionProbe& probe, const Contact& contact) {
    if (contact.depth > probe.GetLimit()) {
        return false;
    }
    if (count < contacts.size()) {
        contacts[count++] = contact;
    } else if (contact.depth > contacts[smallest].depth) {
        contacts[smallest] = contact;
    } else {
        return false;
    }
    // Any stored contact can change which one is shallowest, so the index is found anew; the next
    // Add relies on it.
    smallest = 0;
    for (uint32_t i = 1; i < count; ++i) {
        if (contacts[i].depth < contacts[smallest].depth) {
            smallest = i;
        }
    }
    return true;
}

CollisionProbe::CollisionProbe(float limit, const OrientedBox& box)
    : limit_(limit), box_(box), bounds_(AABB::FromOrientedBox(box)) {}

// A shift leaves the half extents of the bounds, and the normals and depths of the contacts, as
// they were, so only positions change.
void CollisionProbe::Translate(Vec3 v) {
    box_.center += v;
    bounds_.center += v;
    for (uint32_t i = 0; i < hits_.count; ++i) {
        hits_.contacts[i].point += v;
    }
}

} // namespace GAME
