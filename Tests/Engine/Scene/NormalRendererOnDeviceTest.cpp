// The lit scene drawn through the real device: the sun and a point light, a shadow, fog, what
// lies outside the view, and transparent boxes back to front.
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/World/LightDescription.h"
#include "Tests/Engine/Scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

const IntRect kViewport{0, 0, 128, 128};

LightDescription Sun(Vec3 towardsLight, std::array<float, 3> colour, bool shadows, Region* region) {
    LightDescription sun;
    sun.SetType(LightDescription::kDirectional);
    sun.SetColor(colour[0], colour[1], colour[2], 1.0f);
    sun.SetCastsShadows(shadows);
    sun.SetCoordinateFrame(WorldCoords(region, Coords::LookAlong({0, 0, 0}, towardsLight, {0, 0, 1})));
    return sun;
}

LightDescription PointLight(Vec3 position, float radius, std::array<float, 3> colour, Region* region) {
    LightDescription light;
    light.SetType(LightDescription::kPoint);
    light.SetColor(colour[0], colour[1], colour[2], 1.0f);
    light.SetRadius(radius);
    light.SetCoordinateFrame(WorldCoords(region, Coords::FromTranslation(position)));
    return light;
}

class NormalRendererOnDevice : public SceneOnDevice {
protected:
    void SetUp() override {
        SceneOnDevice::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        camera_ = LookingAt({0, 8, -14}, {0, 0, 0});
    }

    /// A renderer over the region for the test camera, with dim ambient light.
    void Prepare(GraphicsNormalRenderer& renderer) const {
        renderer.SetCamera(region_.get(), camera_, kViewport, camera_.GetFrustumPlanes(kViewport));
        renderer.SetSkyAmbientColor({0.15f, 0.15f, 0.15f, 1.0f});
        renderer.SetGroundAmbientColor({0.15f, 0.15f, 0.15f, 1.0f});
        renderer.SetClearColor(0.0f, 0.0f, 0.0f);
    }
    void Collect(GraphicsNormalRenderer& renderer) const { renderer.AddRegion(region_.get(), Coords::Identity()); }

    /// The pixel where a point of the region lands.
    std::array<uint8_t, 4> PixelAt(Vec3 point) const {
        const Vec2 p = camera_.ProjectToScreen(point, kViewport);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    void Ground() { AddBox(opaque_, {0, -0.5f, 0}, {10, 0.5f, 10}, {0.8f, 0.8f, 0.8f, 1.0f}); }

    Camera camera_;
};

TEST_F(NormalRendererOnDevice, TheSunAndAPointLightLightWhatTheyFace) {
    Ground();
    AddBox(opaque_, {0, 1, 0}, {1, 1, 1}, {1.0f, 1.0f, 1.0f, 1.0f});
    const Vec3 nearLamp{-4.0f, 0.0f, -3.0f};
    const Vec3 farFromLamp{5.0f, 0.0f, -3.0f};
    std::array<uint8_t, 4> sunOnly{};
    {
        GraphicsNormalRenderer renderer;
        Prepare(renderer);
        renderer.AddLight(Sun({0, 1, 0}, {0.5f, 0.5f, 0.5f}, false, region_.get()));
        Collect(renderer);
        renderer.Render(*canvas_, nullptr);
        sunOnly = PixelAt(nearLamp);
    }
    // Ambient 0.15 and the sun straight above at 0.5 on a 0.8 grey ground: 0.52 of white.
    EXPECT_NEAR(sunOnly[0], 133, 4);
    EXPECT_NEAR(sunOnly[1], 133, 4);
    EXPECT_EQ(GLContext::GLError(), 0u);

    GraphicsNormalRenderer renderer;
    Prepare(renderer);
    renderer.AddLight(Sun({0, 1, 0}, {0.5f, 0.5f, 0.5f}, false, region_.get()));
    renderer.AddLight(PointLight({-4.0f, 1.5f, -3.0f}, 5.0f, {1.0f, 0.0f, 0.0f}, region_.get()));
    Collect(renderer);
    renderer.Render(*canvas_, nullptr);
    ASSERT_EQ(renderer.GetFrameLights().size(), 0u); // freed after the frame
    const auto lit = PixelAt(nearLamp);
    const auto unlit = PixelAt(farFromLamp);
    EXPECT_GT(lit[0], sunOnly[0] + 60);
    EXPECT_NEAR(lit[1], sunOnly[1], 4);
    EXPECT_NEAR(unlit[0], unlit[1], 4);
    // The cube's top faces the sun; its front faces away from it and keeps the ambient term.
    const auto top = PixelAt({0.3f, 2.0f, 0.0f});
    const auto front = PixelAt({0.0f, 1.0f, -1.0f});
    EXPECT_NEAR(top[1], 166, 4);
    EXPECT_NEAR(front[1], 38, 4);
    Screenshot("scene_sun_and_point_light");
    EXPECT_EQ(GLContext::GLError(), 0u);
}

TEST_F(NormalRendererOnDevice, AFirstPointLightDrawsTheSecondBandInAmbientFirst) {
    const Md5Digest ambient = HashName("ambientLightStyle");
    const Md5Digest pointAmbient = HashName("pLightDiffuseAmbientStyle");
    const Md5Digest point = HashName("pLightDiffuseStyle");
    BoxRenderable* opaque = AddBox(opaque_, {0, 1, 0}, {1, 1, 1}, {1, 1, 1, 1});
    BoxRenderable* second = AddBox(opaque_, {2, 1, 0}, {1, 1, 1}, {1, 1, 1, 1}, RenderLayer::kSecondBandFirst);
    BoxRenderable* beyond = AddBox(opaque_, {-6, 1, 0}, {1, 1, 1}, {1, 1, 1, 1}, RenderLayer::kSecondBandFirst);
    {
        GraphicsNormalRenderer renderer;
        Prepare(renderer);
        Collect(renderer);
        renderer.Render(*canvas_, nullptr);
    }
    // Without lights every opaque pass is the ambient one.
    EXPECT_EQ(opaque->drawn, (std::vector<Md5Digest>{ambient}));
    EXPECT_EQ(second->drawn, (std::vector<Md5Digest>{ambient}));
    for (BoxRenderable* box : {opaque, second, beyond}) {
        box->drawn.clear();
    }
    GraphicsNormalRenderer renderer;
    Prepare(renderer);
    renderer.AddLight(PointLight({1.0f, 1.5f, 0.0f}, 5.0f, {1.0f, 0.5f, 0.0f}, region_.get()));
    Collect(renderer);
    renderer.Render(*canvas_, nullptr);
    // The first band takes the ambient term with the light; the second gets it on its own first,
    // and the light only where its sphere reaches.
    EXPECT_EQ(opaque->drawn, (std::vector<Md5Digest>{pointAmbient}));
    EXPECT_EQ(second->drawn, (std::vector<Md5Digest>{ambient, point}));
    EXPECT_EQ(beyond->drawn, (std::vector<Md5Digest>{ambient}));
    EXPECT_EQ(GLContext::GLError(), 0u);
}

TEST_F(NormalRendererOnDevice, TheSunCastsTheCubesShadowOnTheGround) {
    Ground();
    AddBox(opaque_, {0, 1, 0}, {1, 1, 1}, {1.0f, 1.0f, 1.0f, 1.0f});
    GraphicsNormalRenderer renderer;
    Prepare(renderer);
    renderer.AddLight(Sun(Vec3{0.5f, 1.0f, 0.0f}.Normalized(), {0.8f, 0.8f, 0.8f}, true, region_.get()));
    Collect(renderer);
    renderer.Render(*canvas_, nullptr);
    Screenshot("scene_shadow");
    // Light rising from (-1.5, 0, 0) towards +x passes through the cube; from z = -3 it misses.
    const auto shadowed = PixelAt({-1.6f, 0.0f, 0.0f});
    const auto lit = PixelAt({-1.6f, 0.0f, -3.0f});
    EXPECT_LT(shadowed[1] + 80, lit[1]);
    EXPECT_NEAR(shadowed[1], 31, 6); // the ambient term alone
    EXPECT_EQ(GLContext::GLError(), 0u);
}

TEST_F(NormalRendererOnDevice, DepthFogTurnsFarGroundIntoTheFogColour) {
    Ground();
    GraphicsNormalRenderer renderer;
    Prepare(renderer);
    renderer.AddLight(Sun({0, 1, 0}, {0.5f, 0.5f, 0.5f}, false, region_.get()));
    renderer.SetFogColor({0.2f, 0.3f, 0.9f, 1.0f});
    // Full density: past its end the fog hides the ground entirely.
    renderer.SetDepthFog(5.0f, 20.0f, 1.0f);
    Collect(renderer);
    renderer.Render(*canvas_, nullptr);
    Screenshot("scene_fog");
    const auto far = PixelAt({0.0f, 0.0f, 9.5f});
    const auto near = PixelAt({0.0f, 0.0f, -8.0f});
    EXPECT_NEAR(far[0], 51, 6);
    EXPECT_NEAR(far[2], 230, 6);
    // About 10.8 from the eye: 0.39 of the way to the fog colour.
    EXPECT_NEAR(near[0], 101, 8);
    EXPECT_NEAR(near[2], 171, 8);
}

TEST_F(NormalRendererOnDevice, WhatLiesOutsideTheViewIsNotCollectedOrDrawn) {
    Ground();
    BoxRenderable* inView = AddBox(opaque_, {0, 1, 0}, {1, 1, 1}, {1, 1, 1, 1});
    BoxRenderable* behind = AddBox(opaque_, {0, 1, -30}, {1, 1, 1}, {1, 1, 1, 1});
    BoxRenderable* aside = AddBox(opaque_, {40, 1, 0}, {1, 1, 1}, {1, 1, 1, 1});
    GraphicsNormalRenderer renderer;
    Prepare(renderer);
    Collect(renderer);
    EXPECT_EQ(entities_[1]->collected, 1);
    EXPECT_EQ(entities_[2]->collected, 0);
    EXPECT_EQ(entities_[3]->collected, 0);
    EXPECT_EQ(renderer.GetRenderables().size(), 2u);
    renderer.Render(*canvas_, nullptr);
    EXPECT_EQ(inView->drawn.size(), 1u);
    EXPECT_TRUE(behind->drawn.empty());
    EXPECT_TRUE(aside->drawn.empty());
    Screenshot("scene_culling");
}

TEST_F(NormalRendererOnDevice, TransparentBoxesAreDrawnBackToFront) {
    // The near box is added first; sorting must still draw the far one first.
    BoxRenderable* nearBox =
        AddBox(transparent_, {0.5f, 2, -2}, {1.5f, 1.5f, 0.05f}, {0, 0, 1, 0.5f}, RenderLayer::kTransparent);
    BoxRenderable* farBox =
        AddBox(transparent_, {-0.5f, 2, 2}, {1.5f, 1.5f, 0.05f}, {1, 0, 0, 0.5f}, RenderLayer::kTransparent);
    GraphicsNormalRenderer renderer;
    Prepare(renderer);
    renderer.SetSkyAmbientColor({1, 1, 1, 1});
    renderer.SetGroundAmbientColor({1, 1, 1, 1});
    Collect(renderer);
    renderer.Render(*canvas_, nullptr);
    Screenshot("scene_transparent_order");
    ASSERT_EQ(nearBox->drawn.size(), 1u);
    ASSERT_EQ(farBox->drawn.size(), 1u);
    // Each box blends its back and front faces at one half, 0.75 together; over black the far red
    // comes first and the near blue over it keeps a quarter of it.
    const auto redOnly = PixelAt({-1.5f, 2.0f, 1.95f});
    EXPECT_NEAR(redOnly[0], 191, 4);
    EXPECT_EQ(redOnly[2], 0);
    const auto overlap = PixelAt({0.0f, 3.2f, -2.05f});
    EXPECT_NEAR(overlap[0], 48, 4);
    EXPECT_NEAR(overlap[2], 191, 4);
    EXPECT_EQ(GLContext::GLError(), 0u);
}

} // namespace
} // namespace GAME::Testing
