/*
 * Checks that a collision mesh loads from its byte chunk, refuses damaged chunks and answers ray
 * and box queries. Lists of triangles, vertices and nodes are turned into bytes, a mesh is loaded
 * from them, and the queries run on that mesh. The tests share one scene, two level floors with
 * different surface kinds, so a distance or a kind tells which floor answered. Meshes are local to
 * each test, so no state passes between them.
 */
#include "Engine/Physics/PhysicsMesh.h"
#include "Tests/Support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace GAME::Testing {
namespace {

struct Tri {
    int32_t a, b, c, kind;
};
struct Node {
    Vec3 centre, half;
    int32_t first, count, child0, child1;
};

/// A collision chunk laid out field by field.
std::vector<uint8_t> Chunk(int32_t version, const std::vector<Tri>& tris, const std::vector<Vec3>& verts,
                           const std::vector<Node>& nodes = {}) {
    // The counts come first, then the arrays in the order triangles, vertices, nodes. Only version
    // 2 has a node count; nodes given with another version would trail the chunk uncounted.
    Bytes b;
    b.I32(version).I32(static_cast<int32_t>(tris.size())).I32(static_cast<int32_t>(verts.size()));
    if (version == 2) {
        b.I32(static_cast<int32_t>(nodes.size()));
    }
    for (const Tri& t : tris) {
        b.I32(t.a).I32(t.b).I32(t.c).I32(t.kind);
    }
    for (const Vec3& v : verts) {
        b.F32(v.x).F32(v.y).F32(v.z);
    }
    for (const Node& n : nodes) {
        b.F32(n.centre.x).F32(n.centre.y).F32(n.centre.z).F32(n.half.x).F32(n.half.y).F32(n.half.z);
        b.I32(n.first).I32(n.count).I32(n.child0).I32(n.child1);
    }
    return b.data;
}

/// Two floors of two triangles each, facing up: kind 3 at y = 0 and kind 5 at y = -2.
const std::vector<Vec3> kVerts = {{-5, 0, -5},  {5, 0, -5},  {5, 0, 5},  {-5, 0, 5},
                                  {-5, -2, -5}, {5, -2, -5}, {5, -2, 5}, {-5, -2, 5}};
// Three vertex indices, then the kind. The order of the corners decides which way a face looks:
// for {0, 2, 1} the edges (10, 0, 10) and (10, 0, 0) have the cross product (0, 100, 0), which
// points up.
const std::vector<Tri> kTris = {{0, 2, 1, 3}, {0, 3, 2, 3}, {4, 6, 5, 5}, {4, 7, 6, 5}};

/// Root over both floors with one leaf per floor.
std::vector<Node> TreeNodes() {
    // The root holds no triangles (count 0) and names its children by index; a leaf names a run of
    // triangles, here 0 to 1 and 2 to 3. The half height of 0.01 gives the box of a flat floor
    // some thickness.
    return {{{0, -1, 0}, {5, 1, 5}, 0, 0, 1, 2},
            {{0, 0, 0}, {5, 0.01f, 5}, 0, 2, -1, -1},
            {{0, -2, 0}, {5, 0.01f, 5}, 2, 2, -1, -1}};
}

bool Loads(const std::vector<uint8_t>& bytes) {
    PhysicsMesh mesh;
    return mesh.Load(bytes.data(), bytes.size());
}

TEST(PhysicsMeshTest, VersionOneGetsOneNodeOverEveryTriangle) {
    PhysicsMesh mesh;
    const auto bytes = Chunk(1, kTris, kVerts);
    ASSERT_TRUE(mesh.Load(bytes.data(), bytes.size()));
    // The chunk carries no nodes, so loading has to supply a single leaf, without which the
    // queries would find nothing.
    ASSERT_EQ(mesh.GetNodes().size(), 1u);
    EXPECT_EQ(mesh.GetNodes()[0].firstTriangle, 0);
    EXPECT_EQ(mesh.GetNodes()[0].triangleCount, 4);
    EXPECT_EQ(mesh.GetNodes()[0].child[0], -1);
    EXPECT_EQ(mesh.GetNodes()[0].child[1], -1);
    // The vertices run from -2 to 0 in y, which gives centre -1 and half extent 1.
    EXPECT_EQ(mesh.GetBounds().center, (Vec3{0, -1, 0}));
    EXPECT_EQ(mesh.GetBounds().half, (Vec3{5, 1, 5}));
}

TEST(PhysicsMeshTest, DamagedChunksFail) {
    std::vector<uint8_t> shortByOne = Chunk(1, kTris, kVerts);
    shortByOne.pop_back();
    std::vector<uint8_t> nodesShort = Chunk(2, kTris, kVerts, TreeNodes());
    nodesShort.pop_back();
    // Edits a fresh copy of the valid tree, so the edit is the only thing wrong with the chunk.
    auto nodes = [](auto edit) {
        std::vector<Node> n = TreeNodes();
        edit(n);
        return Chunk(2, kTris, kVerts, n);
    };
    // With eight vertices the last valid index is 7, and with four triangles a leaf of two
    // starting at 3 would need a triangle 4. The case that names its parent also sets the count to
    // 0, since the children of a node with triangles are not followed.
    const std::vector<std::vector<uint8_t>> damaged = {
        Chunk(3, kTris, kVerts),
        shortByOne,
        Chunk(1, {{0, 1, 8, 3}}, kVerts),                                     // vertex past the end
        Chunk(1, {{0, 1, -1, 3}}, kVerts),                                    // negative vertex
        nodes([](std::vector<Node>& n) { n[0].child1 = 0; }),                 // names itself
        nodes([](std::vector<Node>& n) { n[1].count = 0, n[1].child0 = 0; }), // names its parent
        nodes([](std::vector<Node>& n) { n[0].child1 = 1; }),                 // one child reached twice
        nodes([](std::vector<Node>& n) { n[0].child1 = 3; }),                 // child past the end
        nodes([](std::vector<Node>& n) { n[2].first = 3; }),                  // triangles past the end
        nodesShort,
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        EXPECT_FALSE(Loads(damaged[i])) << i;
    }
    // A leaf's child fields are never followed, so what they hold does not matter.
    EXPECT_TRUE(Loads(nodes([](std::vector<Node>& n) { n[1].child0 = 7; })));
    PhysicsMesh mesh;
    EXPECT_FALSE(mesh.Load(nullptr, 0));
}

TEST(PhysicsMeshTest, RaysFindTheNearestTriangleAndPassExcludedKinds) {
    // Both versions must give the same answers, whether one node holds all four triangles or a
    // tree leads to them.
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        PhysicsMesh mesh;
        const auto bytes = version == 1 ? Chunk(1, kTris, kVerts) : Chunk(2, kTris, kVerts, TreeNodes());
        ASSERT_TRUE(mesh.Load(bytes.data(), bytes.size()));
        PhysicsRayHit hit;
        mesh.RayCast(Ray{{1, 10, 1}, {0, -1, 0}}, hit, PhysicsMesh::kNoExclusion);
        EXPECT_FLOAT_EQ(hit.distance, 10.0f);
        EXPECT_EQ(hit.surfaceKind, 3);
        EXPECT_EQ(hit.point, (Vec3{1, 0, 1}));
        // With kind 3 passed over, the ray goes on to the lower floor: 10 down to y = 0 and 2 more
        // make 12.
        mesh.RayCast(Ray{{1, 10, 1}, {0, -1, 0}}, hit, 3);
        EXPECT_FLOAT_EQ(hit.distance, 12.0f);
        EXPECT_EQ(hit.surfaceKind, 5);
        // Starting inside the root box: entry distance 0, still tested against its triangles.
        mesh.RayCast(Ray{{1, -1, 1}, {0, -1, 0}}, hit, PhysicsMesh::kNoExclusion);
        EXPECT_FLOAT_EQ(hit.distance, 1.0f);
        // x = 20 is beyond the floors' edge at 5. The hit still holds the previous answer, so a
        // miss has to overwrite both the distance and the kind.
        mesh.RayCast(Ray{{20, 10, 1}, {0, -1, 0}}, hit, PhysicsMesh::kNoExclusion);
        EXPECT_EQ(hit.distance, kNoHit);
        EXPECT_EQ(hit.surfaceKind, 100);
    }
}

TEST(PhysicsMeshTest, AMeshWithoutNodesGivesNoHits) {
    PhysicsMesh mesh;
    // Zero nodes is a valid chunk, but its triangles cannot be reached. With nodes, the ray and
    // the box below would both meet the upper floor.
    const auto bytes = Chunk(2, kTris, kVerts, {});
    ASSERT_TRUE(mesh.Load(bytes.data(), bytes.size()));
    PhysicsRayHit hit;
    mesh.RayCast(Ray{{1, 10, 1}, {0, -1, 0}}, hit, PhysicsMesh::kNoExclusion);
    EXPECT_EQ(hit.distance, kNoHit);
    std::array<Contact, 8> contacts{};
    const OrientedBox box(Vec3{0.5f, 0.5f, 0.5f}, Coords::FromTranslation({0, 0.4f, 0}));
    EXPECT_EQ(mesh.CollideBox(box, contacts, PhysicsMesh::kNoExclusion), 0);
}

TEST(PhysicsMeshTest, BoxContactsCarryNoSurfaceAndStopAtTheMaximum) {
    PhysicsMesh mesh;
    const auto bytes = Chunk(2, kTris, kVerts, TreeNodes());
    ASSERT_TRUE(mesh.Load(bytes.data(), bytes.size()));
    const OrientedBox box(Vec3{0.5f, 0.5f, 0.5f}, Coords::FromTranslation({0.3f, 0.4f, 0.2f}));
    std::array<Contact, 32> contacts{};
    // The box's underside lies at 0.4 - 0.5 = -0.1, so each contact is 0.1 deep and pushes up. The
    // floor's kind 3 is not passed on; contacts carry 100, as a missed ray does.
    const int n = mesh.CollideBox(box, contacts, PhysicsMesh::kNoExclusion);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(contacts[size_t(i)].kind, 100);
        EXPECT_EQ(contacts[size_t(i)].owner, nullptr);
        EXPECT_GT(contacts[size_t(i)].normal.y, 0.9f);
        EXPECT_NEAR(contacts[size_t(i)].depth, 0.1f, 1e-4f);
    }
    // The length of the span is the limit, so a smaller buffer gets fewer contacts and is not
    // overrun.
    EXPECT_EQ(mesh.CollideBox(box, std::span<Contact>(contacts.data(), 1), PhysicsMesh::kNoExclusion), 1);
    EXPECT_EQ(mesh.CollideBox(box, contacts, 3), 0); // the top floor excluded, the lower one is far
}

} // namespace
} // namespace GAME::Testing
