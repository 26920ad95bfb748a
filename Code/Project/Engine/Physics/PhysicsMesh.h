// The collision shape of a graphics mesh: a triangle soup with a surface kind per triangle and a
// tree of axis-aligned boxes over it, read from the mesh file's collision chunk. It answers where
// a ray first hits the mesh and which contacts an oriented box makes with it, both in the mesh's
// own coordinates (callers transform rays and boxes). Owned by its mesh; read-only after Load, so
// queries may run on any thread.
//
// Chunk layout (little-endian): version (i32, 1 or 2), triangle count T (i32), vertex count V
// (i32), node count N (i32, version 2 only), T triangles of three vertex indices and a surface
// kind (4 x i32), V vertices (3 x f32), then, version 2 only, N nodes of 40 bytes: box centre
// (3 x f32), half extents (3 x f32), first triangle (i32), triangle count (i32), child 0 and
// child 1 (i32, -1 for none). A node with a triangle count above 0 is a leaf; node 0 is the root.
// A version 1 chunk gets one node over every triangle. Load refuses vertex indices, triangle
// ranges and child indices outside their lists, and nodes that do not form a tree under node 0.
#pragma once

#include "Utility/Math/Geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace GAME {

struct PhysicsMeshTriangle {
    int32_t index[3] = {0, 0, 0};
    int32_t surfaceKind = 0;
};

struct PhysicsMeshNode {
    Vec3 center;
    Vec3 half;
    int32_t child[2] = {-1, -1};
    int32_t firstTriangle = 0;
    int32_t triangleCount = 0;
};

/// The nearest hit of a ray: distance in units of the ray's direction (kNoHit for none).
struct PhysicsRayHit {
    float distance = kNoHit;
    Vec3 point;
    int32_t surfaceKind = 100;
};

class PhysicsMesh {
public:
    static constexpr int32_t kNoExclusion = 100;
    /// The first word of a collision chunk: a plain triangle soup, or the same with a node tree
    /// after the vertices. The content builder writes the soup.
    static constexpr int32_t kSoupVersion = 1;
    static constexpr int32_t kTreeVersion = 2;

    PhysicsMesh() = default;
    virtual ~PhysicsMesh() = default;

    /// Reads a collision chunk; false for damaged data, leaving the mesh empty.
    bool Load(const uint8_t* bytes, size_t length);
    /// Centre and half extents of the box around all vertices.
    const AABB& GetBounds() const { return bounds_; }
    void RayCast(const Ray& ray, PhysicsRayHit& out, int32_t excludedKind) const;
    /// Contacts of the box with the mesh, at most hits.size(); surface kind 100 and no owner.
    int CollideBox(const OrientedBox& box, std::span<Contact> hits, int32_t excludedKind) const;

    const std::vector<PhysicsMeshTriangle>& GetTriangles() const { return triangles_; }
    const std::vector<Vec3>& GetVertices() const { return vertices_; }
    const std::vector<PhysicsMeshNode>& GetNodes() const { return nodes_; }

private:
    void ComputeBounds();
    bool Validate() const;
    void RayCastNode(int32_t index, const Ray& ray, PhysicsRayHit& out, int32_t excludedKind) const;
    int CollideBoxNode(int32_t index, const OrientedBox& box, Contact* hits, int maximum, int32_t excludedKind) const;

    std::vector<PhysicsMeshTriangle> triangles_;
    std::vector<Vec3> vertices_;
    AABB bounds_;
    std::vector<PhysicsMeshNode> nodes_;
};

} // namespace GAME
