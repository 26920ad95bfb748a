/*
 * Reads a collision mesh from bytes and answers ray and box queries against its triangles. Load
 * fills the triangle, vertex and node arrays, and Validate then checks every index the queries
 * will use, so the queries index the arrays without checks of their own. Both walk a tree of boxes
 * from node 0, where a node with a positive triangleCount is a leaf and any other is an inner node
 * whose children may be -1 for none. A failed Load leaves the mesh empty, and an empty mesh
 * reports no hits.
 */
#include "Engine/Physics/PhysicsMesh.h"

#include "Engine/Terrain/TerrainContacts.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"

#include <array>

namespace GAME {

bool PhysicsMesh::Load(const uint8_t* bytes, size_t length) {
    // Cleared before anything is read, so a failed reload does not leave the previous mesh behind.
    triangles_.clear();
    vertices_.clear();
    nodes_.clear();
    bounds_ = AABB{};
    MemoryReader reader(bytes, bytes == nullptr ? 0 : length);
    const int32_t version = reader.ReadInt32();
    if (reader.Failed() || (version != kSoupVersion && version != kTreeVersion)) {
        return false;
    }
    const int32_t triangleCount = reader.ReadInt32();
    const int32_t vertexCount = reader.ReadInt32();
    const int32_t nodeCount = version == kTreeVersion ? reader.ReadInt32() : 0;
    // Negative counts are refused before the casts, and the size is checked before any array is
    // resized, so a damaged count cannot cause a huge allocation. A vertex takes 12 bytes and a
    // triangle 16: 100 vertices and 50 triangles need 1200 + 800 = 2000. The 64-bit products
    // cannot overflow.
    if (reader.Failed() || triangleCount < 0 || vertexCount < 0 || nodeCount < 0 ||
        !reader.CanRead(uint64_t(vertexCount) * 12 + uint64_t(triangleCount) * 16)) {
        return false;
    }
    triangles_.resize(size_t(triangleCount));
    for (PhysicsMeshTriangle& t : triangles_) {
        t.index[0] = reader.ReadInt32();
        t.index[1] = reader.ReadInt32();
        t.index[2] = reader.ReadInt32();
        t.surfaceKind = reader.ReadInt32();
    }
    vertices_.resize(size_t(vertexCount));
    for (Vec3& v : vertices_) {
        v = reader.ReadVec3();
    }
    // A node is 40 bytes: two vectors of 12 and four integers of 4. The bounds are still empty at
    // this point, so only the two filled arrays need clearing.
    if (!reader.CanRead(uint64_t(nodeCount) * 40)) {
        triangles_.clear();
        vertices_.clear();
        return false;
    }
    nodes_.resize(size_t(nodeCount));
    for (PhysicsMeshNode& n : nodes_) {
        n.center = reader.ReadVec3();
        n.half = reader.ReadVec3();
        n.firstTriangle = reader.ReadInt32();
        n.triangleCount = reader.ReadInt32();
        n.child[0] = reader.ReadInt32();
        n.child[1] = reader.ReadInt32();
    }
    // Has to come before the root below is made, which takes its box from these bounds.
    ComputeBounds();
    // This version carries no nodes, so all triangles go under a single root and the queries need
    // no second code path.
    if (version == kSoupVersion) {
        PhysicsMeshNode root;
        root.center = bounds_.center;
        root.half = bounds_.half;
        root.firstTriangle = 0;
        root.triangleCount = triangleCount;
        nodes_.assign(1, root);
    }
    if (reader.Failed() || !Validate()) {
        triangles_.clear();
        vertices_.clear();
        nodes_.clear();
        bounds_ = AABB{};
        return false;
    }
    return true;
}

void PhysicsMesh::ComputeBounds() {
    if (vertices_.empty()) {
        bounds_ = AABB{};
        return;
    }
    // Starting from the first vertex instead of zero keeps the origin out of the box of a mesh
    // that lies far from it. Heights from 2 to 6 give center 4 and half 2.
    Vec3 low = vertices_[0];
    Vec3 high = vertices_[0];
    for (const Vec3& v : vertices_) {
        low = Vec3::Min(low, v);
        high = Vec3::Max(high, v);
    }
    bounds_.center = (low + high) * 0.5f;
    bounds_.half = (high - low) * 0.5f;
}

bool PhysicsMesh::Validate() const {
    const auto vertexCount = int64_t(vertices_.size());
    for (const PhysicsMeshTriangle& t : triangles_) {
        for (int32_t i : t.index) {
            if (i < 0 || i >= vertexCount) {
                Log(LogLevel::Error, "Collision mesh triangle names vertex %d of %d.", i,
                    static_cast<int>(vertexCount));
                return false;
            }
        }
    }
    const auto nodeCount = int64_t(nodes_.size());
    for (const PhysicsMeshNode& n : nodes_) {
        if (n.triangleCount > 0) {
            // Added in 64 bits: a first triangle of 2147483647 with a count of 1 would overflow a
            // 32-bit sum and could slip past the test.
            if (n.firstTriangle < 0 || int64_t(n.firstTriangle) + n.triangleCount > int64_t(triangles_.size())) {
                Log(LogLevel::Error, "Collision mesh node names triangles past the end.");
                return false;
            }
        }
    }
    // A mesh without nodes is accepted; both queries test for it and find nothing.
    if (nodes_.empty()) {
        return true;
    }
    // Both queries walk from node 0; a node met twice (itself, an ancestor or a shared child) would
    // make them loop or repeat, so the reachable nodes must form a tree.
    std::vector<bool> seen(nodes_.size(), false);
    std::vector<int32_t> stack{0};
    while (!stack.empty()) {
        const int32_t index = stack.back();
        stack.pop_back();
        if (seen[size_t(index)]) {
            Log(LogLevel::Error, "Collision mesh nodes do not form a tree (node %d is reached twice).", index);
            return false;
        }
        // Each node passes this point at most once, so the walk ends even when the links form a
        // cycle. Nodes that cannot be reached from node 0 are not refused, since no query visits
        // them.
        seen[size_t(index)] = true;
        const PhysicsMeshNode& n = nodes_[size_t(index)];
        if (n.triangleCount > 0) {
            continue;
        }
        // Only inner nodes use their child fields, so a leaf's are not looked at.
        for (int32_t c : n.child) {
            if (c < -1 || c >= nodeCount) {
                Log(LogLevel::Error, "Collision mesh node names child %d of %d.", c, static_cast<int>(nodeCount));
                return false;
            }
            if (c != -1) {
                stack.push_back(c);
            }
        }
    }
    return true;
}

// The point in out is written only on a hit, so callers must look at the distance before using it.
void PhysicsMesh::RayCast(const Ray& ray, PhysicsRayHit& out, int32_t excludedKind) const {
    out.surfaceKind = kNoExclusion;
    out.distance = kNoHit;
    if (!nodes_.empty()) {
        RayCastNode(0, ray, out, excludedKind);
    }
}

void PhysicsMesh::RayCastNode(int32_t start, const Ray& ray, PhysicsRayHit& out, int32_t excludedKind) const {
    // An explicit stack keeps a deep tree off the call stack; child 0 is always taken first.
    std::vector<int32_t> stack{start};
    while (!stack.empty()) {
        const int32_t index = stack.back();
        stack.pop_back();
        if (index == -1) {
            continue;
        }
        const PhysicsMeshNode& node = nodes_[size_t(index)];
        const float t = OrientedBox(AABB{node.center, node.half}).IntersectRay(ray);
        // The best distance so far prunes the walk: after a hit at 5, a box with t = 7 is skipped
        // with everything below it. Written as a negated less-than, the test also skips a t that
        // is not a number.
        if (!(t < out.distance)) {
            continue;
        }
        if (node.triangleCount > 0) {
            for (int32_t i = node.firstTriangle; i < node.firstTriangle + node.triangleCount; ++i) {
                const PhysicsMeshTriangle& tri = triangles_[size_t(i)];
                if (tri.surfaceKind == excludedKind) {
                    continue;
                }
                Vec3 point;
                const float d =
                    IntersectRayTriangle(ray.origin, ray.direction, vertices_[size_t(tri.index[0])],
                                         vertices_[size_t(tri.index[1])], vertices_[size_t(tri.index[2])], point);
                // Strictly less, so of two triangles hit at the same distance, as on a shared
                // edge, the one met first is kept.
                if (d < out.distance) {
                    out.distance = d;
                    out.point = point;
                    out.surfaceKind = tri.surfaceKind;
                }
            }
            continue;
        }
        // Pushed in reverse, since the last one pushed is popped first. Missing children are
        // pushed too and dropped when popped.
        stack.push_back(node.child[1]);
        stack.push_back(node.child[0]);
    }
}

int PhysicsMesh::CollideBox(const OrientedBox& box, std::span<Contact> hits, int32_t excludedKind) const {
    if (nodes_.empty() || hits.empty()) {
        return 0;
    }
    return CollideBoxNode(0, box, hits.data(), static_cast<int>(hits.size()), excludedKind);
}

// Collects contacts in walk order and stops once maximum is reached, so a full buffer holds the
// first contacts found, not the deepest.
int PhysicsMesh::CollideBoxNode(int32_t start, const OrientedBox& box, Contact* hits, int maximum,
                                int32_t excludedKind) const {
    int n = 0;
    std::vector<int32_t> stack{start};
    while (!stack.empty() && n < maximum) {
        const int32_t index = stack.back();
        stack.pop_back();
        if (index == -1) {
            continue;
        }
        const PhysicsMeshNode& node = nodes_[size_t(index)];
        if (!OrientedBox(AABB{node.center, node.half}).Intersects(box)) {
            continue;
        }
        if (node.triangleCount <= 0) {
            stack.push_back(node.child[1]);
            stack.push_back(node.child[0]);
            continue;
        }
        for (int32_t i = node.firstTriangle; i < node.firstTriangle + node.triangleCount && n < maximum; ++i) {
            const PhysicsMeshTriangle& tri = triangles_[size_t(i)];
            // With kNoExclusion the filter is off, and even a triangle whose own kind equals that
            // value collides.
            if (excludedKind != kNoExclusion && tri.surfaceKind == excludedKind) {
                continue;
            }
            const std::array<Vec3, 3> corners = {vertices_[size_t(tri.index[0])], vertices_[size_t(tri.index[1])],
                                                 vertices_[size_t(tri.index[2])]};
            // Writes behind the contacts already found and is given only the room left: with 6 of
            // 8 used it starts at hits + 6 and may add 2.
            const int m = GenerateContacts(corners, box, hits + n, maximum - n);
            for (int k = 0; k < m; ++k) {
                // The triangle's surface kind does not reach the caller here, unlike in RayCast.
                hits[n + k].kind = kNoExclusion;
                hits[n + k].owner = nullptr;
            }
            // A negative result counts as no contacts, so n never moves backwards.
            n += m > 0 ? m : 0;
        }
    }
    return n;
}

} // namespace GAME
