// Mesh instances over meshes laid out by hand: dissolves, the fading of transparency groups and
// the shaders it picks, boxes, and rays against hit boxes and the mesh box.
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Tests/Engine/Meshes/MeshFixture.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using namespace Testing;

/// Two triangles, each its own face set: the first in group "Roof", the second in group
/// "NoTransparency".
std::string TwoGroupMesh() {
    Bytes b = Header(11);
    b.Chunk(4, StaticVertices())
        .Chunk(5, Faces(kQuad, {{0, 0, 1, 0, {}}, {0, 1, 1, 1, {}}}))
        .Chunk(7, Materials(1, "Shaders/Mesh.ssh"));
    b.Chunk(10, Bounds({-1, 0, -1}, {1, 0.5f, 1})).Chunk(13, Groups({"Roof", "NoTransparency"}));
    return b.AsString();
}

class MeshInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine_.Initialize(nullptr, RenderSettings{}, &loader_));
        folder_.Write("meshes/roof.msh", TwoGroupMesh());
        folder_.Write("meshes/static.msh", StaticMesh());
        folder_.Write("meshes/skinned.msh", SkinnedMesh());
        // The sibling with "T" before the extension serves fading groups.
        folder_.Write("shaders/mesh.ssh", "");
        folder_.Write("shaders/mesht.ssh", "");
    }

    static void Place(GraphicsMeshInstance& instance, const std::string& mesh) {
        instance.SetMeshByName(mesh);
        ASSERT_NE(instance.GetMesh(), nullptr);
        instance.GetMesh()->Touch();
        instance.UpdateBoundingBox(false);
    }

    /// Everything above y = -0.5.
    static ConvexVolume Above() {
        ConvexVolume volume;
        volume.GetPlanes().push_back(Plane{{0, 1, 0}, 0.5f});
        return volume;
    }

    Testing::GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine engine_;
};

TEST_F(MeshInstanceTest, GroupsBetweenCameraAndHeroFadeAndComeBack) {
    GraphicsMeshInstance instance;
    Place(instance, "meshes/roof.msh");
    const MeshMaterial& material = instance.GetMesh()->GetMaterial(0);
    ASSERT_NE(material.shader, material.transparentShader);
    const Md5Digest style = HashName("normal");

    EXPECT_EQ(instance.UpdateOcclusion(ConvexVolume()), 2u);
    EXPECT_FALSE(instance.IsGroupOccluded(0)); // an empty volume holds nothing

    for (int step = 0; step < 5; ++step) {
        EXPECT_EQ(instance.UpdateOcclusion(Above()), 2u);
        EXPECT_TRUE(instance.IsGroupOccluded(0));
        EXPECT_FALSE(instance.IsGroupOccluded(1)); // "NoTransparency" never fades
        instance.UpdateGroupFades(75, 0.5f);
    }
    EXPECT_NEAR(instance.GetGroupFade(0), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(instance.GetGroupFade(1), 1.0f);
    EXPECT_NEAR(instance.GetSortValue(0, style, Coords{}), 0.5f, 1e-5f);
    EXPECT_EQ(instance.GetShader(0, style), material.transparentShader);
    EXPECT_EQ(instance.GetShader(1, style), material.shader);

    // Not marked again, the group regains opacity at the same rate and stops at 1.
    instance.UpdateGroupFades(300, 0.5f);
    EXPECT_NEAR(instance.GetGroupFade(0), 0.9f, 1e-5f);
    instance.UpdateGroupFades(300, 0.5f);
    EXPECT_FLOAT_EQ(instance.GetGroupFade(0), 1.0f);
    EXPECT_EQ(instance.GetShader(0, style), material.shader);

    // A fade of 0.99 already uses the transparent variant.
    instance.UpdateOcclusion(Above());
    instance.UpdateGroupFades(static_cast<int>(0.01f / GraphicsMeshInstance::kFadeRatePerMs + 0.5f), 0.0f);
    EXPECT_LT(instance.GetGroupFade(0), 1.0f);
    EXPECT_EQ(instance.GetShader(0, style), material.transparentShader);
}

TEST_F(MeshInstanceTest, DissolveOutThenIn) {
    GraphicsMeshInstance instance;
    Place(instance, "meshes/static.msh");
    const Md5Digest style = HashName("normal");
    instance.StartDissolveOut(255, 128, 0, "", 2.0f);
    ASSERT_NE(instance.GetOverrideShader(), nullptr);
    EXPECT_STREQ(instance.GetOverrideShader()->GetFileName(), GraphicsMeshInstance::kDissolveStaticShader);
    EXPECT_EQ(instance.GetShader(0, style), instance.GetOverrideShader());
    Vec3 motion{1, 1, 1};
    for (int step = 1; step <= 4; ++step) {
        instance.Update(500, motion, false);
        EXPECT_EQ(instance.IsDissolved(), step == 4) << "step " << step;
    }
    EXPECT_FLOAT_EQ(instance.GetDissolveValue(), 1.0f);
    EXPECT_EQ(instance.GetOverrideShader(), nullptr);
    EXPECT_EQ(instance.GetShader(0, style), instance.GetMesh()->GetMaterial(0).shader);
    EXPECT_EQ(motion, (Vec3{0, 0, 0})); // no animation plays

    instance.StartDissolveIn(0, 0, 255, "", 2.0f);
    EXPECT_FALSE(instance.IsDissolved());
    instance.Update(500, motion, false);
    EXPECT_FLOAT_EQ(instance.GetDissolveValue(), 0.75f);

    GraphicsMeshInstance skinned;
    Place(skinned, "meshes/skinned.msh");
    skinned.StartDissolveOut(0, 0, 0, "", 0.0f);
    EXPECT_STREQ(skinned.GetOverrideShader()->GetFileName(), GraphicsMeshInstance::kDissolveSkinnedShader);
    skinned.Update(0, motion, false); // a dissolve of no length ends at once
    EXPECT_TRUE(skinned.IsDissolved());
}

TEST_F(MeshInstanceTest, BoxesFollowHitBoxesAndScale) {
    GraphicsMeshInstance unloaded;
    unloaded.SetUnloadedExtent(3.0f);
    unloaded.SetMeshByName("meshes/none.msh");
    EXPECT_EQ(unloaded.GetObjectBox().half, (Vec3{3, 3, 3}));

    GraphicsMeshInstance plain;
    Place(plain, "meshes/static.msh");
    plain.SetScale(2.0f);
    EXPECT_EQ(plain.GetObjectBox().half, (Vec3{2, 0.5f, 2}));
    Coords moved;
    moved.t = {10, 0, 0};
    plain.SetTransform(moved);
    EXPECT_FLOAT_EQ(plain.GetWorldBox().center.x, 10.0f);
    EXPECT_FLOAT_EQ(plain.GetBoundingBox(nullptr).center.x, 10.0f);

    // The skinned mesh's one hit box follows bone Arm, one up from the root: centre y 2, half 0.5.
    GraphicsMeshInstance skinned;
    Place(skinned, "meshes/skinned.msh");
    skinned.SetScale(2.0f);
    EXPECT_NEAR(skinned.GetObjectBox().center.y, 4.0f, 1e-5f);
    EXPECT_NEAR(skinned.GetObjectBox().half.x, 1.0f, 1e-5f);
}

TEST_F(MeshInstanceTest, RaysUseScaledHitBoxesOrTheUnscaledMeshBox) {
    GraphicsMeshInstance skinned;
    Place(skinned, "meshes/skinned.msh");
    skinned.SetScale(2.0f);
    MeshRayHit hit;
    skinned.RayCast(Ray{{0, 4, -10}, {0, 0, 1}}, hit, true);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.point.z, -1.0f, 1e-4f);
    skinned.RayCast(Ray{{0, 4, -10}, {0, 0, 1}}, hit, false);
    EXPECT_EQ(hit.distance, kNoHit); // no collision mesh and no hit-box test

    GraphicsMeshInstance plain;
    Place(plain, "meshes/static.msh");
    plain.SetScale(2.0f);
    plain.RayCast(Ray{{0, 0.25f, -10}, {0, 0, 1}}, hit, true);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    plain.RayCast(Ray{{0, 5, -10}, {0, 0, 1}}, hit, true);
    EXPECT_EQ(hit.distance, kNoHit);
}

TEST_F(MeshInstanceTest, RaysMeetTheCollisionMeshFirst) {
    // A floor of two triangles of surface kind 3 at y = 0, in the collision mesh's first form:
    // version, triangle and vertex counts, triangles (three corners and a kind), vertices.
    Bytes collision;
    collision.I32(1).I32(2).I32(4);
    collision.I32(0).I32(2).I32(1).I32(3).I32(0).I32(3).I32(2).I32(3);
    for (const Vec3& v : {Vec3{-5, 0, -5}, Vec3{5, 0, -5}, Vec3{5, 0, 5}, Vec3{-5, 0, 5}}) {
        collision.F32(v.x).F32(v.y).F32(v.z);
    }
    Bytes file = Header(11);
    file.Chunk(4, StaticVertices()).Chunk(5, Faces(kQuad, {{}})).Chunk(7, Materials(1));
    file.Chunk(10, Bounds({-1, 0, -1}, {1, 0.5f, 1})).Chunk(2, collision.data);
    folder_.Write("meshes/floor.msh", file.AsString());
    GraphicsMeshInstance floor;
    Place(floor, "meshes/floor.msh");
    ASSERT_NE(floor.GetMesh()->GetPhysicsMesh(), nullptr);
    MeshRayHit hit;
    floor.RayCast(Ray{{3, 5, 3}, {0, -1, 0}}, hit, false);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f); // outside the mesh box, on the collision floor
    EXPECT_NEAR(hit.point.x, 3.0f, 1e-4f);
    floor.RayCast(Ray{{3, 5, 3}, {0, -1, 0}}, hit, true);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
}

} // namespace
} // namespace GAME
