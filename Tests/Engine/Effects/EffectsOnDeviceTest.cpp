// Particles, a weapon trail, a chaos beam, lightning and a decal drawn through the scene renderer
// on the real device, checked by their pixels and saved as pictures.
#include "EffectShaderSets.h"
#include "EffectTestSupport.h"
#include "Engine/Effects/Beams.h"
#include "Engine/Effects/Decal.h"
#include "Engine/Effects/Effect.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Effects/EffectResource.h"
#include "Engine/Effects/Lightning.h"
#include "Engine/Effects/WeaponTrail.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/ResourceManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/World/Region.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Support/Engine/EngineOnDevice.h"
#include "Tests/Support/GLContext.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>

namespace GAME {
namespace {

// Side of the square picture in pixels, shared by the device, the viewport and the limit on lit
// pixels.
constexpr int kSize = 128;

/// The scene renderer of a test: the effects set their own shader values.
class EffectScene : public GraphicsSceneRenderer {
public:
    void BeginShader(GraphicsCanvas& canvas, GraphicsShader2& shader) override {}
};

/// Counts of the pixels in which one channel clearly leads.
struct PixelCounts {
    // Pixels whose three channels add up to more than 60. A pixel is also counted under a colour
    // when that channel beats both others by more than 20, so it has at most one colour, and white
    // or grey counts as lit alone.
    int lit = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    /// Channel sums over the lit pixels.
    int64_t sumRed = 0;
    int64_t sumGreen = 0;
    int64_t sumBlue = 0;
};

/// An effect file of one PFX1 emitter: orange sparks rising from a small sphere.
std::string SparksFile() {
    Testing::Bytes b;
    b.I32(101).Str("Sparks").Raw({'P', 'F', 'X', '1'}).U32(0).U32(0);
    // Two strings instead of three: the groups carry their counts, so a block may leave out
    // trailing fields.
    b.I32(2).Str("fx/white.dds").Str("Shaders/Particle/ParticleAdditive.ssh");
    b.I32(1).I32(1); // looping
    b.I32(2).I32(0).I32(0);
    b.I32(4).F32(2.0f).F32(0).F32(0).F32(0);
    // Pairs of value and scale, in curve index order. The curves past these eight keep their
    // defaults.
    const std::pair<float, float> curves[] = {{1.0f, 1.0f},     {1.0f, 1.0f},  {0.5f, 1.0f},     {0.1f, 1.0f},
                                              {360.0f, 720.0f}, {0.12f, 0.5f}, {400.0f, 400.0f}, {1.0f, 10.0f}};
    b.I32(8);
    for (auto [value, scale] : curves) {
        // Two points with the same value at 0 and 10 make the curve flat over its whole range, and
        // the scale is stored beside it without changing that value.
        b.F32(10.0f).F32(scale).I32(2).F32(0.0f).F32(value).F32(10.0f).F32(value);
    }
    return b.AsString();
}

// Fixture for drawing on the device. A test loads its textures and shaders, makes and updates its
// objects, then calls Frame with a function that adds them to the scene and judges the picture by
// its pixel counts. The engine, canvas, loader, folder and context come from the base class.
class EffectsOnDevice : public Testing::EngineOnDevice {
protected:
    EffectsOnDevice() : EngineOnDevice(kSize) {}
    void WriteStartFiles() override {
        using Testing::EffectSetLayout;
        // The files are written under lower-case paths while the tests ask for them in mixed case,
        // so the lookup has to treat both as the same name. With both blend factors left at One,
        // particles add up at full strength.
        folder_.Write("shaders/particle/particleadditive.ssh",
                      Testing::EffectShaderSet({"Particle", "ParticleVS", "ParticlePS", 10000}));
        folder_.Write("shaders/effects/trailadditive.ssh",
                      Testing::EffectShaderSet({"Effects", "RibbonVS", "RibbonPS", 10000, BlendFactor::SrcAlpha}));
        folder_.Write("shaders/effects/chaos.ssh",
                      Testing::EffectShaderSet({"Effects", "RibbonVS", "RibbonPS", 10000, BlendFactor::SrcAlpha}));
        // The one set that blends by source alpha over what is already there, and on layer 2000
        // where the others use 10000.
        folder_.Write("shaders/effects/decalcombine.ssh",
                      Testing::EffectShaderSet(
                          {"Effects", "RibbonVS", "RibbonPS", 2000, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha}));
        folder_.Write("fx/white.dds", Testing::SolidTexture(255, 255, 255, 255));
        // Blue leads green by 135 and red by 195, far beyond the margin of 20, so a pixel showing
        // this texture plainly counts as blue. The green texture is just as clear-cut.
        folder_.Write("fx/blue.dds", Testing::SolidTexture(60, 120, 255, 255));
        folder_.Write("fx/green.dds", Testing::SolidTexture(40, 220, 60, 255));
        folder_.Write("fx/sparks.pfx", SparksFile());
    }
    void SetUp() override {
        EngineOnDevice::SetUp();
        // A fatal assertion in the base set-up returns from that function alone, so without this
        // check the code below would run on an engine that did not start.
        if (HasFatalFailure()) {
            return;
        }
        SetEffectResourceManager(&effects_);
        // The camera stands 8 units back on the negative z axis and looks at a point 1 unit above
        // the origin, so the tests place their effects around the origin.
        camera_.SetTransform(Coords::LookAt({0.0f, 2.0f, -8.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
        camera_.SetFarDistance(50.0f);
    }
    void TearDown() override {
        // Order matters: objects go first because they use the resources, then the global manager
        // is cleared and its resources destroyed, and the engine goes last.
        Testing::DestroyObjects(ids_);
        SetEffectResourceManager(nullptr);
        effects_.DestroyAll();
        EngineOnDevice::TearDown();
    }

    template <class T>
    T& Make(std::string_view className, std::string_view record = "") {
        // The cast is unchecked, so the class name has to name T or a class derived from it. The
        // id is kept for teardown, which skips objects that a test has already destroyed.
        Object* object = ObjectManager::Instance().CreateObjectByClassName(className);
        auto* typed = static_cast<T*>(object);
        typed->Load(*Testing::ParseRecord(record));
        ids_.push_back(typed->GetObjectId());
        return *typed;
    }

    /// Loads every resource the file system holds for the engine at once.
    void LoadAll(std::initializer_list<const char*> textures, std::initializer_list<const char*> shaders) {
        // Each name is requested, loaded on the spot and given back, so the helper keeps no hold
        // of its own. The tests rely on the resource still being loaded when an effect asks for it
        // by name.
        for (const char* name : textures) {
            GraphicsTexture* texture = engine_->LoadTexture(name);
            loader_.LoadNow(texture);
            engine_->UnloadTexture(texture);
        }
        for (const char* name : shaders) {
            GraphicsShader2* shader = engine_->LoadShader(name);
            loader_.LoadNow(shader);
            engine_->UnloadShader(shader);
        }
    }

    /// Draws one frame of what `fill` adds to the scene and reads it back.
    PixelCounts Frame(const std::function<void(EffectScene&)>& fill) {
        engine_->BeginFrame();
        canvas_->SetViewport({0, 0, kSize, kSize});
        canvas_->SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        canvas_->Clear(ClearFlags::kColor | ClearFlags::kDepth);
        // A test may draw several frames, so each starts from known render states and not from
        // those the last frame left.
        canvas_->ResetRenderStates();
        EffectScene scene;
        const IntRect viewport{0, 0, kSize, kSize};
        // The camera and region are set before the fill function runs, so objects are collected
        // into a scene that already has its view.
        scene.SetCamera(&region_, camera_, viewport, camera_.GetFrustumPlanes(viewport));
        scene.AddRegion(&region_, Coords::Identity());
        fill(scene);
        // The name must match the pass in the hand-laid shader sets, or their passes would not be
        // picked for drawing.
        scene.RenderPasses(*canvas_, HashName("normal"));
        // The canvas is flushed before the pixels are read back, so that pending draws are in the
        // picture.
        canvas_->Flush(false);
        PixelCounts counts;
        const std::vector<uint8_t> pixels = context_.ReadAll();
        // Four bytes a pixel, of which the fourth is ignored.
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            const int r = pixels[i];
            const int g = pixels[i + 1];
            const int b = pixels[i + 2];
            // The cleared background sums to 0, and the threshold also leaves out very faint
            // traces.
            if (r + g + b > 60) {
                ++counts.lit;
                counts.red += r > g + 20 && r > b + 20 ? 1 : 0;
                counts.green += g > r + 20 && g > b + 20 ? 1 : 0;
                counts.blue += b > r + 20 && b > g + 20 ? 1 : 0;
                counts.sumRed += r;
                counts.sumGreen += g;
                counts.sumBlue += b;
            }
        }
        return counts;
    }
    WorldCoords At(Vec3 position) { return WorldCoords(&region_, Coords::FromTranslation(position)); }

    Testing::GameClock clock_;
    // Uses the base class's loader, which is constructed before this member and destroyed after
    // it.
    EffectResourceManager effects_{&loader_};
    Region region_{AABB{{0, 0, 0}, {100, 20, 100}}};
    Camera camera_;
    std::vector<uint32_t> ids_;
};

TEST_F(EffectsOnDevice, ParticlesOfAnEffectEntityRiseAsOrangeSparks) {
    // A fixed seed gives the same random sparks on each run, so the pixel limits below are
    // repeatable.
    SeedPresentationRand(3);
    LoadAll({"fx/white.dds"}, {"Shaders/Particle/ParticleAdditive.ssh"});
    auto& entity = Make<EffectEntity>("EffectEntity", "effectFile,fx/sparks.pfx,\n");
    entity.SetCoords(At({0.0f, 0.5f, 0.0f}));
    loader_.LoadNow(effects_.GetResource("fx/sparks.pfx"));
    effects_.ReleaseResource(effects_.GetResource("fx/sparks.pfx"));
    PixelCounts counts;
    // Twelve steps of 100 ms make 1.2 s of effect time. Every step is also drawn, and the counts
    // that remain are those of the last frame.
    for (int frame = 0; frame < 12; ++frame) {
        clock_.Advance(100);
        entity.Update(100);
        counts = Frame([&](EffectScene& scene) { entity.CollectRenderables(scene, ConvexVolume()); });
    }
    ASSERT_NE(entity.GetEffect(), nullptr);
    EXPECT_GT(entity.GetEffect()->GetEmitter(0).GetCount(), 100u);
    Screenshot("effects_particles");
    EXPECT_GT(counts.lit, 150);
    // Orange sparks add up to white where they crowd: red leads, then green, then blue.
    EXPECT_GT(counts.sumRed, counts.sumGreen);
    // On average over the lit pixels green must lead blue by more than 20, which plain white
    // sparks would fail.
    EXPECT_GT(counts.sumGreen, counts.sumBlue + counts.lit * 20);
    // A corner pixel still has the clear colour, so the sparks have not flooded the picture.
    EXPECT_EQ(context_.Pixel(2, 2), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_F(EffectsOnDevice, AFullPoolDrawsInBatchesThatFitTheSharedBuffer) {
    EmitterDefinition definition;
    definition.SetLooping(true);
    definition.textureName = "fx/white.dds";
    definition.lifetime = 1000.0f;
    definition.curves[EmitterCurveIndex::kRate] = EmitterCurve::Flat(20000.0f, 20000.0f);
    definition.curves[EmitterCurveIndex::kShapeSize] = EmitterCurve::Flat(3.0f, 4.0f);
    definition.curves[EmitterCurveIndex::kSize] = EmitterCurve::Flat(0.02f, 0.5f);
    LoadAll({"fx/white.dds"}, {"Shaders/Particle/ParticleAdditive.ssh"});
    // This entity has no effect file. It serves as the emitter's owner and supplies its
    // coordinates.
    auto& owner = Make<EffectEntity>("EffectEntity");
    owner.SetCoords(At({0.0f, 1.0f, 0.0f}));
    Emitter emitter(definition);
    emitter.SetOwner(&owner);
    AABB bounds;
    // Stops as soon as the pool is full. The limit of 20 steps makes an emitter that does not fill
    // up fail the assertion below instead of looping for ever.
    for (int i = 0; i < 20 && emitter.GetCount() < Emitter::kMaxParticles; ++i) {
        clock_.Advance(100);
        emitter.MarkDrawn();
        emitter.Update(owner.GetCoords(), bounds, definition);
    }
    ASSERT_GE(emitter.GetCount(), Emitter::kMaxParticles);
    // Read just before the frame, in which the emitter is the one thing added, so the difference
    // is its number of batches. The buffer's 2,097,152 bytes hold 7,710 particles of 272 bytes,
    // which leaves the rest for a second draw.
    const uint32_t drawsBefore = engine_->GetRenderDevice()->GetDrawCount();
    const PixelCounts counts = Frame([&](EffectScene& scene) { emitter.CollectRenderables(scene, nullptr); });
    // 10,000 particles of 272 bytes do not fit the 2 MiB buffer at once: two batches.
    EXPECT_EQ(engine_->GetRenderDevice()->GetDrawCount() - drawsBefore, 2u);
    EXPECT_GT(counts.lit, 1000);
    Screenshot("effects_particle_batches");
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_F(EffectsOnDevice, AWeaponTrailLeavesARibbonBehindItsSwing) {
    LoadAll({"fx/blue.dds"}, {"Shaders/Effects/TrailAdditive.ssh"});
    auto& trail = Make<WeaponTrail>("WeaponTrail", "Texture,fx/blue.dds,\nRed256,255,\nGreen256,255,\nBlue256,255,\n"
                                                   "Alpha256,255,\nTrailShrinkSpeed,0.5,\nMSFadeTime,2000,\n");
    trail.Start();
    trail.SetCoords(At({0.0f, 0.0f, 0.0f}));
    trail.InitialUpdate();
    // Thirteen samples swing the blade from -1.2 to 1.2 radians about a point 1 unit up, with the
    // hilt at radius 0.8 and the tip at 3. At i = 6 the angle is about 0, so the hilt is near (0,
    // 1.8, 0) and the tip near (0, 4, 0). The whole swing takes 208 ms, well inside the 2,000 ms
    // fade time.
    for (int i = 0; i <= 12; ++i) {
        const float angle = -1.2f + 0.2f * static_cast<float>(i);
        const Vec3 hilt{std::sin(angle) * 0.8f, 1.0f + std::cos(angle) * 0.8f, 0.0f};
        const Vec3 tip{std::sin(angle) * 3.0f, 1.0f + std::cos(angle) * 3.0f, 0.0f};
        trail.Advance(16, hilt, tip, Coords::FromTranslation({5.0f, 0.0f, 5.0f}));
    }
    ASSERT_GT(trail.GetRenderPoints().size(), 20u);
    const PixelCounts counts = Frame([&](EffectScene& scene) { trail.CollectRenderables(scene, ConvexVolume()); });
    Screenshot("effects_weapon_trail");
    EXPECT_GT(counts.lit, 800);
    EXPECT_GT(counts.blue, counts.lit / 2);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

// Frame number handed to the engine. It lives outside the test because the source is set as a
// plain function pointer, which cannot carry any state.
std::atomic<uint32_t> gTrailFrame{0};
uint32_t TrailFrame() {
    return gTrailFrame.load();
}

// Between two swings the trail is not drawn, so over the budget its texture is unloaded. Drawn
// again, the trail asks for it and shows once it has loaded, instead of waiting for it for good.
TEST_F(EffectsOnDevice, AWeaponTrailWhoseTextureTheBudgetUnloadedShowsAgainOnceItHasLoaded) {
    SetFrameNumberSource(&TrailFrame);
    // Puts the frame source and the memory budget back on every way out, including the early
    // return of a failed ASSERT, so later tests do not inherit them.
    struct Restore {
        GraphicsEngine& engine;
        ~Restore() {
            SetFrameNumberSource(nullptr);
            engine.GetTextureManager()->SetMemoryBudget(BaseResourceManager::kDefaultMemoryBudget);
        }
    } restore{*engine_};
    gTrailFrame = 10;
    LoadAll({"fx/green.dds"}, {"Shaders/Effects/TrailAdditive.ssh"});
    // The fade time is ten times that of the test above, and the trail is not advanced after its
    // swing, so both pictures show the same ribbon.
    auto& trail = Make<WeaponTrail>("WeaponTrail", "Texture,fx/green.dds,\nRed256,255,\nGreen256,255,\nBlue256,255,\n"
                                                   "Alpha256,255,\nTrailShrinkSpeed,0.5,\nMSFadeTime,20000,\n");
    trail.Start();
    trail.SetCoords(At({0.0f, 0.0f, 0.0f}));
    trail.InitialUpdate();
    for (int i = 0; i <= 12; ++i) {
        const float angle = -1.2f + 0.2f * static_cast<float>(i);
        const Vec3 hilt{std::sin(angle) * 0.8f, 1.0f + std::cos(angle) * 0.8f, 0.0f};
        const Vec3 tip{std::sin(angle) * 3.0f, 1.0f + std::cos(angle) * 3.0f, 0.0f};
        trail.Advance(16, hilt, tip, Coords::FromTranslation({5.0f, 0.0f, 5.0f}));
    }
    const auto collect = [&](EffectScene& scene) { trail.CollectRenderables(scene, ConvexVolume()); };
    const PixelCounts drawn = Frame(collect);
    EXPECT_GT(drawn.lit, 800);
    EXPECT_GT(drawn.green, drawn.lit / 2);

    // Fetched again to watch its load state. This hold does not keep the texture loaded, as the
    // check after the update shows, and it is given back at the end.
    GraphicsTexture* texture = engine_->LoadTexture("fx/green.dds");
    RenderResourceManager<GraphicsTexture>& textures = *engine_->GetTextureManager();
    // Moves on from frame 10, in which the trail was drawn, so the texture is no longer one used
    // in the current frame.
    gTrailFrame = 12;
    // One byte less than what is in use puts the manager over its budget, so the next update has
    // to unload something.
    textures.SetMemoryBudget(textures.GetMemoryUsed() - 1);
    engine_->UpdateResourceManagers();
    ASSERT_EQ(texture->GetLoadState(), ResourceLoadState::NotLoaded);

    // This frame shows nothing, but collecting the trail is what requests the texture again.
    // Without it the queue below would have no load to process.
    EXPECT_EQ(Frame(collect).lit, 0);
    // Runs the queued loads here until none is left, so the result does not depend on timing.
    while (loader_.ProcessOne()) {
    }
    EXPECT_EQ(texture->GetLoadState(), ResourceLoadState::Loaded);
    const PixelCounts again = Frame(collect);
    // Exact equality is possible because neither the trail nor the camera has changed between the
    // two frames.
    EXPECT_EQ(again.lit, drawn.lit);
    EXPECT_EQ(again.green, drawn.green);
    engine_->UnloadTexture(texture);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_F(EffectsOnDevice, AChaosBeamAndLightningDrawTheirStrands) {
    // The beam takes its strand phases from the shared generator when it is made.
    SeedPresentationRand(5);
    LoadAll({"fx/blue.dds", "fx/white.dds"}, {"Shaders/Effects/Chaos.ssh", "Shaders/Effects/TrailAdditive.ssh"});
    auto& beam = Make<ChaosBeam>("ChaosBeam", "Texture,fx/blue.dds,\n");
    beam.SetCoords(At({-3.0f, 0.5f, 0.0f}));
    // The ends lie 6 units apart at the same height, so the beam runs straight across the view.
    beam.SetEndpoints(WorldVec3(&region_, {-3.0f, 0.5f, 0.0f}), WorldVec3(&region_, {3.0f, 0.5f, 0.0f}));
    beam.Update(16);
    const PixelCounts beamCounts = Frame([&](EffectScene& scene) { beam.CollectRenderables(scene, ConvexVolume()); });
    Screenshot("effects_chaos_beam");
    EXPECT_GT(beamCounts.lit, 300);
    // About 30 percent of the lit pixels: of 300 lit, more than 150 - 60 = 90 must be blue. The
    // share is low because strands that overlap add up towards white and then no longer count as
    // blue.
    EXPECT_GT(beamCounts.blue, beamCounts.lit / 2 - beamCounts.lit / 5);
    EXPECT_GT(beamCounts.sumBlue, beamCounts.sumRed + beamCounts.lit * 60);

    auto& lightning = Make<Lightning>("Lightning", "Red256,255,\nGreen256,240,\nBlue256,120,\nAlpha256,255,\n"
                                                   "Width,0.3,\nTextureStretch,24,\nTexture,fx/white.dds,\n"
                                                   "numberOfBolts,3,\ntimeMin,2,\ntimeMax,2,\nfromSky,1,\n");
    lightning.SetCoords(At({0.0f, 0.0f, 0.0f}));
    // Both ends are the same point, so the bolts cannot get their length from the distance between
    // them; the record sets fromSky. Equal minimum and maximum times of 2 fix the duration, and
    // the update of 500 ms falls within it.
    lightning.Strike(WorldVec3(&region_, {0.0f, 0.0f, 0.0f}), WorldVec3(&region_, {0.0f, 0.0f, 0.0f}));
    lightning.Update(500);
    const PixelCounts boltCounts =
        Frame([&](EffectScene& scene) { lightning.CollectRenderables(scene, ConvexVolume()); });
    Screenshot("effects_lightning");
    EXPECT_GT(boltCounts.lit, 150);
    // At most a third of the picture, 5,461 pixels, may be lit: the bolts have to stay thin
    // strands and not fill the view.
    EXPECT_LT(boltCounts.lit, kSize * kSize / 3);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_F(EffectsOnDevice, ADecalLiesOnTheGroundUnderItsSquare) {
    LoadAll({"fx/green.dds"}, {"Shaders/Effects/DecalCombine.ssh"});
    auto* device = static_cast<OpenGLESDevice*>(engine_->GetRenderDevice());
    // Taken before the decal exists, as the baseline for both the declaration it adds and the one
    // it must give back.
    const size_t declarationsBefore = device->GetDeclarationCache().GetLiveCount();
    auto& decal = Make<Decal>("Decal", "texture,fx/green.dds,\nsize,1.5,\n");
    EXPECT_EQ(device->GetDeclarationCache().GetLiveCount(), declarationsBefore + 1);
    decal.SetCoords(At({0.0f, 0.0f, 0.0f}));
    decal.Update(200);
    // Two triangles make a flat 40 by 40 ground at height 0, far larger than the decal. Clipping
    // keeps the part under the decal's square, and those triangles are what gets drawn.
    decal.ClipGround({{Vec3{-20, 0, -20}, Vec3{-20, 0, 20}, Vec3{20, 0, 20}},
                      {Vec3{-20, 0, -20}, Vec3{20, 0, 20}, Vec3{20, 0, -20}}});
    ASSERT_FALSE(decal.GetTriangles().empty());
    const PixelCounts counts = Frame([&](EffectScene& scene) { decal.CollectRenderables(scene, ConvexVolume()); });
    Screenshot("effects_decal");
    EXPECT_GT(counts.green, 300);
    // Every lit pixel must be green, so nothing else shows in the frame and the texture's colour
    // is not washed out.
    EXPECT_EQ(counts.green, counts.lit);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);

    // The decal still has its triangles, so an empty list shows that the scene's switch alone
    // keeps it out. No camera is set because this scene is not rendered.
    EffectScene noDecals;
    noDecals.SetDrawDecals(false);
    noDecals.AddRegion(&region_, Coords::Identity());
    decal.CollectRenderables(noDecals, ConvexVolume());
    EXPECT_TRUE(noDecals.GetRenderables().empty());

    // Destroying the decal gives its vertex declaration back to the device.
    ObjectManager::Instance().DestroyObject(&decal);
    // Destruction is deferred, so the queue is drained before the declarations are counted again.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(device->GetDeclarationCache().GetLiveCount(), declarationsBefore);
}

} // namespace
} // namespace GAME
