// The shader sets and GLSL programs the game ships, built from Content/ by the content builder
// and drawn by the lit scene renderer through the real device: meshes of the sample game in the
// sun with its shadows and a point light, a skinned figure in a pose, a transparent pane and
// models that dissolve.
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"
#include "Tools/ContentBuilder/World/MeshWriter.h"
#include "Tools/ContentBuilder/World/SourceLines.h"

#include "Engine/Entities/Actor.h"
#include "Engine/Entities/Light.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/World/LightDescription.h"
#include "Engine/World/Region.h"
#include "Tests/Support/Engine/EngineOnDevice.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Hash/MD5.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME {
namespace {

constexpr int kSize = 256;
const IntRect kViewport{0, 0, kSize, kSize};

using Rgba = std::array<uint8_t, 4>;

std::string MeshFile(const char* description) {
    MeshSource source;
    SourceError parseError;
    EXPECT_TRUE(ParseMeshSource(description, source, parseError)) << parseError.ToString();
    std::string error;
    BinaryWriter writer(4096);
    EXPECT_TRUE(WriteMesh(source, writer, error)) << error;
    return {reinterpret_cast<const char*>(writer.GetData()), writer.GetSize()};
}

// Scenery of the tests' own, in the same description form as the game's models.
constexpr const char* kGround = "material grass colour 0.5 0.62 0.42\nbox grass centre 0 -0.5 0 size 24 1 24\n";
constexpr const char* kPane = "shader Shaders/MaterialAlpha.ssh\nmaterial glass colour 0.2 0.45 1 0.5\n"
                              "box glass centre 0 0 0 size 2.4 3 0.1\n";

class ShippedShadersOnDevice : public Testing::EngineOnDevice {
protected:
    ShippedShadersOnDevice() : EngineOnDevice(kSize) {}

    // The programs' GLSL comes loose from the data folder, everything else from its archives and
    // the scenery from the test's folder.
    std::string ResourcesFolder() const override { return data_->path().string() + "/"; }
    void WriteStartFiles() override {
        ASSERT_TRUE(problems_.empty()) << problems_;
        folder_.Write("meshes/ground.msh", MeshFile(kGround));
        folder_.Write("meshes/pane.msh", MeshFile(kPane));
        ASSERT_TRUE(folder_.AddSource(data_->path() / "Resource", true));
    }

    void SetUp() override {
        EngineOnDevice::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ObjectManager::DeleteInstance();
        region_ = std::make_unique<Region>(AABB{{0, 0, 0}, {50, 20, 50}});
        camera_.SetTransform(Coords::LookAt({2.0f, 5.0f, -9.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
        camera_.SetNearDistance(0.5f);
        camera_.SetFarDistance(200.0f);
    }

    /// The game's content, built once for the suite.
    static void SetUpTestSuite() {
        data_ = std::make_unique<Testing::TempDir>();
        ContentBuilder builder;
        AddStandardKinds(builder);
        for (const BuildProblem& problem :
             builder.Run(std::filesystem::path(OSKA_TEST_SOURCE_DIR) / "Content", data_->path())) {
            problems_ += problem.ToString() + "\n";
        }
    }
    static void TearDownTestSuite() { data_.reset(); }

    void TearDown() override {
        for (Entity* entity : placed_) {
            region_->RemoveEntity(entity);
            ObjectManager::Instance().DestroyObject(entity);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
        region_.reset();
        EngineOnDevice::TearDown();
    }

    Actor* PlaceActor(const std::string& mesh, Vec3 position) {
        auto* actor = static_cast<Actor*>(ObjectManager::Instance().CreateObjectByClassName("Actor"));
        actor->SetMesh(mesh);
        EXPECT_NE(actor->GetMeshInstance()->GetMesh(), nullptr) << mesh;
        actor->GetMeshInstance()->GetMesh()->Touch();
        EXPECT_EQ(actor->GetMeshInstance()->GetMesh()->GetLoadState(), ResourceLoadState::Loaded) << mesh;
        EXPECT_TRUE(region_->AddEntity(actor, WorldCoords(region_.get(), Coords::FromTranslation(position)), true));
        actor->Update(16);
        placed_.push_back(actor);
        return actor;
    }

    void PlaceLight(Vec3 position, float radius, std::array<float, 4> colour) {
        auto* light = static_cast<Light*>(ObjectManager::Instance().CreateObjectByClassName("Light"));
        light->SetColor(colour);
        EXPECT_TRUE(region_->AddEntity(light, WorldCoords(region_.get(), Coords::FromTranslation(position)), true));
        light->SetRadius(radius);
        placed_.push_back(light);
    }

    /// The sun shining from towardsSun, casting shadows.
    LightDescription Sun(Vec3 towardsSun) const {
        LightDescription sun;
        sun.SetType(LightDescription::kDirectional);
        sun.SetColor(0.8f, 0.8f, 0.75f, 1.0f);
        sun.SetCastsShadows(true);
        sun.SetCoordinateFrame(
            WorldCoords(region_.get(), Coords::LookAlong({0, 0, 0}, towardsSun.Normalized(), {0, 0, 1})));
        return sun;
    }

    void SetUpRenderer(GraphicsNormalRenderer& renderer) {
        renderer.SetCamera(region_.get(), camera_, kViewport, camera_.GetFrustumPlanes(kViewport));
        renderer.SetSkyAmbientColor({0.3f, 0.3f, 0.35f, 1.0f});
        renderer.SetGroundAmbientColor({0.15f, 0.15f, 0.12f, 1.0f});
        renderer.SetClearColor(0.0f, 0.0f, 0.0f);
        renderer.AddRegion(region_.get(), Coords::Identity());
    }

    /// One frame in the sun, its shadows as blurry as given (in texels of the map).
    void Render(Vec3 towardsSun, float shadowBlurriness = 0.0f) {
        GraphicsNormalRenderer renderer;
        SetUpRenderer(renderer);
        renderer.SetShadowBlurriness(shadowBlurriness);
        renderer.AddLight(Sun(towardsSun));
        renderer.Render(*canvas_, nullptr);
        EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    }

    Rgba PixelAt(Vec3 point) const {
        const Vec2 p = camera_.ProjectToScreen(point, kViewport);
        return context_.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    /// Pixels of the screen rectangle around the points' projections that pass the test.
    int CountPixels(Vec3 low, Vec3 high, const std::function<bool(Rgba)>& test) const {
        const Vec2 a = camera_.ProjectToScreen(low, kViewport);
        const Vec2 b = camera_.ProjectToScreen(high, kViewport);
        const std::vector<uint8_t> all = context_.ReadAll();
        int count = 0;
        for (int y = static_cast<int>(std::min(a.y, b.y)); y <= static_cast<int>(std::max(a.y, b.y)); ++y) {
            for (int x = static_cast<int>(std::min(a.x, b.x)); x <= static_cast<int>(std::max(a.x, b.x)); ++x) {
                if (x >= 0 && y >= 0 && x < kSize && y < kSize) {
                    const size_t at = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
                    count += test({all[at], all[at + 1], all[at + 2], all[at + 3]}) ? 1 : 0;
                }
            }
        }
        return count;
    }

    static inline std::unique_ptr<Testing::TempDir> data_;
    static inline std::string problems_;
    std::unique_ptr<Region> region_;
    Camera camera_;
    std::vector<Entity*> placed_;
};

::testing::AssertionResult Reddish(Rgba p) {
    return ::testing::AssertionResult(p[0] > p[1] + 30 && p[0] > p[2] + 30)
           << "pixel " << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]);
}

// A boulder and a fir of the sample game beside a walker in a pose, lit by the sun with shadows
// and by a blue lamp.
TEST_F(ShippedShadersOnDevice, LitStaticAndSkinnedMeshesWithShadows) {
    PlaceActor("meshes/ground.msh", {0, 0, 0});
    PlaceActor("World/Rocks/Boulder.msh", {2.5f, 0, -1.0f});
    PlaceActor("World/Trees/Fir.msh", {-3.0f, 0, 2.0f});
    Actor* walker = PlaceActor("Creatures/Walker/Walker.msh", {0, 0, 0});
    GraphicsMeshInstance* figure = walker->GetMeshInstance();
    ASSERT_EQ(figure->GetMesh()->GetMaterial(0).shaderName, "Shaders/MaterialSkinned.ssh");
    // The right arm (on the figure's +x side) swings up to point sideways from the shoulder.
    SkeletonPose pose;
    Coords quarter;
    quarter.row0 = {0, 1, 0};
    quarter.row1 = {-1, 0, 0};
    pose.SetBoneCoords(HashName("RightArm"), quarter);
    walker->ApplyPose(pose);
    PlaceLight({-2.0f, 0.6f, -3.0f}, 3.0f, {0.2f, 0.4f, 1.0f, 1.0f});

    // The device prints what GL says of a program that does not compile or link.
    ::testing::internal::CaptureStdout();
    Render({0.6f, 1.0f, -0.3f});
    const std::string printed = ::testing::internal::GetCapturedStdout();
    Screenshot("shipped_shaders_lit_meshes");
    EXPECT_EQ(printed.find("compile error"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("LINK FAILED"), std::string::npos) << printed;

    // The tunic keeps its red (vertex colours read in the order they are packed), beside the braid.
    EXPECT_TRUE(Reddish(PixelAt({0.15f, 1.45f, -0.15f})));
    // The raised arm lies along x from the shoulder; where it hung there is ground now.
    EXPECT_TRUE(Reddish(PixelAt({0.7f, 1.81f, -0.05f})));
    EXPECT_FALSE(Reddish(PixelAt({0.36f, 1.15f, -0.1f})));
    // The sun's side of the boulder's cap is brighter than the ambient-lit side away from it.
    const Rgba mossLit = PixelAt({2.5f, 1.1f, -1.0f});
    EXPECT_GT(mossLit[1], 60);
    // The walker's shadow falls on the ground away from the sun.
    const Rgba shadowed = PixelAt({-0.8f, 0.0f, 0.4f});
    const Rgba open = PixelAt({-1.0f, 0.0f, -5.0f});
    EXPECT_LT(shadowed[1] + 40, open[1]) << int(shadowed[1]) << " " << int(open[1]);
    // The lamp turns the ground beside it blue.
    const Rgba lamp = PixelAt({-2.0f, 0.0f, -3.0f});
    EXPECT_GT(lamp[2], lamp[0] + 30);
}

// A pane of blue glass in front of the walker: both show where they overlap.
TEST_F(ShippedShadersOnDevice, TransparentMeshBlendsOverWhatLiesBehind) {
    PlaceActor("meshes/ground.msh", {0, 0, 0});
    PlaceActor("Creatures/Walker/Walker.msh", {0, 0, 0});
    PlaceActor("meshes/pane.msh", {0.8f, 1.5f, -1.5f});
    Render({0.6f, 1.0f, -0.3f});
    Screenshot("shipped_shaders_transparent");

    // Ground seen through the glass is bluer than the ground beside it, and still shows its green.
    const Rgba glassGround = PixelAt({1.2f, 0.0f, -1.4f});
    const Rgba plainGround = PixelAt({-3.0f, 0.0f, -3.0f});
    EXPECT_GT(int(glassGround[2]) - int(glassGround[1]), int(plainGround[2]) - int(plainGround[1]) + 20);
    EXPECT_GT(glassGround[1], 60);
    // The tunic behind the glass keeps more red than the ground behind it.
    const Rgba tunic = PixelAt({0.1f, 1.45f, -0.15f});
    EXPECT_GT(int(tunic[0]) - int(tunic[1]), int(glassGround[0]) - int(glassGround[1]) + 20);
}

// Halfway through a dissolve the walker and the boulder are partly gone, with glowing edges.
TEST_F(ShippedShadersOnDevice, DissolvingMeshesLoseTheirSurfaceAtTheNoise) {
    PlaceActor("meshes/ground.msh", {0, 0, 0});
    Actor* walker = PlaceActor("Creatures/Walker/Walker.msh", {0, 0, 0});
    Actor* boulder = PlaceActor("World/Rocks/Boulder.msh", {2.5f, 0, -1.0f});
    const auto isOrange = [](Rgba p) { return p[0] > 200 && p[1] > 90 && p[1] < 200 && p[2] < 80; };
    const auto isRed = [](Rgba p) { return p[0] > 30 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; };
    Render({0.6f, 1.0f, -0.3f});
    const int wholeTunic = CountPixels({-0.3f, 1.1f, 0.0f}, {0.3f, 1.8f, 0.0f}, isRed);
    ASSERT_GT(wholeTunic, 100);

    Vec3 motion;
    for (GraphicsMeshInstance* instance : {walker->GetMeshInstance(), boulder->GetMeshInstance()}) {
        instance->StartDissolveOut(255, 150, 0, "System/Textures/DissolveNoise.tex", 2.0f);
        instance->Update(1000, motion, false);
        EXPECT_FLOAT_EQ(instance->GetDissolveValue(), 0.5f);
    }
    GraphicsShader2* dissolve = engine_->LoadShader("Shaders/StandardDissolveSkinned.ssh");
    EXPECT_EQ(walker->GetMeshInstance()->GetShader(0, HashName("ambientLightStyle")), dissolve);
    engine_->UnloadShader(dissolve);
    Render({0.6f, 1.0f, -0.3f});
    Screenshot("shipped_shaders_dissolve");
    const int halfTunic = CountPixels({-0.3f, 1.1f, 0.0f}, {0.3f, 1.8f, 0.0f}, isRed);
    EXPECT_LT(halfTunic, wholeTunic * 3 / 4);
    EXPECT_GT(halfTunic, wholeTunic / 10);
    EXPECT_GT(CountPixels({-0.3f, 0.0f, 0.0f}, {0.3f, 2.2f, 0.0f}, isOrange), 5);
    EXPECT_GT(CountPixels({1.6f, 0.0f, -1.0f}, {3.4f, 1.1f, -1.0f}, isOrange), 5);

    // Gone, the actors are no longer drawn; dissolved in again, the material shaders draw them whole.
    for (GraphicsMeshInstance* instance : {walker->GetMeshInstance(), boulder->GetMeshInstance()}) {
        instance->Update(1000, motion, false);
        EXPECT_TRUE(instance->IsDissolved());
    }
    Render({0.6f, 1.0f, -0.3f});
    EXPECT_EQ(CountPixels({-0.3f, 1.1f, 0.0f}, {0.3f, 1.8f, 0.0f}, isRed), 0);
    for (GraphicsMeshInstance* instance : {walker->GetMeshInstance(), boulder->GetMeshInstance()}) {
        instance->StartDissolveIn(255, 150, 0, "System/Textures/DissolveNoise.tex", 1.0f);
        instance->Update(1000, motion, false);
        EXPECT_FLOAT_EQ(instance->GetDissolveValue(), 0.0f);
    }
    Render({0.6f, 1.0f, -0.3f});
    EXPECT_EQ(CountPixels({-0.3f, 1.1f, 0.0f}, {0.3f, 1.8f, 0.0f}, isRed), wholeTunic);
}

// Planar reflections draw the scene in one style with the sun as their only light and no shadow
// maps: what the lit frame shadows is lit there, and what lies in the open looks the same.
TEST_F(ShippedShadersOnDevice, ReflectionStyleLightsMeshesWithoutShadows) {
    PlaceActor("meshes/ground.msh", {0, 0, 0});
    PlaceActor("World/Rocks/Boulder.msh", {2.5f, 0, -1.0f});
    PlaceActor("Creatures/Walker/Walker.msh", {0, 0, 0});
    const Vec3 towardsSun{0.6f, 1.0f, -0.3f};
    Render(towardsSun);
    const Vec3 inShadow{-0.8f, 0.0f, 0.4f};
    const Vec3 inTheOpen{-1.0f, 0.0f, -5.0f};
    const Rgba shadowedInFrame = PixelAt(inShadow);
    const Rgba openInFrame = PixelAt(inTheOpen);

    GraphicsNormalRenderer renderer;
    SetUpRenderer(renderer);
    renderer.SetShadowsEnabled(false);
    renderer.SetLightingEnabled(false);
    const LightDescription sun = Sun(towardsSun);
    renderer.RenderStyle(*canvas_, &sun, HashName("reflectionStyle"), ClearFlags::kColor | ClearFlags::kDepth);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    Screenshot("shipped_shaders_reflection_style");
    const Rgba open = PixelAt(inTheOpen);
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(open[c], openInFrame[c], 4) << c;
    }
    EXPECT_GT(PixelAt(inShadow)[1], shadowedInFrame[1] + 40);
    EXPECT_TRUE(Reddish(PixelAt({0.15f, 1.45f, -0.15f})));
}

// The world's shadow blurriness softens the edge of a shadow: more of the ground lies between
// shadowed and lit.
TEST_F(ShippedShadersOnDevice, BlurryShadowsHaveSofterEdges) {
    PlaceActor("meshes/ground.msh", {0, 0, 0});
    PlaceActor("World/Rocks/Boulder.msh", {0, 0, 0});
    camera_.SetTransform(Coords::LookAt({0.0f, 9.0f, -4.0f}, {-1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}));
    const Vec3 towardsSun{0.6f, 1.0f, -0.3f};
    const auto inBetween = [this](int shadowed, int lit) {
        return CountPixels({-4.0f, 0.0f, -2.0f}, {2.0f, 0.0f, 4.0f},
                           [&](Rgba p) { return p[1] > shadowed + 12 && p[1] < lit - 12; });
    };
    Render(towardsSun);
    Screenshot("shipped_shaders_hard_shadow");
    const int shadowed = PixelAt({-1.2f, 0.0f, 0.6f})[1];
    const int lit = PixelAt({-3.0f, 0.0f, -1.0f})[1];
    ASSERT_GT(lit, shadowed + 60);
    const int hard = inBetween(shadowed, lit);
    Render(towardsSun, 6.0f);
    Screenshot("shipped_shaders_soft_shadow");
    const int soft = inBetween(shadowed, lit);
    EXPECT_GT(soft, hard + hard / 3);
    // The open ground is as lit as before: the wider looks do not shadow the ground itself.
    EXPECT_NEAR(PixelAt({-3.0f, 0.0f, -1.0f})[1], lit, 3);
}

// The sets the primitive drawer draws through: the overlay blends over the frame, the
// impassable-cell view tints in its own colour, and the portal mask writes depth as the shadow
// casters do (as colour too, for maps that keep depth in colour).
TEST_F(ShippedShadersOnDevice, PrimitiveSetsOfOverlayImpassableCellsAndPortalMask) {
    struct Case {
        const char* set;
        const char* pass;
        std::array<float, 4> colour;
        Rgba expected;
    };
    const Case cases[] = {
        {"Shaders/Overlay.ssh", "normal", {0.0f, 0.0f, 0.0f, 0.6f}, {102, 102, 102, 255}},
        {"Shaders/Debug/Impassable.ssh", "normal", {1.0f, 1.0f, 1.0f, 1.0f}, {255, 152, 152, 255}},
        {"Shaders/PortalMask.ssh", "shadow", {1.0f, 1.0f, 1.0f, 1.0f}, {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        canvas_->SetViewport({0, 0, kSize, kSize});
        canvas_->SetClearColor({1.0f, 1.0f, 1.0f, 1.0f});
        canvas_->Clear(ClearFlags::kColor | ClearFlags::kDepth);
        GraphicsShader2* shader = engine_->LoadShader(c.set);
        ASSERT_NE(shader->FindPass(HashName(c.pass)), GraphicsShader2::kNoPass);
        ::testing::internal::CaptureStdout();
        {
            GraphicsPrimitiveDrawer drawer(canvas_);
            drawer.SetShader(shader, HashName(c.pass));
            drawer.SetMatrix(Matrix4{}); // positions in clip space, depth 0.5
            drawer.Begin(false);
            drawer.SetColor(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
            drawer.AddVertex(-1, -1, 0.5f);
            drawer.AddVertex(1, -1, 0.5f);
            drawer.AddVertex(-1, 1, 0.5f);
            drawer.Flush();
        }
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(printed.empty()) << printed;
        const Rgba p = context_.Pixel(20, kSize - 20);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(p[i], c.expected[i], 3) << i;
        }
        EXPECT_EQ(context_.Pixel(kSize - 10, 10), (Rgba{255, 255, 255, 255}));
        EXPECT_EQ(Testing::GLContext::GLError(), 0u);
        engine_->UnloadShader(shader);
    }
}

} // namespace
} // namespace GAME
