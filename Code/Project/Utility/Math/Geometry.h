// The shapes of the spatial queries and the tests between them: axis-aligned and oriented boxes,
// spheres, rays, convex volumes of planes (view frusta), triangles and circles, and the probe
// through which box contacts are collected. Planes have their front where the sum is positive;
// frames apply to row vectors. Every distance query answers kNoHit when nothing is hit. Pure
// functions and small in-place updates; any thread.
#pragma once

#include "Utility/Math/Matrix.h"
#include "Utility/Math/Scalar.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace GAME {

class Object;
struct OrientedBox;

struct Ray {
    Vec3 origin;
    /// Distances along the ray are multiples of it; the sphere test expects unit length.
    Vec3 direction;
};

/// The answer of a ray query across the world: distance (kNoHit for none), point and a detail word.
struct RayHit {
    float distance = kNoHit;
    Vec3 point;
    uint32_t detail = 0;
};

struct Sphere {
    Vec3 center;
    float radius = 0.0f;

    /// Distance to the entry point; 0 when the origin is inside.
    float IntersectRay(const Ray& ray) const;
};

struct AABB {
    Vec3 center;
    Vec3 half;

    /// The smallest box around an oriented box.
    static AABB FromOrientedBox(const OrientedBox& box);
    /// True when the squared distance from the sphere's centre to the box is below radius².
    static bool IntersectsSphere(Vec3 center, Vec3 half, const Sphere& sphere);
    /// Overlap on x and z; height is ignored.
    static bool OverlapsXZ(Vec3 center, Vec3 half, const AABB& other);
    /// The smallest box holding both.
    static AABB Union(const AABB& a, const AABB& b);
};

/// One contact of a box with something.
struct Contact {
    static constexpr int32_t kBoxBox = 100;

    Vec3 point;
    Vec3 normal;
    float depth = 0.0f;
    int32_t kind = 0;
    /// The object whose shape was met; filled in by the caller.
    Object* owner = nullptr;
    /// In a collision report to an entity: whether the meeting may make its sound.
    bool sound = true;
};

struct OrientedBox {
    Vec3 half;
    /// Axis rows and centre: the frame that places the box.
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 center;

    OrientedBox() = default;
    OrientedBox(Vec3 half, const Coords& frame);
    /// Identity axes, the box's centre and half extents.
    explicit OrientedBox(const AABB& box);
    /// The box placed by a frame: the frame's rows as axes, the centre moved with the frame.
    static OrientedBox FromTransformedAABB(const Coords& frame, const AABB& box);

    Coords GetCoords() const;
    /// The four lower corners in turn (−X−Y−Z, +X−Y−Z, +X−Y+Z, −X−Y+Z), then the upper four likewise.
    void GetCorners(std::array<Vec3, 8>& corners) const;
    /// Moves and turns the box with the frame; half extents kept.
    void Transform(const Coords& frame);
    /// The six planes of the faces, inward: -axis 0, +axis 0, +axis 1, -axis 1, +axis 2, -axis 2.
    std::array<Plane, 6> ToPlanes() const;
    /// A point inside, in steps of 0.001 per axis, drawn from the C library generator.
    Vec3 RandomPoint() const;
    /// Slab test; 0 when the origin is inside.
    float IntersectRay(const Ray& ray) const;
    /// Separating-axis test; touching counts as intersecting.
    bool Intersects(const OrientedBox& other) const;
    /// The contacts of two boxes (at most the low 16 bits of flags), normals pointing from other to
    /// this box; kind kBoxBox. Answers the count; 0 or less writes nothing.
    int Collide(const OrientedBox& other, std::span<Contact> contacts, int flags) const;
};

/// Cone test against a sphere: vertex, unit axis, half-angle of the cone.
bool SphereIntersectsCone(Vec3 vertex, Vec3 axis, Vec3 center, float angle, float radius);
/// Distance along the ray to the plane (0 when the origin lies on it), kNoHit when none ahead.
float IntersectRayPlane(Vec3 origin, Vec3 direction, const Plane& plane, Vec3& point);
float IntersectRayTriangle(Vec3 origin, Vec3 direction, Vec3 a, Vec3 b, Vec3 c, Vec3& point);
/// Inside or on the edges, tested in the plane of the two axes the normal does not dominate.
/// A degenerate triangle contains nothing.
bool PointInTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Vec3 point);
/// The two points where circles meet; false when they do not, or for coincident centres.
bool IntersectCircles(Vec2 c1, Vec2 c2, float r1, float r2, Vec2& point1, Vec2& point2);

/// A volume bounded by planes, inside where every plane's sum is at least 0. Box
/// classification keeps a 64-bit mask of planes, so a volume has at most 63 planes.
class ConvexVolume {
public:
    static constexpr int kMaxPlanes = 63;

    std::vector<Plane>& GetPlanes() { return planes_; }
    const std::vector<Plane>& GetPlanes() const { return planes_; }
    int GetPlaneCount() const { return static_cast<int>(planes_.size()); }
    /// Grows (new planes zero) or shrinks the plane list.
    void SetPlaneCount(int n);
    void SetPlane(int i, const Plane& plane) { planes_[i] = plane; }
    const Plane& GetPlane(int i) const { return planes_[i]; }

    /// destination := this volume with every d increased by distance.
    void CopyInflated(ConvexVolume& destination, float distance) const;
    /// Moves every plane with the frame.
    void Transform(const Coords& frame);
    /// Moves the volume by the point.
    void Offset(Vec3 point);

    bool IntersectsSphere(const Sphere& sphere) const;
    bool IntersectsSphereInflated(const Sphere& sphere, float distance) const;
    /// 0 outside, 1 crossing, 2 inside. Clears in mask the bits of planes that wholly contain the box,
    /// so that children of the box skip them.
    int ClassifyBox(Vec3 center, Vec3 half, uint64_t& mask) const;
    /// Conservative: a box just outside near an edge may pass.
    bool IntersectsOrientedBox(const OrientedBox& box) const;
    /// Clips each face of the box by the volume; true when something of a face is left.
    bool IntersectsBox(const AABB& box) const;
    bool IntersectsOrientedBoxExact(const OrientedBox& box) const;
    /// Clips the polygon by every plane in turn; true when something is left.
    static bool IntersectsPolygon(std::span<const Vec3> points, std::span<const Plane> planes);

private:
    bool FacesIntersect(const std::array<Vec3, 8>& corners) const;

    std::vector<Plane> planes_;
};

class CollisionProbe;

/// The four deepest contacts of a probe that do not exceed its limit.
struct HeightHitList {
    uint32_t smallest = 0; ///< index of the held contact with the smallest depth
    uint32_t count = 0;
    std::array<Contact, 4> contacts{};

    bool Add(const CollisionProbe& probe, const Contact& contact);
};

/// A box sent to collect contacts with the ground and objects below a depth limit.
class CollisionProbe {
public:
    CollisionProbe(float limit, const OrientedBox& box);

    float GetLimit() const { return limit_; }
    const OrientedBox& GetBox() const { return box_; }
    const AABB& GetBounds() const { return bounds_; }
    HeightHitList& GetHits() { return hits_; }
    const HeightHitList& GetHits() const { return hits_; }
    /// Moves the box, its bounds and every held contact point.
    void Translate(Vec3 v);

private:
    float limit_;
    OrientedBox box_;
    AABB bounds_;
    HeightHitList hits_;
};

} // namespace GAME
