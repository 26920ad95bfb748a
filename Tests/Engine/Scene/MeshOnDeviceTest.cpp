// Actors with meshes read from hand-laid mesh files, drawn by the lit scene renderer through the
// real device: the sun and a placed point light on a static and on a skinned mesh, and a mesh's
// shadow on another.
#include "Engine/Entities/Actor.h"
#include "Engine/Entities/Light.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/World/LightDescription.h"
#include "Tests/Engine/Meshes/MeshFixture.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/ByteBuilder.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

const IntRect kViewport{0, 0, 128, 128};

/// A box mesh (positions and normals, four vertices a face) drawn with the opaque material set.
std::string BoxMesh(Vec3 half) {
    Bytes vertices;
    vertices.U32(2).U32(24).U32(24).U32(0).U32(1);
    Bytes faces;
    faces.U32(12).U32(1);
    std::vector<uint16_t> indices;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n{0, 0, 0};
            (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
            Vec3 u{0, 0, 0};
            Vec3 v{0, 0, 0};
            (axis == 0 ? u.y : axis == 1 ? u.z : u.x) = 1.0f;
            const Vec3 w = Cross(n, u);
            v = w;
            const auto base = static_cast<uint16_t>(indices.size() / 6 * 4);
            for (float a : {-1.0f, 1.0f}) {
                for (float b : {-1.0f, 1.0f}) {
                    const Vec3 p = n + u * a + v * b;
                    vertices.F32(p.x * half.x).F32(p.y * half.y).F32(p.z * half.z).F32(n.x).F32(n.y).F32(n.z);
                }
            }
            // Corners 0 (-u -v), 1 (-u +v), 2 (+u -v), 3 (+u +v), wound counter-clockwise from outside.
            for (uint16_t i : {0, 2, 3, 0, 3, 1}) {
                indices.push_back(static_cast<uint16_t>(base + i));
            }
        }
    }
    for (uint16_t i : indices) {
        faces.U8(static_cast<uint8_t>(i)).U8(static_cast<uint8_t>(i >> 8));
    }
    faces.U32(0).U32(0).U32(12).U32(0).F32(0).F32(0).F32(0).F32(half.x).F32(half.y).F32(half.z).U32(0);
    Bytes materials;
    materials.U32(1).Str("Shaders/Material.ssh").U32(0);
    Bytes bounds;
    bounds.F32(-half.x).F32(-half.y).F32(-half.z).F32(half.x).F32(half.y).F32(half.z);
    Bytes file;
    file.U8('M').U8('S').U8('H').U8(11);
    file.Chunk(4, vertices.data).Chunk(5, faces.data).Chunk(7, materials.data).Chunk(10, bounds.data);
    return file.AsString();
}

/// A bar along x from -2 to 2 of two boxes, 1 unit thick: the left one follows bone "Root", the
/// right one bone "Tip", whose joint sits at the origin. Drawn with the skinned material set.
std::string SkinnedBarMesh() {
    Bytes vertices;
    vertices.U32(4).U32(44).U32(48).U32(0).U32(1).U32(5).U32(6);
    std::vector<uint16_t> indices;
    for (uint8_t bone : {0, 1}) {
        const Vec3 centre{bone == 0 ? -1.0f : 1.0f, 0.0f, 0.0f};
        const Vec3 half{1.0f, 0.5f, 0.5f};
        for (int axis = 0; axis < 3; ++axis) {
            for (float sign : {-1.0f, 1.0f}) {
                Vec3 n{0, 0, 0};
                (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
                Vec3 u{0, 0, 0};
                (axis == 0 ? u.y : axis == 1 ? u.z : u.x) = 1.0f;
                const Vec3 v = Cross(n, u);
                const auto base = static_cast<uint16_t>(indices.size() / 6 * 4);
                for (float a : {-1.0f, 1.0f}) {
                    for (float b : {-1.0f, 1.0f}) {
                        const Vec3 p = n + u * a + v * b;
                        vertices.F32(centre.x + p.x * half.x).F32(p.y * half.y).F32(p.z * half.z);
                        vertices.F32(n.x).F32(n.y).F32(n.z).F32(1).F32(0).F32(0).F32(0);
                        vertices.U8(bone).U8(0).U8(0).U8(0);
                    }
                }
                for (uint16_t i : {0, 2, 3, 0, 3, 1}) {
                    indices.push_back(static_cast<uint16_t>(base + i));
                }
            }
        }
    }
    Bytes file = Header(11);
    file.Chunk(4, vertices.data).Chunk(5, Faces(indices, {{0, 0, 24, 0, {0, 1}}}));
    file.Chunk(6, Bones({{"Root", 1, 1, {}}, {"Tip", 0, 0, {}}}));
    Bytes materials;
    materials.U32(1).Str("Shaders/MaterialSkinned.ssh").U32(0);
    file.Chunk(7, materials.data).Chunk(10, Bounds({-2.5f, -2.5f, -1}, {2.5f, 2.5f, 1}));
    return file.AsString();
}

class MeshOnDevice : public SceneOnDevice {
protected:
    void SetUp() override {
        SceneOnDevice::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        folder_.Write("meshes/cube.msh", BoxMesh({1, 1, 1}));
        folder_.Write("meshes/ground.msh", BoxMesh({10, 0.5f, 10}));
        folder_.Write("meshes/bar.msh", SkinnedBarMesh());
        camera_ = LookingAt({0, 8, -14}, {0, 0, 0});
    }
    void TearDown() override {
        for (Entity* entity : placed_) {
            region_->RemoveEntity(entity);
            ObjectManager::Instance().DestroyObject(entity);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        SceneOnDevice::TearDown();
    }

    Actor* PlaceActor(const std::string& mesh, Vec3 position) {
        auto* actor = static_cast<Actor*>(ObjectManager::Instance().CreateObjectByClassName("Actor"));
        actor->SetMesh(mesh);
        actor->GetMeshInstance()->GetMesh()->Touch();
        EXPECT_TRUE(region_->AddEntity(actor, WorldCoords(region_.get(), Coords::FromTranslation(position)), true));
        actor->Update(16);
        placed_.push_back(actor);
        return actor;
    }

    Light* PlaceLight(Vec3 position, float radius, std::array<float, 4> colour) {
        auto* light = static_cast<Light*>(ObjectManager::Instance().CreateObjectByClassName("Light"));
        light->SetColor(colour);
        EXPECT_TRUE(region_->AddEntity(light, WorldCoords(region_.get(), Coords::FromTranslation(position)), true));
        light->SetRadius(radius);
        placed_.push_back(light);
        return light;
    }

    void Render(GraphicsNormalRenderer& renderer, bool sunShadows, Vec3 towardsSun) {
        renderer.SetCamera(region_.get(), camera_, kViewport, camera_.GetFrustumPlanes(kViewport));
        renderer.SetSkyAmbientColor({0.1f, 0.1f, 0.1f, 1.0f});
        renderer.SetGroundAmbientColor({0.1f, 0.1f, 0.1f, 1.0f});
        renderer.SetClearColor(0.0f, 0.0f, 0.0f);
        LightDescription sun;
        sun.SetType(LightDescription::kDirectional);
        sun.SetColor(0.5f, 0.5f, 0.5f, 1.0f);
        sun.SetCastsShadows(sunShadows);
        sun.SetCoordinateFrame(WorldCoords(region_.get(), Coords::LookAlong({0, 0, 0}, towardsSun, {0, 0, 1})));
        renderer.AddLight(sun);
        renderer.AddRegion(region_.get(), Coords::Identity());
        renderer.Render(*canvas_, nullptr);
    }

    std::array<uint8_t, 4> PixelAt(Vec3 point) const {
        const Vec2 p = camera_.ProjectToScreen(point, kViewport);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    Camera camera_;
    std::vector<Entity*> placed_;
};

TEST_F(MeshOnDevice, AStaticMeshLitByTheSunAndAPointLight) {
    PlaceActor("meshes/ground.msh", {0, -0.5f, 0});
    Actor* cube = PlaceActor("meshes/cube.msh", {0, 1, 0});
    PlaceLight({-4.0f, 1.5f, -3.0f}, 5.0f, {1.0f, 0.0f, 0.0f, 1.0f});
    GraphicsNormalRenderer renderer;
    Render(renderer, false, {0, 1, 0});
    Screenshot("mesh_sun_and_point_light");
    EXPECT_EQ(GLContext::GLError(), 0u);
    EXPECT_EQ(cube->GetLastDrawnFrame(), CurrentFrameNumber());

    // The cube's top faces the sun, its front only gets the ambient term.
    const auto top = PixelAt({0.3f, 2.0f, 0.0f});
    const auto front = PixelAt({0.0f, 1.0f, -1.0f});
    EXPECT_GT(top[1], front[1] + 40);
    EXPECT_GT(front[1], 0);
    // Ground near the lamp turns red; far from it grey.
    const auto nearLamp = PixelAt({-4.0f, 0.0f, -3.0f});
    const auto farFromLamp = PixelAt({5.0f, 0.0f, -3.0f});
    EXPECT_GT(nearLamp[0], nearLamp[1] + 30);
    EXPECT_NEAR(farFromLamp[0], farFromLamp[1], 4);
    EXPECT_GT(farFromLamp[1], 0);
}

TEST_F(MeshOnDevice, ASkinnedMeshFollowsItsPoseLitByTheSunAndAPointLight) {
    PlaceActor("meshes/ground.msh", {0, -0.5f, 0});
    Actor* bar = PlaceActor("meshes/bar.msh", {0, 1, 0});
    GraphicsMeshInstance* instance = bar->GetMeshInstance();
    ASSERT_EQ(instance->GetMesh()->GetNumBones(), 2u);
    bar->SetColor({0.4f, 1.0f, 0.4f, 1.0f});
    PlaceLight({-2.0f, 1.0f, -2.0f}, 3.0f, {1.0f, 0.0f, 0.0f, 1.0f});

    // The tip turns a quarter about z at its joint: its half of the bar now stands upright.
    SkeletonPose pose;
    Coords quarter;
    quarter.row0 = {0, 1, 0};
    quarter.row1 = {-1, 0, 0};
    pose.SetBoneCoords(HashName("Tip"), quarter);
    bar->ApplyPose(pose);
    ASSERT_EQ(instance->GetSkinningMatrices().size(), 2u);

    GraphicsNormalRenderer renderer;
    Render(renderer, false, Vec3{0.0f, 1.0f, -0.5f}.Normalized());
    Screenshot("mesh_skinned_sun_and_point_light");
    EXPECT_EQ(GLContext::GLError(), 0u);
    EXPECT_EQ(bar->GetLastDrawnFrame(), CurrentFrameNumber());

    const auto isBar = [](std::array<uint8_t, 4> p) {
        return ::testing::AssertionResult(p[1] > p[2] + 30)
               << "pixel " << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]);
    };
    // The root's half stays where the mesh lays it; the tip's half left the ground line and
    // stands above the joint, its top lit by the sun far more than its front.
    EXPECT_TRUE(isBar(PixelAt({-1.5f, 1.0f, -0.5f})));
    EXPECT_FALSE(isBar(PixelAt({1.5f, 1.0f, -0.5f})));
    const auto upright = PixelAt({0.0f, 2.5f, -0.5f});
    EXPECT_TRUE(isBar(upright));
    const auto tipTop = PixelAt({0.0f, 3.0f, 0.0f});
    EXPECT_GT(tipTop[1], upright[1] + 40);
    // The lamp beside the root's end adds its red there, not on the upright tip.
    const auto nearLamp = PixelAt({-1.8f, 1.0f, -0.5f});
    EXPECT_GT(nearLamp[0], upright[0] + 30);
}

TEST_F(MeshOnDevice, AMeshCastsItsShadowOnAnother) {
    PlaceActor("meshes/ground.msh", {0, -0.5f, 0});
    PlaceActor("meshes/cube.msh", {0, 1, 0});
    GraphicsNormalRenderer renderer;
    Render(renderer, true, Vec3{0.5f, 1.0f, 0.0f}.Normalized());
    Screenshot("mesh_shadow");
    EXPECT_EQ(GLContext::GLError(), 0u);
    const auto shadowed = PixelAt({-1.6f, 0.0f, 0.0f});
    const auto lit = PixelAt({-1.6f, 0.0f, -3.0f});
    EXPECT_LT(shadowed[1] + 40, lit[1]);
}

} // namespace
} // namespace GAME::Testing
