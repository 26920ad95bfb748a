// A level's water drawn through its render interface on the real device: what the interface
// answers the scene renderer for each pass and style, nothing added while no water is in view,
// a lake coloured by its type over a dark ground, its noise composited anew after each frame
// that draws it, and the lake reflecting a box that stands over it once the reflections are on.
#include "Engine/Graphics/GraphicsNoiseGen.h"
#include "Engine/Graphics/NoiseTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Scene/PlanarReflection.h"
#include "Engine/Water/WaterLayer.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterRenderInterface.h"
#include "Engine/Water/WaterRippleSet.h"
#include "Engine/Water/WaterType.h"
#include "Engine/Water/WaterWaveSet.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Engine/Water/WaterFixture.h"
#include "Tests/Support/BuiltData.h"
#include "Tests/Support/ByteBuilder.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

const IntRect kViewport{0, 0, 128, 128};
constexpr float kHeight = 3.0f;
constexpr std::array<float, 3> kBlue{0.2f, 0.5f, 0.9f};

/// One type of water of the colour and one layer at height 3 over an 18 x 18 area, all four
/// blocks full of water.
std::vector<uint8_t> LakeChunk(std::array<float, 3> colour) {
    Bytes b;
    b.U32(0xfeedcba9).U32(2).U32(1).U32(1).U32(0).U32(0);
    b.U32(1);
    // depthParams z, w, x, y; flow speed; surface parameters; flow angle; texture size; colour.
    for (float v :
         {0.0f, 0.9f, 0.0f, 3.0f, 1.0f, 4.0f, 100.0f, 1.0f, 0.0f, 16.0f, 16.0f, colour[0], colour[1], colour[2]}) {
        b.F32(v);
    }
    b.Str("Lake").Str("System/Textures/White.tex").Str("Records/WaterType/NoiseTextures/defaultWaves.dbr");
    b.Str("Lake").F32(kHeight).F32(18.0f).F32(18.0f).U32(4);
    for (uint32_t block = 0; block < 4; ++block) {
        b.U32(block);
        for (int i = 0; i < 100; ++i) {
            b.U8(255);
        }
    }
    return b.data;
}

/// One shore line at height 3 from (x0, 9) to (x0 + 4, 9), straight, half a unit wide at
/// both ends so that only its lapping quads are drawn; spaced widely enough for one quad.
std::vector<uint8_t> ShoreChunk(float x0) {
    Bytes b;
    WaterHeader(b, 0, 0, 0, 1);
    // Height; speed, texture scroll, flags (lapping quads only), spacing; the record's rest.
    b.F32(kHeight).F32(1.0f).F32(0.5f).U32(1).F32(10.0f);
    for (int i = 0; i < 10; ++i) {
        b.U32(0);
    }
    b.U32(2);
    CurvePointRecord(b, x0, 9.0f, 4.0f / 3.0f, 0.0f, 0.5f);
    CurvePointRecord(b, x0 + 4.0f, 9.0f, 4.0f / 3.0f, 0.0f, 0.5f);
    return b.data;
}

class WaterDrawOnDevice : public SceneOnDevice {
protected:
    void SetUp() override {
        SceneOnDevice::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(UseBuiltData(folder_, archive_, BuiltTexts::kLeftOut));
        camera_ = LookingAt({9, 12, -8}, {9, kHeight, 9});
    }

    void MakeLake(std::array<float, 3> colour) { MakeWater(LakeChunk(colour)); }
    void MakeWater(const std::vector<uint8_t>& chunk) {
        water_ = std::make_unique<WaterManager>(region_.get());
        water_->Initialize(18, 18, nullptr, nullptr);
        MemoryReader reader(chunk);
        ASSERT_TRUE(water_->Load(reader));
    }
    void TearDown() override {
        water_.reset();
        WaterTypeRegistry::Destroy();
        GraphicsNoiseGen::Destroy();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
        SceneOnDevice::TearDown();
    }

    void Prepare(GraphicsNormalRenderer& renderer, const Camera& camera) {
        renderer.SetCamera(region_.get(), camera, kViewport, camera.GetFrustumPlanes(kViewport));
        renderer.SetSkyAmbientColor({0.6f, 0.6f, 0.6f, 1.0f});
        renderer.SetGroundAmbientColor({0.6f, 0.6f, 0.6f, 1.0f});
        renderer.SetClearColor(0.0f, 0.0f, 0.0f);
        renderer.SetDrawWater(true);
        renderer.AddRegion(region_.get(), Coords::Identity());
    }

    /// The scene with the water, as the level adds it for the view.
    void Draw() {
        GraphicsNoiseGen::Instance().UpdateTextures(*canvas_);
        GraphicsNormalRenderer renderer;
        Prepare(renderer, camera_);
        ConvexVolume view;
        view.GetPlanes() = camera_.GetFrustumPlanes(kViewport);
        water_->CollectRenderables(renderer, view);
        renderer.Render(*canvas_, nullptr);
    }

    std::array<uint8_t, 4> PixelAt(Vec3 point) const {
        const Vec2 p = camera_.ProjectToScreen(point, kViewport);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    DatabaseArchive archive_;
    std::unique_ptr<WaterManager> water_;
    Camera camera_;
};

TEST_F(WaterDrawOnDevice, PassesAndStylesFollowTheRendererStyle) {
    MakeLake(kBlue);
    ASSERT_NE(water_->GetLayer(0), nullptr);
    WaterRenderInterface& water = water_->GetRenderInterface();
    const Md5Digest emissive = HashName("emissiveStyle");
    const Md5Digest fog = HashName("fogStyle");
    const Md5Digest ambient = HashName("ambientLightStyle");
    ConvexVolume nowhere;
    nowhere.GetPlanes().push_back(Plane{{0, 1, 0}, -100.0f});
    EXPECT_FALSE(water.CollectVisible({0, 0, 0}, nowhere));
    EXPECT_EQ(water.GetNumPasses(emissive, 0), 0);

    ConvexVolume everywhere;
    everywhere.GetPlanes().push_back(Plane{{0, 1, 0}, 100.0f});
    ASSERT_TRUE(water.CollectVisible({0, 0, 0}, everywhere));
    EXPECT_EQ(water.GetNumPasses(emissive, 0), 5);
    EXPECT_EQ(water.GetVisible().size(), 4u);
    const AABB& bounds = water.GetBounds();
    EXPECT_FLOAT_EQ(bounds.center.x, 9.0f);
    EXPECT_FLOAT_EQ(bounds.half.x, 9.0f);
    EXPECT_FLOAT_EQ(bounds.center.y, kHeight);
    for (int32_t pass = 0; pass < 5; ++pass) {
        EXPECT_EQ(water.GetPassLayer(pass, emissive, 0), 1001);
        EXPECT_EQ(water.GetStyle(pass, fog, 0), fog);
        EXPECT_EQ(water.GetStyle(pass, ambient, 0), ambient);
    }
    EXPECT_EQ(water.GetShader(0, emissive), water_->GetBasicShader());
    EXPECT_EQ(water.GetShader(3, emissive), water_->GetWaveShader());
    EXPECT_EQ(water.GetStyle(2, emissive, 0), HashName("blendStyle"));
    EXPECT_EQ(water.GetStyle(3, emissive, 0), HashName("bumpStyle"));
    EXPECT_EQ(water.GetStyle(4, emissive, 0), HashName("blendStyle"));
    engine_->GetSwitches().reflections = false;
    EXPECT_EQ(water.GetStyle(0, emissive, 0), HashName("waterBlockStyle"));
    EXPECT_EQ(water.GetStyle(1, emissive, 0), HashName("waterPathStyle"));
    engine_->GetSwitches().reflections = true;
    EXPECT_EQ(water.GetStyle(0, emissive, 0), HashName("waterBlockReflectStyle"));
    EXPECT_EQ(water.GetStyle(1, emissive, 0), HashName("waterPathReflectStyle"));
}

TEST_F(WaterDrawOnDevice, TheLakeIsDrawnInTheColourOfItsType) {
    MakeLake(kBlue);
    engine_->GetSwitches().reflections = false;
    AddBox(opaque_, {9, -0.5f, 9}, {20, 0.5f, 20}, {0.1f, 0.1f, 0.1f, 1.0f});
    Draw();
    Screenshot("water_lake_surface");
    // Over the dark grey ground the water's blue shows through its depth's opacity.
    const auto lake = PixelAt({4.5f, kHeight, 4.5f});
    const auto shore = PixelAt({-6, 0, 9});
    EXPECT_GT(lake[2], lake[0] + 20);
    EXPECT_GT(lake[2], shore[2] + 15);
    // Beyond the layer's extent the ground stays grey.
    EXPECT_NEAR(shore[2], shore[0], 3);
    // With reflections asked for but none drawn, the reflecting pass shows the sky texture as the
    // plain one does, not a black mirror.
    engine_->GetSwitches().reflections = true;
    Draw();
    const auto unreflected = PixelAt({4.5f, kHeight, 4.5f});
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(unreflected[c], lake[c], 3) << c;
    }
    EXPECT_EQ(GLContext::GLError(), 0u);
}

TEST_F(WaterDrawOnDevice, TheNoiseOfALakeInViewIsCompositedAgainEachFrame) {
    // Drawing the lake samples its type's noise, which asks the generator for the next step of
    // the noise before the next frame; a frame that draws no water asks for nothing.
    MakeLake(kBlue);
    NoiseTexture* noise = water_->GetLayer(0)->GetWaterType()->GetNoiseTexture();
    ASSERT_NE(noise, nullptr);
    Draw();
    EXPECT_TRUE(noise->IsDirty()) << "the drawn lake marks its noise";
    GraphicsNoiseGen::Instance().UpdateTextures(*canvas_);
    EXPECT_FALSE(noise->IsDirty());
    GraphicsNoiseGen::Instance().UpdateTextures(*canvas_);
    EXPECT_FALSE(noise->IsDirty()) << "no water drawn, nothing to composite";
    Draw();
    EXPECT_TRUE(noise->IsDirty());
    EXPECT_EQ(GLContext::GLError(), 0u);
}

TEST_F(WaterDrawOnDevice, WithReflectionsOnTheLakeMirrorsABoxOverIt) {
    // Clear water tints nothing, so what it reflects keeps its colour.
    MakeLake({1.0f, 1.0f, 1.0f});
    engine_->GetSwitches().reflections = true;
    AddBox(opaque_, {9, -0.5f, 9}, {20, 0.5f, 20}, {0.1f, 0.1f, 0.1f, 1.0f});
    AddBox(opaque_, {9, kHeight + 3.0f, 14}, {2, 2, 0.5f}, {1.0f, 0.2f, 0.2f, 1.0f});
    ReflectionPlaneList planes;
    ConvexVolume view;
    view.GetPlanes() = camera_.GetFrustumPlanes(kViewport);
    water_->CollectReflections(planes, region_.get(), view);
    ASSERT_EQ(planes.size(), 1u);
    ReflectionView mirror;
    mirror.camera = camera_;
    mirror.region = region_.get();
    mirror.viewport = kViewport;
    mirror.skyAmbient = {0.6f, 0.6f, 0.6f, 1.0f};
    mirror.groundAmbient = {0.6f, 0.6f, 0.6f, 1.0f};
    RenderPlanarReflection(planes[0], *canvas_, mirror);
    ASSERT_NE(water_->GetLayer(0)->GetSurface().reflectionTexture, nullptr);
    Draw();
    Screenshot("water_lake_reflection");
    // The box's mirror image stands in the water where it would be seen below the surface: red,
    // where the water beside it reflects the white sky texture.
    const auto image = PixelAt({9, kHeight - 3.0f, 14});
    const auto beside = PixelAt({2, kHeight - 3.0f, 14});
    EXPECT_GT(image[0], image[2] + 10);
    EXPECT_NEAR(beside[0], beside[2], 3);
    EXPECT_GT(beside[2], image[2] + 10);
    EndReflectionFrame(planes);
    EXPECT_EQ(GLContext::GLError(), 0u);
}

} // namespace
} // namespace GAME::Testing

namespace GAME::Testing {
namespace {

TEST_F(WaterDrawOnDevice, ASplashRingsTheSurfaceUnlessTooDeepOrTooWeak) {
    MakeLake(kBlue);
    const auto active = [this] {
        int n = 0;
        for (const WaterRippleSet::Ripple& r : water_->GetRippleSet().GetRipples()) {
            n += r.active ? 1 : 0;
        }
        return n;
    };
    water_->Splash({4, kHeight + 1.0f, 4}, 1, 1.0f, 1.0f);
    ASSERT_EQ(active(), 1);
    const WaterRippleSet::Ripple& ring = water_->GetRippleSet().GetRipples()[0];
    EXPECT_FLOAT_EQ(ring.center.y, kHeight + 0.01f);
    EXPECT_NEAR(ring.finalRadius, 4.0f, 0.2f);
    EXPECT_NEAR(ring.radius, 0.5f, 0.2f);
    water_->Splash({4, kHeight - 3.0f, 4}, 3, 1.0f, 1.0f);
    water_->Splash({4, kHeight, 4}, 2, 1.0f, 0.5f);
    water_->Splash({30, kHeight, 4}, 2, 1.0f, 1.0f);
    EXPECT_EQ(active(), 1);
}

TEST_F(WaterDrawOnDevice, ALappingWaveIsDrawnWhereItsSegmentPutsIt) {
    // Two shore lines side by side would tell nothing apart; one, over dark ground, is looked at
    // where its quad lies and on every side of it.
    constexpr float kStart = 7.0f;
    MakeWater(ShoreChunk(kStart));
    ASSERT_EQ(water_->GetNumWaveSets(), 1u);
    ASSERT_EQ(water_->GetWaveSet(0)->GetSegments().size(), 1u);
    const WaterWaveSegment& segment = *water_->GetWaveSet(0)->GetSegments()[0];
    ASSERT_EQ(segment.GetLappingCount(), 1u);
    ASSERT_EQ(segment.GetTotalVertices(), 4u) << "a narrow shore has no rolling waves";
    AddBox(opaque_, {9, -0.5f, 9}, {20, 0.5f, 20}, {0.1f, 0.1f, 0.1f, 1.0f});

    // The quad is seen best half-way through its life; the frame's geometry is laid out from the
    // phase before the frame's step.
    float p = segment.GetLappingPhase(0);
    for (int i = 0; i < 100 && std::abs(p - 1.0f) > 0.1f; ++i) {
        water_->Update(100);
        p = segment.GetLappingPhase(0);
    }
    ASSERT_NEAR(p, 1.0f, 0.1f);
    water_->Update(100);
    Draw();
    Screenshot("water_lapping_wave");

    // The line runs along +x, so its left normal is +z. The quad stands 1.5 - 0.5p off the line
    // on that side, reaches back over the line by its depth and runs along it either way.
    const float size = 4.0f * p;
    const float along = size * 0.5f + 1.0f;
    const float depth = size + 0.5f;
    const Vec2 q{kStart, 9.0f + 1.5f - 0.5f * p};
    const float y = kHeight + 0.1f + size * 0.125f;
    const auto middle = PixelAt({q.x, y, q.y - depth * 0.5f});
    const auto ground = PixelAt({q.x, 0.0f, q.y + 2.0f});
    // The shore wave's froth is faint by design; against the dark ground it still stands out.
    EXPECT_GT(middle[0], ground[0] + 30) << "the quad is drawn in its place";
    EXPECT_GT(middle[2], ground[2] + 30);
    for (const Vec3 outside : {Vec3{q.x, kHeight, q.y + 1.5f}, Vec3{q.x, kHeight, q.y - depth - 1.5f},
                               Vec3{q.x - along - 1.5f, kHeight, q.y - depth * 0.5f},
                               Vec3{q.x + along + 1.5f, kHeight, q.y - depth * 0.5f}}) {
        const auto pixel = PixelAt(outside);
        EXPECT_NEAR(pixel[0], ground[0], 6) << outside.x << " " << outside.z;
    }
    EXPECT_EQ(GLContext::GLError(), 0u);
}

} // namespace
} // namespace GAME::Testing
