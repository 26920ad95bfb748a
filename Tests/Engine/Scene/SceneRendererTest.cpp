// The scene renderer's bookkeeping over the real device: pass flags, the order of items, layer
// limits, lights, broken boxes, culling spheres, and which lights get shadow surfaces.
#include "Engine/Entities/Light.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Scene/PlanarReflection.h"
#include "Engine/Scene/ShadowCasterSet.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace GAME::Testing {
namespace {

const IntRect kViewport{0, 0, 128, 128};

/// Draws nothing; notes its name when rendered, through the shader pass it names.
class Probe : public GraphicsRenderable {
public:
    // The pass name is kept as its hash, which GetStyle later hands to the renderer for the lookup
    // in the shader. The log is held by reference, so it has to outlive the probe, as the
    // fixture's log_ does.
    Probe(std::vector<std::string>& log, std::string name, GraphicsShader2* shader, std::string pass, int32_t layer)
        : log_(log), name_(std::move(name)), shader_(shader), pass_(HashName(pass)), layer_(layer) {}

    int32_t GetNumPasses(const Md5Digest&, int32_t) override { return 1; }
    // Built anew from center and half at each call, so a test can still change either field until
    // it adds the probe.
    OrientedBox GetBoundingBox(const Region*) override { return OrientedBox(AABB{center, half}); }
    int32_t GetPassLayer(int32_t, const Md5Digest&, int32_t) override { return layer_; }
    GraphicsShader2* GetShader(int32_t, const Md5Digest&) override { return shader_; }
    Md5Digest GetStyle(int32_t, const Md5Digest&, int32_t) override { return pass_; }
    // Notes the pass index the renderer resolved from the style, so the log shows both the drawing
    // order and the pass chosen: probe b, whose style is pass 1, leaves "b:1".
    void Render(const RenderItem& item, const Md5Digest&, GraphicsCanvas&, GraphicsSceneRenderer&) override {
        log_.push_back(name_ + ":" + std::to_string(item.shaderPass));
    }
    void DumpDebugInfo() override { Log(LogLevel::Error, "probe %s", name_); }

    Vec3 center{0.0f, 0.0f, 0.0f};
    Vec3 half{1.0f, 1.0f, 1.0f};

private:
    std::vector<std::string>& log_;
    std::string name_;
    GraphicsShader2* shader_;
    Md5Digest pass_;
    int32_t layer_;
};

class SceneRendererTest : public SceneOnDevice {
protected:
    /// The camera set; the region registered without collecting its entities unless asked to.
    void Begin(GraphicsNormalRenderer& renderer, bool collect = false) {
        const Camera camera = LookingAt({0, 5, -10}, {0, 0, 0});
        renderer.SetCamera(region_.get(), camera, kViewport, camera.GetFrustumPlanes(kViewport));
        if (collect) {
            renderer.AddRegion(region_.get(), Coords::Identity());
        } else {
            // A region without a transform is unknown to the renderer, and AddRenderable would add
            // nothing for it. This makes the region known while its entities stay out, so a test
            // holds only the items it adds itself.
            renderer.SetRegionTransform(region_.get(), Coords::Identity());
        }
    }
    std::vector<std::string> log_;
};

// The flags start as 0x7f, the low seven bits. Switching the light markers on and off again gives
// back 0x7f, so their bit lies outside those seven and starts clear; one of the seven would have
// ended cleared.
TEST_F(SceneRendererTest, PassFlagSettersChangeOnlyTheirOwnBit) {
    GraphicsNormalRenderer renderer;
    EXPECT_EQ(renderer.GetPassFlags(), 0x7f);
    renderer.SetDrawLightMarkers(true);
    renderer.SetDrawLightMarkers(false);
    EXPECT_EQ(renderer.GetPassFlags(), 0x7f);
    EXPECT_TRUE(renderer.HasPassFlags(ScenePass::kWater));
    renderer.SetDrawWater(false);
    EXPECT_FALSE(renderer.HasPassFlags(ScenePass::kWater));
    // Water is off by now and meshes are still on: one matching flag is enough for a mask of
    // several, so the call does not tell whether all are set.
    EXPECT_TRUE(renderer.HasPassFlags(ScenePass::kWater | ScenePass::kMeshes));
}

// Layers from -1 to 20000 are drawn, both ends included; -2 and 20001 are dropped, as are a style
// the shader has no pass for and a probe without a shader. Seven of the eleven probes remain. The
// sort goes by layer, then shader, then pass index: in layer 5, t was added first and has pass 0,
// yet it follows a with pass 2, because the shader is compared before the pass.
TEST_F(SceneRendererTest, ItemsAreDrawnByLayerThenShaderPassKeepingTheirOrderOtherwise) {
    GraphicsNormalRenderer renderer;
    Begin(renderer);
    // Pass 2 is "pLightDiffuseAmbientStyle", pass 1 "dLightDiffuseAmbientStyle" in the material set.
    Probe a(log_, "a", opaque_, "pLightDiffuseAmbientStyle", 5);
    Probe b(log_, "b", opaque_, "dLightDiffuseAmbientStyle", 5);
    Probe c(log_, "c", opaque_, "dLightDiffuseAmbientStyle", 5);
    Probe d(log_, "d", opaque_, "ambientLightStyle", 7);
    // Another shader of the same layer, added first, comes after by its file name.
    Probe t(log_, "t", transparent_, "ambientLightStyle", 5);
    Probe low(log_, "low", opaque_, "ambientLightStyle", -2);
    Probe high(log_, "high", opaque_, "ambientLightStyle", 20001);
    Probe lowest(log_, "lowest", opaque_, "ambientLightStyle", -1);
    Probe highest(log_, "highest", opaque_, "ambientLightStyle", 20000);
    Probe missing(log_, "missing", opaque_, "noSuchPass", 0);
    Probe none(log_, "none", nullptr, "ambientLightStyle", 0);
    // b and c agree in layer, shader and pass and are added in that order, which they must keep; a
    // is added before both and must still come out behind them.
    for (Probe* p : {&t, &d, &a, &b, &low, &high, &c, &lowest, &highest, &missing, &none}) {
        renderer.AddRenderable(p, region_.get());
    }
    renderer.RenderPasses(*canvas_, HashName("ambientLightStyle"));
    EXPECT_EQ(log_, (std::vector<std::string>{"lowest:0", "b:1", "c:1", "a:2", "t:0", "d:0", "highest:0"}));
    EXPECT_EQ(GLContext::GLError(), 0u);
}

TEST_F(SceneRendererTest, TheAllPassesListReportsEachNewLargestCountAbove1024) {
    // The largest count is kept for the whole run, so the counts start above what it has met.
    const size_t base = std::max<size_t>(GraphicsSceneRenderer::GetLargestPassCount(), 1024);
    std::vector<std::unique_ptr<Probe>> probes;
    auto frame = [&](size_t count) {
        while (probes.size() < count) {
            probes.push_back(std::make_unique<Probe>(log_, "p", opaque_, "ambientLightStyle", 0));
        }
        // A new renderer for each frame, so the second frame can stay silent only if the largest
        // count is kept outside the renderer.
        GraphicsNormalRenderer renderer;
        Begin(renderer);
        for (size_t i = 0; i < count; ++i) {
            renderer.AddRenderable(probes[i].get(), region_.get());
        }
        testing::internal::CaptureStdout();
        renderer.RenderPasses(*canvas_, HashName("ambientLightStyle"));
        return testing::internal::GetCapturedStdout();
    };
    // With a base of 1024 the frames hold 1500, 1400 and 1600 items: the first sets a new largest
    // count, the second stays below it and prints nothing, the third passes it. Each item is drawn
    // once, so the log ends with 3 * 1024 + 476 + 376 + 576 = 4500 entries.
    EXPECT_EQ(frame(base + 476), "GraphicsSceneRenderer::RenderPasses(1): " + std::to_string(base + 476) + "\n");
    EXPECT_EQ(frame(base + 376), "");
    EXPECT_EQ(frame(base + 576), "GraphicsSceneRenderer::RenderPasses(1): " + std::to_string(base + 576) + "\n");
    EXPECT_EQ(log_.size(), 3 * base + 1428);
}

TEST_F(SceneRendererTest, BlackLightsAreDroppedAndBrokenBoxesLogged) {
    GraphicsNormalRenderer renderer;
    Begin(renderer);
    LightDescription black;
    black.SetColor(0, 0, 0, 1);
    LightDescription faint;
    // Both lights have alpha 1, so the colour alone decides: a blue of 0.001 with no red or green
    // is already enough to keep a light.
    faint.SetColor(0, 0, 0.001f, 1);
    renderer.AddLight(black);
    renderer.AddLight(faint);
    EXPECT_EQ(renderer.GetLights().size(), 1u);

    LogCapture capture;
    Probe broken(log_, "broken", opaque_, "ambientLightStyle", 0);
    broken.half.y = std::numeric_limits<float>::quiet_NaN();
    renderer.AddRenderable(&broken, region_.get());
    EXPECT_TRUE(renderer.GetRenderables().empty());
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "=======================================");
    EXPECT_NE(lines[1].text.find("Invalid bounding box for renderable"), std::string::npos);
    EXPECT_EQ(lines[2].text, "Region to scene coords: (0.000000, 0.000000, 0.000000)");
    EXPECT_EQ(lines[3].text, "probe broken");
    // A region the renderer does not know adds nothing either.
    Region other(AABB{{0, 0, 0}, {1, 1, 1}});
    renderer.AddRenderable(&broken, &other);
    EXPECT_TRUE(renderer.GetRenderables().empty());
}

TEST_F(SceneRendererTest, HeightFogStartsRelativeToTheRenderersRegion) {
    Region raised(nullptr, 1, "raised", AABB{{0, 0, 0}, {50, 20, 50}}, IntVec3{0, 10, 0}, Guid(), 0, 0);
    const Camera camera = LookingAt({0, 5, -10}, {0, 0, 0});
    // The same fog from 5 to 15 is set in a region at height 0 and in one raised by 10. Its start
    // becomes relative to the region, 5 - 0 = 5 and 5 - 10 = -5, while the second value is one
    // over the fog's depth, 1 / (15 - 5) = 0.1, and does not depend on the region.
    for (const auto& [region, start] : {std::pair{region_.get(), 5.0f}, std::pair{&raised, -5.0f}}) {
        GraphicsNormalRenderer renderer;
        renderer.SetCamera(region, camera, kViewport, camera.GetFrustumPlanes(kViewport));
        renderer.SetHeightFog(5.0f, 15.0f, 0.5f);
        ASSERT_TRUE(opaque_->SelectPass(0));
        renderer.SetShaderParameters(*canvas_, *opaque_);
        const float* fog = opaque_->GetParameterFloats(HashName("heightFogParams"), 0);
        ASSERT_NE(fog, nullptr);
        EXPECT_FLOAT_EQ(fog[0], start);
        EXPECT_FLOAT_EQ(fog[1], 0.1f);
        EXPECT_FLOAT_EQ(fog[2], 0.5f);
        const float* eye = opaque_->GetParameterFloats(HashName("cameraOrigin"), 0);
        ASSERT_NE(eye, nullptr);
        // The eye stays at height 5 in both rounds, because the camera is given in the region's
        // own coordinates; the region's offset shifts the fog but not the camera.
        EXPECT_FLOAT_EQ(eye[1], 5.0f);
        opaque_->PopParameters();
    }
}

TEST_F(SceneRendererTest, ACullingSphereKeepsWhatItTouches) {
    // The box face nearest the sphere stands at x = 2. From a centre at 3 it is exactly one radius
    // away, and touching counts as meeting; from 3.1 the gap is 1.1 and the box is out.
    EXPECT_TRUE(SphereMeetsBox({3.0f, 0, 0}, 1.0f, {0, 0, 0}, {2, 2, 2}));
    EXPECT_FALSE(SphereMeetsBox({3.1f, 0, 0}, 1.0f, {0, 0, 0}, {2, 2, 2}));
    GraphicsNormalRenderer renderer;
    Begin(renderer);
    Probe near(log_, "near", opaque_, "ambientLightStyle", 0);
    Probe far(log_, "far", opaque_, "ambientLightStyle", 0);
    far.center = {10, 0, 0};
    renderer.AddRenderable(&near, region_.get());
    renderer.AddRenderable(&far, region_.get());
    std::vector<RenderItem> items;
    const Sphere sphere{{2.0f, 0, 0}, 1.0f};
    // The sphere covers x from 1 to 3. The near probe ends at 1 and just touches it, the far one
    // begins at 9. Both were added to the renderer; the sphere sorts them out only while passes
    // are collected.
    renderer.CollectPasses(items, HashName("ambientLightStyle"), -1, 20000, &sphere);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].renderable, &near);
    EXPECT_FLOAT_EQ(items[0].sphereRadius, 1.0f);
}

// The neighbour box spans -3 to 3 in x and z. One light lies inside it; the other, at 20 with
// radius 2, comes no nearer than 18. Begin does not collect the region, so what the renderer holds
// afterwards came in through AddPortalNeighbour.
TEST_F(SceneRendererTest, APortalNeighbourAddsOnlyTheDynamicEntitiesInsideItsBox) {
    AddBox(opaque_, {0, 1, 0}, {1, 1, 1}, {1, 1, 1, 1});
    std::vector<Light*> lights;
    for (Vec3 position : {Vec3{0, 1, 1}, Vec3{20, 1, 20}}) {
        auto* light = static_cast<Light*>(ObjectManager::Instance().CreateObjectByClassName("Light"));
        ASSERT_NE(light, nullptr);
        ASSERT_TRUE(region_->AddEntity(light, WorldCoords(region_.get(), Coords::FromTranslation(position)), true));
        light->SetRadius(2.0f);
        lights.push_back(light);
    }
    GraphicsNormalRenderer renderer;
    Begin(renderer);
    renderer.AddPortalNeighbour(region_.get(), OrientedBox(AABB{{0, 1, 0}, {3, 3, 3}}), Coords::Identity());
    // The light inside the box is added; the box, scenery, and the far light are not.
    EXPECT_EQ(entities_[0]->collected, 0);
    EXPECT_EQ(renderer.GetLights().size(), 1u);
    for (Light* light : lights) {
        // Out of the region first, so that the region is not left holding a destroyed entity.
        region_->RemoveEntity(light);
        ObjectManager::Instance().DestroyObject(light);
    }
}

LightDescription Directional(bool shadows, Region* region) {
    LightDescription light;
    light.SetType(LightDescription::kDirectional);
    light.SetColor(1, 1, 1, 1);
    light.SetCastsShadows(shadows);
    light.SetCoordinateFrame(WorldCoords(region, Coords::LookAlong({0, 0, 0}, Vec3{0.3f, 1, 0.2f}, {0, 0, 1})));
    return light;
}

// One directional light gets the directional surface and the other the surface for no shadow; the
// point light has a surface of its own kind and does not compete with them. The loop counts
// instead of checking positions, since BuildLightList may put the lights in another order than
// they were added in.
TEST_F(SceneRendererTest, OnlyTheFirstShadowedLightOfEachKindGetsASurface) {
    AddBox(opaque_, {0, 1, 0}, {1, 1, 1}, {1, 1, 1, 1});
    GraphicsNormalRenderer renderer;
    // Collecting matters here: the box is the caster that gives the directional light a fitted
    // matrix, which without casters would stay the identity.
    Begin(renderer, true);
    ASSERT_EQ(renderer.GetRenderables().size(), 1u);
    renderer.AddLight(Directional(true, region_.get()));
    renderer.AddLight(Directional(true, region_.get()));
    LightDescription point;
    point.SetColor(1, 0, 0, 1);
    point.SetRadius(4.0f);
    point.SetCastsShadows(true);
    point.SetCoordinateFrame(WorldCoords(region_.get(), Coords::FromTranslation({0, 1, 0})));
    renderer.AddLight(point);
    std::vector<FrameLight> lights;
    renderer.BuildLightList(*canvas_, lights);
    ASSERT_EQ(lights.size(), 3u);
    int directional = 0;
    for (const FrameLight& light : lights) {
        if (light.light->GetType() == LightDescription::kPoint) {
            EXPECT_EQ(light.shadowSurface, GraphicsNormalRenderer::GetPointShadowSurface());
        } else if (light.shadowSurface == GraphicsNormalRenderer::GetDirectionalShadowSurface()) {
            ++directional;
            EXPECT_NE(light.worldToShadow.m, Matrix4::Identity().m); // a fitted projection
        } else {
            EXPECT_EQ(light.shadowSurface, GraphicsNormalRenderer::GetNoShadowSurface());
        }
    }
    EXPECT_EQ(directional, 1);
    EXPECT_EQ(GLContext::GLError(), 0u);
}

// Begin registers the region without collecting it, so nothing can cast a shadow. The light is
// still given the directional surface, and the identity matrix shows that no projection was fitted
// to an empty set.
TEST_F(SceneRendererTest, WithoutCastersTheMapIsOnlyClearedAndTheMatrixStaysIdentity) {
    GraphicsNormalRenderer renderer;
    Begin(renderer);
    renderer.AddLight(Directional(true, region_.get()));
    std::vector<FrameLight> lights;
    renderer.BuildLightList(*canvas_, lights);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].shadowSurface, GraphicsNormalRenderer::GetDirectionalShadowSurface());
    EXPECT_EQ(lights[0].worldToShadow.m, Matrix4::Identity().m);
}

TEST_F(SceneRendererTest, AVolumeWithNoDepthLeavesTheLightUnshadowed) {
    // Looking straight along the light leaves the warp undefined: no map, no broken matrix.
    GraphicsNormalRenderer renderer;
    // The view runs down the y axis, the line the light is turned to below, with a z offset of
    // 0.0001 that keeps it from being exactly vertical. Begin's camera looks at a slant and would
    // not bring this case about.
    const Camera camera = LookingAt({0, 20, 0.0001f}, {0, 0, 0});
    renderer.SetCamera(region_.get(), camera, kViewport, camera.GetFrustumPlanes(kViewport));
    AddBox(opaque_, {0, 1, 0}, {1, 1, 1}, {1, 1, 1, 1});
    LightDescription light = Directional(true, region_.get());
    light.SetCoordinateFrame(WorldCoords(region_.get(), Coords::LookAlong({0, 0, 0}, {0, 1, 0}, {0, 0, 1})));
    renderer.AddLight(light);
    renderer.AddRegion(region_.get(), Coords::Identity());
    std::vector<FrameLight> lights;
    renderer.BuildLightList(*canvas_, lights);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].shadowSurface, GraphicsNormalRenderer::GetNoShadowSurface());
    for (const auto& row : lights[0].worldToShadow.m) {
        for (float v : row) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
}

TEST_F(SceneRendererTest, ASurfaceWithoutADepthTextureDrawsNoMap) {
    std::unique_ptr<RenderSurface> surface =
        canvas_->CreateSurface(64, 64, static_cast<int32_t>(TextureFormat::RGBA8), 0);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->GetDepthTexture(), nullptr);
    AddBox(opaque_, {0, 1, 0}, {1, 1, 1}, {1, 1, 1, 1});
    GraphicsNormalRenderer renderer;
    Begin(renderer, true);
    const LightDescription light = Directional(true, region_.get());
    ShadowCasterSet set(light, region_.get());
    std::vector<RenderItem> items;
    renderer.CollectPasses(items, HashName("dLightDiffuseStyle"), -1, 20000, nullptr);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(set.AddCaster(items[0]));
    Matrix4 worldToShadow;
    // A mark in the caller's matrix: had the call written a result before giving up on the
    // surface, the 7 would be gone. A refused call must leave the matrix as it found it.
    worldToShadow.m[0][3] = 7.0f;
    EXPECT_FALSE(set.RenderDirectionalShadow(*canvas_, renderer.GetCamera(), renderer.GetClipPlanes(),
                                             ShadowCasterSet::kMethodLightSpacePerspective, surface.get(),
                                             worldToShadow));
    EXPECT_FALSE(set.DrewMap());
    EXPECT_EQ(worldToShadow.m[0][3], 7.0f);
    canvas_->DestroySurface(surface);
    EXPECT_EQ(GLContext::GLError(), 0u);
}

// Both lights stand at the same place, so only radius and shadow flag tell them apart. With low
// detail the small shadowed one leads, otherwise the large one does, which makes the first light's
// shadow flag equal to the switch in each round.
TEST_F(SceneRendererTest, LowDetailPutsShadowedLightsBeforeLargerOnes) {
    for (bool lowDetail : {true, false}) {
        engine_->GetSwitches().lowDetailLights = lowDetail;
        GraphicsNormalRenderer renderer;
        Begin(renderer);
        renderer.SetShadowsEnabled(false);
        LightDescription small;
        small.SetColor(1, 0, 0, 1);
        small.SetRadius(1.0f);
        small.SetCastsShadows(true);
        small.SetCoordinateFrame(WorldCoords(region_.get(), Coords::FromTranslation({0, 0, 0})));
        LightDescription large = small;
        large.SetRadius(4.0f);
        large.SetCastsShadows(false);
        renderer.AddLight(large);
        renderer.AddLight(small);
        std::vector<FrameLight> lights;
        renderer.BuildLightList(*canvas_, lights);
        ASSERT_EQ(lights.size(), 2u);
        EXPECT_EQ(lights[0].light->GetCastsShadows(), lowDetail);
    }
}

// The list works on the surface through its pointer: rendering sets surface.reflectionTexture, and
// ending the frame sets it back to null and empties the list. The surface therefore has to live
// until EndReflectionFrame has run, and its texture is there to use only between the two calls.
TEST_F(SceneRendererTest, AReflectionDrawsTheCameraRegionAndIsForgottenWhenTheFrameEnds) {
    AddBox(opaque_, {0, 2, 0}, {1, 1, 1}, {1, 1, 1, 1});
    ReflectiveSurface surface;
    surface.region = region_.get();
    surface.box = {{0, 0, 0}, {5, 0.1f, 5}};
    ReflectionPlaneList list;
    AddReflectiveSurface(list, &surface);
    AddReflectionBox(list, &surface, surface.box);
    ReflectionView view;
    view.camera = LookingAt({0, 5, -10}, {0, 0, 0});
    view.region = region_.get();
    view.viewport = kViewport;
    RenderPlanarReflection(list[0], *canvas_, view);
    EXPECT_NE(surface.reflectionTexture, nullptr);
    // The box above the water stands in the camera's own region, which the mirrored view collects.
    EXPECT_EQ(entities_[0]->collected, 1);
    EndReflectionFrame(list);
    EXPECT_EQ(surface.reflectionTexture, nullptr);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(GLContext::GLError(), 0u);
}

} // namespace
} // namespace GAME::Testing
