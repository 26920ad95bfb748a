// Mesh files laid out byte by byte: a static and a skinned model, the older layouts, the
// description grammar, and damaged files, which must fail their load with invalid data.
#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Tests/Engine/Meshes/MeshFixture.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

using namespace Testing;

class MeshFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine_.Initialize(nullptr, RenderSettings{}, &loader_)); }

    GraphicsMesh* Load(const std::string& name, const std::string& bytes) {
        folder_.Write(name, bytes);
        GraphicsMesh* mesh = engine_.LoadMesh(name);
        mesh->Touch();
        return mesh;
    }

    Testing::GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine engine_;
};

TEST_F(MeshFileTest, StaticMeshLoadsItsChunks) {
    GraphicsMesh* mesh = Load("meshes/static.msh", StaticMesh());
    ASSERT_EQ(mesh->GetLoadState(), ResourceLoadState::Loaded);
    // Without a render device no buffer exists, which leaves the mesh usable but partial.
    EXPECT_EQ(mesh->GetLoadResult(), ResourceLoadResult::Partial);
    EXPECT_EQ(mesh->GetNumBones(), 0u);
    EXPECT_EQ(mesh->FindBone(HashName("Root")), -1);
    ASSERT_EQ(mesh->GetNumFaceSets(), 1u);
    EXPECT_EQ(mesh->GetFaceSet(0).faceCount, 2u);
    const AABB box = mesh->GetBoundingBox();
    EXPECT_FLOAT_EQ(box.center.y, 0.25f);
    EXPECT_FLOAT_EQ(box.half.x, 1.0f);
    ASSERT_EQ(mesh->GetNumTransparencyGroups(), 1u);
    EXPECT_EQ(mesh->GetTransparencyGroupName(0), "Roof");
    ASSERT_EQ(mesh->GetMaterial(0).parameters.size(), 1u);
    EXPECT_FLOAT_EQ(mesh->GetMaterial(0).parameters[0].floats[0], 8.0f);
    std::string entity, attach;
    ASSERT_TRUE(mesh->GetCreateEntity(0, entity, attach));
    EXPECT_EQ(entity, "Records/Lamp.dbr");
    EXPECT_EQ(attach, "Top");
    EXPECT_FALSE(mesh->GetCreateEntity(1, entity, attach));
    ASSERT_NE(mesh->FindAttachPoint(HashName("Top")), nullptr);
    EXPECT_FLOAT_EQ(mesh->FindAttachPoint(HashName("Top"))->frame.t.y, 2.0f);
    EXPECT_EQ(mesh->FindAttachPoint(HashName("Nowhere")), nullptr);
    engine_.UnloadMesh(mesh);
}

TEST_F(MeshFileTest, SkinnedMeshLinksItsBones) {
    GraphicsMesh* mesh = Load("meshes/skinned.msh", SkinnedMesh());
    ASSERT_EQ(mesh->GetLoadState(), ResourceLoadState::Loaded);
    ASSERT_EQ(mesh->GetNumBones(), 3u);
    EXPECT_EQ(mesh->GetBone(1).parent, 0);
    EXPECT_EQ(mesh->GetBone(0).height, 1);
    EXPECT_EQ(mesh->GetRootBoneHash(), HashName("Root"));
    EXPECT_EQ(mesh->FindBone(HashName("Head")), 2);
    EXPECT_FLOAT_EQ(mesh->GetBone(2).bind.t.y, 1.0f);

    // The box with an infinite half extent is dropped.
    ASSERT_EQ(mesh->GetNumHitBoxes(), 1u);

    const MeshDescription& description = mesh->GetDescription();
    ASSERT_EQ(description.emitterBones.size(), 2u);
    ASSERT_EQ(description.rigidBodies.size(), 1u);
    const RigidBodyDescription& body = description.rigidBodies[0];
    EXPECT_TRUE(body.collides);
    EXPECT_FLOAT_EQ(body.density, 40.0f);
    EXPECT_FLOAT_EQ(body.extents.z, 3.0f);
    ASSERT_EQ(body.fusedBones.size(), 1u);
    EXPECT_FLOAT_EQ(body.fusedBones[0].frame.t.y, 1.0f);
    ASSERT_EQ(description.joints.size(), 1u);
    const JointDescription& joint = description.joints[0];
    EXPECT_EQ(joint.rigidBody1, -1);
    EXPECT_EQ(joint.jointType, JointType::None);
    EXPECT_EQ(joint.jointAxis0, 2);
    EXPECT_FLOAT_EQ(joint.loStop0, -0.5f);
    EXPECT_EQ(joint.breakChance, 50);
    EXPECT_EQ(joint.jointConnection, INT32_MIN); // a number past the range stops at its end
    EXPECT_TRUE(mesh->HasRigidBodies());
    engine_.UnloadMesh(mesh);
}

TEST_F(MeshFileTest, SkinnedMeshFollowsThePose) {
    GraphicsMesh* mesh = Load("meshes/skinned.msh", SkinnedMesh());
    ASSERT_EQ(mesh->GetNumHitBoxes(), 1u);
    // The hit box follows bone Arm.
    SkeletonPose pose;
    BoneTransform doubled;
    doubled.scale = {2, 2, 2};
    pose.SetBoneTransform(HashName("Arm"), doubled);
    const OrientedBox hit = mesh->GetHitBox(0, pose);
    EXPECT_NEAR(hit.half.x, 0.5f * 2.0f, 1e-5f); // the axis was normalised on loading
    EXPECT_NEAR(hit.half.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.axis[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.center.y, 3.0f, 1e-5f); // (0, 1, 0) doubled, then 1 up from the root

    // The attach point hangs from Arm: its origin goes through Arm's posed frame.
    const Coords hand = mesh->GetAttachPointTransform(pose, HashName("Hand"));
    EXPECT_NEAR(hand.t.x, 2.0f, 1e-5f);
    EXPECT_NEAR(hand.t.y, 1.0f, 1e-5f);

    // Skinning of the bind pose is the identity for every bone.
    std::vector<SkinningMatrix> matrices;
    mesh->ComputeSkinningMatrices(SkeletonPose{}, matrices);
    ASSERT_EQ(matrices.size(), 3u);
    for (const SkinningMatrix& m : matrices) {
        const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        for (int i = 0; i < 12; ++i) {
            EXPECT_NEAR(m[i], identity[i], 1e-5f);
        }
    }

    // A point the mesh lacks is the identity; a point without a parent is its own frame.
    EXPECT_EQ(mesh->GetAttachPointTransform(pose, HashName("Nowhere")), Coords{});
    engine_.UnloadMesh(mesh);
}

TEST_F(MeshFileTest, OlderLayoutsReadTheGeometryBlock) {
    Bytes block;
    block.U32(4).U32(2).U32(1).U32(0).U32(0).U32(1).U32(1).U32(3).U32(32);
    block.U32(0).U32(1).U32(4).Raw(Bounds({-1, 0, -1}, {1, 0, 1}));
    const std::vector<uint8_t> vertices = StaticVertices();
    block.Raw(std::vector<uint8_t>(vertices.begin() + 24, vertices.end()));
    const std::vector<uint8_t> faces = Faces(kQuad, {{}}, false);
    block.Raw(std::vector<uint8_t>(faces.begin() + 8, faces.end()));
    block.Raw(HitBoxes({{{INFINITY, 1, 1}, -1}}, false)); // version 8 keeps a bad box
    const std::vector<uint8_t> materials = Materials(1);
    block.Raw(std::vector<uint8_t>(materials.begin() + 4, materials.end()));
    const Bytes& fixed = block;

    Bytes v8 = Header(8);
    v8.Raw(fixed.data).Raw(Text("AttachPoint { name = \"Tip\" origin = (0, 0, 5) }"));
    GraphicsMesh* old = Load("meshes/v8.msh", v8.AsString());
    ASSERT_EQ(old->GetLoadState(), ResourceLoadState::Loaded);
    EXPECT_EQ(old->GetNumHitBoxes(), 1u);
    EXPECT_NE(old->FindAttachPoint(HashName("Tip")), nullptr);
    EXPECT_FLOAT_EQ(old->GetFaceSet(0).half.x, 1.0f); // face sets take the model's box

    // Version 9: a record of type 1 holds the block; a record of another type starts the text.
    Bytes v9 = Header(9);
    v9.U32(1).I32(static_cast<int32_t>(fixed.Size())).Raw(fixed.data);
    v9.Raw(Text("CreateEntity { entity = \"Records/A.dbr\" attach = \"Tip\" }"));
    GraphicsMesh* nine = Load("meshes/v9.msh", v9.AsString());
    ASSERT_EQ(nine->GetLoadState(), ResourceLoadState::Loaded);
    EXPECT_EQ(nine->GetNumCreateEntities(), 1u);

    // A geometry record is read by its contents: a size past the end does not matter.
    Bytes sized = Header(9);
    sized.U32(1).I32(0x7fffffff).Raw(fixed.data);
    GraphicsMesh* loose = Load("meshes/v9sized.msh", sized.AsString());
    EXPECT_EQ(loose->GetLoadState(), ResourceLoadState::Loaded);
    EXPECT_EQ(loose->GetNumFaceSets(), 1u);
    engine_.UnloadMesh(old);
    engine_.UnloadMesh(nine);
    engine_.UnloadMesh(loose);
}

struct Damage {
    const char* what;
    std::string bytes;
};

std::string WithChunks(std::initializer_list<std::pair<uint32_t, std::vector<uint8_t>>> chunks) {
    Bytes b = Header(11);
    for (const auto& [id, content] : chunks) {
        b.Chunk(id, content);
    }
    return b.AsString();
}

std::vector<Damage> DamagedFiles() {
    const std::vector<uint8_t> vertices = StaticVertices();
    const std::vector<uint8_t> faces = Faces(kQuad, {{}});
    const std::vector<uint8_t> materials = Materials(1);
    std::string truncatedTail = StaticMesh() + std::string(5, '\0');
    std::string oversized = WithChunks({{4, vertices}});
    oversized[11] = static_cast<char>(0x7f); // the size now runs past the end
    Bytes badUsage;
    badUsage.U32(1).U32(12).U32(0).U32(15);
    return {
        {"too short", "MSH"},
        {"wrong magic", "MSG\x0b"},
        {"unsupported version", Header(12).AsString()},
        {"extra bytes after the last chunk", truncatedTail},
        {"chunk size past the end", oversized},
        {"usage code above 14", WithChunks({{4, badUsage.data}})},
        {"material out of range", WithChunks({{4, vertices}, {5, Faces(kQuad, {{1, 0, 2, 0, {}}})}, {7, materials}})},
        {"face range past the faces",
         WithChunks({{4, vertices}, {5, Faces(kQuad, {{0, 1, 2, 0, {}}})}, {7, materials}})},
        {"vertex index past the vertices",
         WithChunks({{4, vertices}, {5, Faces({0, 1, 9, 0, 2, 3}, {{}})}, {7, materials}})},
        {"palette bone past the bones",
         WithChunks({{4, vertices}, {5, Faces(kQuad, {{0, 0, 2, 0, {3}}})}, {6, Bones(Skeleton())}, {7, materials}})},
        {"transparency group past the groups",
         WithChunks({{4, vertices}, {5, Faces(kQuad, {{0, 0, 2, 1, {}}})}, {7, materials}})},
        {"hit-box bone past the bones",
         WithChunks({{4, vertices}, {5, faces}, {7, materials}, {8, HitBoxes({{{1, 1, 1}, 7}})}})},
        {"child range past the bones", WithChunks({{6, Bones({{"A", 1, 3, {}}, {"B", 0, 0, {}}})}})},
        {"bones in a cycle", WithChunks({{6, Bones({{"A", 1, 1, {}}, {"B", 0, 1, {}}})}})},
        {"a bone that is its own child", WithChunks({{6, Bones({{"A", 0, 1, {}}})}})},
        {"a count past the chunk", WithChunks({{12, Bytes().U32(1).U32(1000).data}})},
        {"description without its brace", WithChunks({{3, Text("AttachPoint name")}})},
        {"description ending inside a block", WithChunks({{3, Text("CreateEntity { entity = \"x\"")}})},
        {"entity without its equals sign", WithChunks({{3, Text("CreateEntity { entity \"x\" }")}})},
    };
}

TEST_F(MeshFileTest, DamagedFilesFailWithInvalidData) {
    for (const Damage& damage : DamagedFiles()) {
        SCOPED_TRACE(damage.what);
        GraphicsMesh mesh(nullptr, "damaged.msh");
        const auto* bytes = reinterpret_cast<const uint8_t*>(damage.bytes.data());
        EXPECT_EQ(mesh.Load(bytes, static_cast<uint32_t>(damage.bytes.size())), ResourceLoadResult::InvalidData);
        EXPECT_EQ(mesh.GetLocalBox().half.x, 0.0f); // what was built is unloaded again
    }
}

TEST_F(MeshFileTest, ValidEdgesOfTheIndexChecksStillLoad) {
    // A hit box on no bone, a first child outside the table with no children, group 0 without
    // a group chunk, and a file that ends exactly after its last chunk.
    const std::string bytes = WithChunks({{4, StaticVertices()},
                                          {5, Faces(kQuad, {{}})},
                                          {6, Bones({{"Solo", 99, 0, {}}})},
                                          {7, Materials(1)},
                                          {8, HitBoxes({{{1, 1, 1}, -1}})}});
    GraphicsMesh mesh(nullptr, "edges.msh");
    EXPECT_EQ(mesh.Load(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())),
              ResourceLoadResult::Partial);
}

TEST(GraphicsMeshPalettes, LongPalettesMergeLeavesIntoParentsAndRewriteTheVertices) {
    // A root with 29 leaf children; one set uses all 30 bones, the other 28 leaves without the
    // root, so none of its leaves can be merged.
    std::vector<MeshBone> bones(30);
    bones[0].firstChild = 1;
    bones[0].childCount = 29;
    ASSERT_TRUE(GraphicsMesh::LinkBones(bones));
    std::vector<MeshFaceSet> sets(2);
    for (uint32_t b = 0; b < 30; ++b) {
        sets[0].palette.push_back(b);
    }
    for (uint32_t b = 1; b <= 28; ++b) {
        sets[1].palette.push_back(b);
    }
    sets[0].faceCount = 1;
    sets[1].firstFace = 1;
    sets[1].faceCount = 1;

    // Vertex: a position (12 bytes), four weights (16), four palette bytes.
    const std::vector<uint32_t> usages{0, 5, 6};
    const std::optional<uint32_t> offset = GraphicsMesh::PaletteOffset(usages, 32);
    ASSERT_EQ(offset, 28u);
    EXPECT_FALSE(GraphicsMesh::PaletteOffset(usages, 31)); // the bytes would run past the vertex
    EXPECT_FALSE(GraphicsMesh::PaletteOffset({0, 6}, 32)); // no weights
    const std::array<std::array<uint8_t, 4>, 4> palettes{{{1, 4, 29, 200}, {0, 3, 2, 1}, {5, 6, 7, 8}, {27, 0, 1, 2}}};
    std::vector<uint8_t> vertices(4 * 32);
    for (size_t v = 0; v < 4; ++v) {
        std::copy(palettes[v].begin(), palettes[v].end(), vertices.begin() + v * 32 + 28);
    }
    // Set 0 draws vertices 0, 1, 0 (the repeat is rewritten once); set 1 draws 2, 3, 3.
    const std::vector<uint16_t> indices{0, 1, 0, 2, 3, 3};
    GraphicsMesh::FitBonePalettes(sets, bones, 27, vertices, 32, *offset, indices);

    // The first three leaves went into the root: 0, 4, 5, ..., 29.
    ASSERT_EQ(sets[0].palette.size(), 27u);
    EXPECT_EQ(sets[0].palette[0], 0u);
    EXPECT_EQ(sets[0].palette[1], 4u);
    EXPECT_EQ(sets[0].palette[26], 29u);
    EXPECT_EQ(sets[1].palette.size(), 28u);
    const auto at = [&](size_t v) {
        return std::array<uint8_t, 4>{vertices[v * 32 + 28], vertices[v * 32 + 29], vertices[v * 32 + 30],
                                      vertices[v * 32 + 31]};
    };
    // Merged leaves point at the root; 200 lies outside the palette and counts as entry 0.
    EXPECT_EQ(at(0), (std::array<uint8_t, 4>{0, 1, 26, 0}));
    EXPECT_EQ(at(1), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    // Set 1 kept its palette, so its vertices keep their bytes.
    EXPECT_EQ(at(2), palettes[2]);
    EXPECT_EQ(at(3), palettes[3]);
}

TEST(MeshNameTable, ProbesPastCollisionsAndReplacesEqualKeys) {
    MeshNameTable<int32_t> table;
    EXPECT_EQ(table.Find(HashName("a")), nullptr);
    EXPECT_FALSE(table.IsAllocated());
    for (int i = 0; i < 251; ++i) {
        table.Insert(HashName("bone" + std::to_string(i)), i);
    }
    for (int i = 0; i < 251; ++i) {
        const int32_t* found = table.Find(HashName("bone" + std::to_string(i)));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, i);
    }
    table.Insert(HashName("one more"), 7); // the table is full: dropped
    EXPECT_EQ(table.Find(HashName("one more")), nullptr);
    table.Insert(HashName("bone3"), 42);
    EXPECT_EQ(*table.Find(HashName("bone3")), 42);
    EXPECT_EQ(table.GetLowestSlot(), 0u);
}

TEST(GraphicsMeshNames, TransparentShaderNameGoesBeforeTheLastDot) {
    EXPECT_EQ(GraphicsMesh::TransparentShaderName("Shaders/My.Mesh.ssh"), "Shaders/My.MeshT.ssh");
    EXPECT_EQ(GraphicsMesh::TransparentShaderName("Shaders/Plain"), "");
}

} // namespace
} // namespace GAME
