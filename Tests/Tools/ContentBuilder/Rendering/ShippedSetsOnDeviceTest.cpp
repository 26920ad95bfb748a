// The shipped shader sets and effects, built from Content/ by the content builder, drawn through
// the real renderers on the device: a hilly ground of two layers with grass under every lighting
// style, a fir's shadow on it, the torch's flame, a weapon trail, a decal, a chaos beam, lightning
// and the ground in a reflection.
#include "Engine/Effects/Beams.h"
#include "Engine/Effects/Decal.h"
#include "Engine/Effects/Effect.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Effects/EffectResource.h"
#include "Engine/Effects/Lightning.h"
#include "Engine/Effects/WeaponTrail.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainRenderInterface.h"
#include "Engine/World/LightDescription.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/Effects/EffectTestSupport.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"
#include "Tests/Support/Engine/EngineOnDevice.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace GAME {
namespace {

constexpr int kSize = 256;
constexpr int kSide = 33; // vertices along x and z
const IntRect kViewport{0, 0, kSize, kSize};

// The waves add at most 2.6 either way around a base of 2, so heights stay between -0.6 and 4.6;
// Hill(0, 0) is exactly 2.
float Hill(int x, int z) {
    return 1.6f * std::sin(float(x) * 0.3f) * std::cos(float(z) * 0.25f) + 1.0f * std::sin(float(x + z) * 0.12f) + 2.0f;
}

/// The rock layer covers a band across the ground, away from the torch.
bool RockCell(int x, int z) {
    // Takes cell indices, not vertices. The tests sample rock at (21.5, 18.5), the middle of cell
    // (21, 18), whose sum of 39 is the centre of the band. They sample grass at (14.5, 11.5), in
    // cell (14, 11), whose sum of 25 is well outside it. Moving the band means moving those
    // points.
    return x + z >= 34 && x + z <= 44;
}

// The channels are ints rather than bytes, so the tests can subtract two pixels and get a negative
// difference.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// The content is built once for the suite and shared, while each test gets its own engine, camera,
// target and region. A test calls LoadHills first, makes its objects, and then compares pixels of
// two frames taken from the same camera, mostly one without the effect and one with it. Comparing
// the same pixel in both keeps the checks independent of the exact colour of the ground.
class ShippedSetsOnDevice : public Testing::EngineOnDevice {
protected:
    ShippedSetsOnDevice() : EngineOnDevice(kSize) {}

    // Problems are only gathered here. WriteStartFiles asserts on them, so a failed build is
    // reported by each test that starts rather than once for the suite.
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

    // The device reads the GLSL loose from the data folder, the game everything else from its
    // archives and database.
    std::string ResourcesFolder() const override { return data_->path().string() + "/"; }
    void WriteStartFiles() override {
        ASSERT_TRUE(problems_.empty()) << problems_;
        ASSERT_TRUE(folder_.AddSource(data_->path() / "Resource", true));
        std::ifstream database(data_->path() / "Database/database.arz", std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(database)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(archive_.Load(bytes, false));
        // The depot is handed a pointer to a member of the fixture. TearDown deletes the object
        // manager before the members are destroyed, so the pointer does not outlive the archive.
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
    }

    void SetUp() override {
        EngineOnDevice::SetUp();
        // A failed ASSERT leaves only the function it stands in, so the base's failure has to be
        // looked for before the engine is used below.
        if (HasFatalFailure()) {
            return;
        }
        SetEffectResourceManager(&effects_);
        // The camera stands 13 up, just outside the z = 0 edge in the middle of the ground's
        // width, and looks down along +z. The lower half of the picture is therefore all ground,
        // which Cracks relies on.
        camera_.SetTransform(Coords::LookAt({16.0f, 13.0f, -3.0f}, {16.0f, 2.0f, 13.0f}, {0, 1, 0}));
        camera_.SetNearDistance(0.5f);
        camera_.SetFarDistance(200.0f);
        target_ =
            engine_->GetRenderDevice()->CreateRenderTarget(kSize, kSize, TextureFormat::RGBA8, TextureFormat::Depth24);
        ASSERT_NE(target_, nullptr);
    }
    // Runs from the users to what they use: objects and terrain first, then the effect resources,
    // then the target while the device still exists, then the engine, and the object manager last.
    // The null checks cover a SetUp that stopped half way.
    void TearDown() override {
        for (uint32_t id : ids_) {
            // Objects are remembered by id and looked up again, so one that has already gone is
            // skipped instead of being destroyed through a stale pointer.
            if (Object* object = ObjectManager::Instance().GetObject(id)) {
                ObjectManager::Instance().DestroyObject(object);
            }
        }
        terrain_.reset();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        SetEffectResourceManager(nullptr);
        effects_.DestroyAll();
        if (engine_ != nullptr && target_ != nullptr) {
            canvas_->SetRenderTarget(nullptr);
            engine_->GetRenderDevice()->DestroySurface(target_);
        }
        EngineOnDevice::TearDown();
        ObjectManager::DeleteInstance();
    }

    /// Loads what the frame draws at once, as the loader thread would before it is shown.
    void LoadNow(std::initializer_list<const char*> textures, std::initializer_list<const char*> shaders) {
        for (const char* name : textures) {
            GraphicsTexture* texture = engine_->LoadTexture(name);
            loader_.LoadNow(texture);
            EXPECT_TRUE(texture->IsLoaded()) << name;
            // Gives back what LoadTexture took, so the helper keeps no hold of its own; the
            // shaders below are treated the same way.
            engine_->UnloadTexture(texture);
        }
        for (const char* name : shaders) {
            GraphicsShader2* shader = engine_->LoadShader(name);
            loader_.LoadNow(shader);
            EXPECT_TRUE(shader->IsReady()) << name;
            engine_->UnloadShader(shader);
        }
    }

    /// Rolling hills of grass crossed by a band of rock.
    void LoadHills() {
        LoadNow({"World/Terrain/Grass.tex", "World/Terrain/Rock.tex", "World/Terrain/GrassBlades.tex",
                 "System/Textures/White.tex"},
                {"Shaders\\Terrain\\TerrainStandard.ssh", "Shaders\\Grass.ssh"});
        std::vector<float> heights;
        // Rows run along x, with z as the outer loop. Heights belong to the 33 x 33 vertices, 1089
        // values, but the rock layer to the 32 x 32 cells between them, 1024 values. Cell (21, 18)
        // is entry 18 * 32 + 21 = 597.
        for (int z = 0; z < kSide; ++z) {
            for (int x = 0; x < kSide; ++x) {
                heights.push_back(Hill(x, z));
            }
        }
        std::vector<uint8_t> rock;
        for (int z = 0; z + 1 < kSide; ++z) {
            for (int x = 0; x + 1 < kSide; ++x) {
                rock.push_back(RockCell(x, z) ? 255 : 0);
            }
        }
        // Grass comes first with an empty cell list, and rock second with 255 in the band and 0
        // elsewhere. The order matters: the rock is laid over the grass, which the reflection test
        // checks.
        chunk_ = Testing::EditableChunk(kSide, kSide, heights,
                                        {{"records\\terrain\\grass.dbr", {}}, {"records\\terrain\\rock.dbr", rock}},
                                        std::vector<int32_t>(size_t(kSide - 1) * (kSide - 1), 0));
        terrain_ = std::make_unique<Terrain>(&region_);
        MemoryReader reader(chunk_.data);
        ASSERT_TRUE(terrain_->Load(reader, 13));
    }

    // Asks the loaded terrain for the height, so LoadHills must have run before any point is
    // taken.
    Vec3 OnGround(float x, float z) const { return {x, terrain_->GetHeight(x, z), z}; }
    WorldCoords At(Vec3 position) { return WorldCoords(&region_, Coords::FromTranslation(position)); }

    // The cast is unchecked, so `T` must be the class that `className` creates. `record` holds
    // lines of the form "key,value,". The reference stays valid until TearDown destroys the object
    // by its id; the caller must not delete it.
    template <class T>
    T& Make(std::string_view className, std::string_view record = "") {
        auto* typed = static_cast<T*>(ObjectManager::Instance().CreateObjectByClassName(className));
        typed->Load(*Testing::ParseRecord(record));
        ids_.push_back(typed->GetObjectId());
        return *typed;
    }

    // `towards` points from the ground to the sun, not along the rays, and need not have length
    // one. `brightness` scales the colour: at 0.5 the red of 0.75 becomes 0.375.
    LightDescription Sun(Vec3 towards, float brightness) {
        LightDescription sun;
        sun.SetType(LightDescription::kDirectional);
        sun.SetColor(0.75f * brightness, 0.72f * brightness, 0.65f * brightness, 1.0f);
        sun.SetCoordinateFrame(WorldCoords(&region_, Coords::LookAlong({0, 0, 0}, towards, {0, 0, 1})));
        return sun;
    }
    /// The orange light of a torch standing at `torch`.
    LightDescription Lamp(Vec3 torch) {
        LightDescription lamp;
        lamp.SetType(LightDescription::kPoint);
        lamp.SetColor(1.0f, 0.55f, 0.2f, 1.0f);
        lamp.SetRadius(6.0f);
        // The light hangs one unit above the given point and reaches 6 units. A lamp placed at
        // (100, 0, 100) is therefore without effect on ground that ends at 32.
        lamp.SetCoordinateFrame(At(torch + Vec3{0.0f, 1.0f, 0.0f}));
        return lamp;
    }

    /// One lit frame into the target of the ground, the lights and whatever `fill` adds. Answers
    /// the pixels, rows from the top.
    std::vector<uint8_t> Frame(const std::vector<LightDescription>& lights,
                               const std::function<void(GraphicsNormalRenderer&)>& fill) {
        // Each call starts a new frame with a new renderer, so lights and renderables never carry
        // over from the call before. Whatever is to be seen has to be collected again or be an
        // entity of the region.
        engine_->BeginFrame();
        GraphicsNormalRenderer renderer;
        renderer.SetCamera(&region_, camera_, kViewport, camera_.GetFrustumPlanes(kViewport));
        renderer.SetSkyAmbientColor({0.35f, 0.38f, 0.45f, 1.0f});
        renderer.SetGroundAmbientColor({0.2f, 0.18f, 0.15f, 1.0f});
        // Magenta is a colour that neither the ground nor the lights come near, so a pixel of it
        // means nothing was drawn there.
        renderer.SetClearColor(1.0f, 0.0f, 1.0f);
        for (const LightDescription& light : lights) {
            renderer.AddLight(light);
        }
        // Entities that were added to the region are drawn through this, as the fir is with an
        // empty `fill`. Objects that only have coordinates in the region, such as the flame, must
        // be collected by `fill`.
        renderer.AddRegion(&region_, Coords::Identity());
        ConvexVolume volume;
        volume.GetPlanes() = camera_.GetFrustumPlanes(kViewport);
        if (terrain_ != nullptr) {
            terrain_->CollectRenderables(renderer, volume);
        }
        fill(renderer);
        renderer.Render(*canvas_, target_.get());
        // The drawing has to be flushed before the pixels are read back.
        canvas_->Flush(false);
        return context_.ReadAll();
    }
    /// The sun from above and behind the camera, the torch's light at `torch`.
    std::vector<uint8_t> Frame(Vec3 torch, const std::function<void(GraphicsNormalRenderer&)>& fill) {
        return Frame({Sun({0.3f, 1.0f, -0.4f}, 1.0f), Lamp(torch)}, fill);
    }

    /// Pixels of the clear colour in the lower half, where the ground fills the view.
    static int Cracks(const std::vector<uint8_t>& pixels) {
        int clear = 0;
        // Row 0 is the top, so the lower half starts at row 128.
        for (int y = kSize / 2; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
                // The clear colour is stored as (255, 0, 255); the limits leave room for small
                // deviations without letting grey, green or orange pixels count.
                clear += p[0] > 200 && p[1] < 60 && p[2] > 200 ? 1 : 0;
            }
        }
        return clear;
    }

    // Finds the pixel that covers a point of the world, whatever is drawn in front of it. A point
    // off the screen fails the test but does not stop it, so the position is clamped to keep the
    // index inside the picture. A position of (10.7, 3.2) gives pixel (10, 3), which starts at
    // byte (3 * 256 + 10) * 4 = 3112.
    Rgb PixelAt(const std::vector<uint8_t>& pixels, Vec3 point) const {
        const Vec2 p = camera_.ProjectToScreen(point, kViewport);
        EXPECT_TRUE(p.x >= 0.0f && p.x < kSize && p.y >= 0.0f && p.y < kSize) << "off screen: " << p.x << ", " << p.y;
        const int x = std::clamp(static_cast<int>(p.x), 0, kSize - 1);
        const int y = std::clamp(static_cast<int>(p.y), 0, kSize - 1);
        const size_t i = (size_t(y) * kSize + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    static std::unique_ptr<Testing::TempDir> data_;
    static std::string problems_;

    DatabaseArchive archive_;
    Testing::GameClock clock_;
    EffectResourceManager effects_{&loader_};
    std::unique_ptr<RenderSurface> target_;
    // Spans 0 to 32 in x and z, which is the extent of 33 vertices one unit apart.
    Region region_{AABB{{16, 0, 16}, {16, 50, 16}}};
    Camera camera_;
    Testing::Bytes chunk_;
    std::unique_ptr<Terrain> terrain_;
    std::vector<uint32_t> ids_;
};

std::unique_ptr<Testing::TempDir> ShippedSetsOnDevice::data_;
std::string ShippedSetsOnDevice::problems_;

TEST_F(ShippedSetsOnDevice, TwoGroundLayersWithGrassUnderTheSunAndATorchWithItsFlame) {
    LoadHills();
    // Fixes the random sequence before the flame exists, so its particles come out the same on
    // each run.
    SeedCRand(7);
    LoadNow({"World/Effects/Flame.tex"}, {"Shaders/Particle/ParticleAdditive.ssh"});
    const Vec3 torch = OnGround(10.5f, 9.5f);
    auto& flame = Make<EffectEntity>("EffectEntity", "effectFile,World/Effects/TorchFlame.pfx,\n");
    flame.SetCoords(At(torch));
    loader_.LoadNow(effects_.GetResource("World/Effects/TorchFlame.pfx"));
    effects_.ReleaseResource(effects_.GetResource("World/Effects/TorchFlame.pfx"));
    // The same view with the lamp far away and no flame, to tell what the torch adds.
    const Vec3 farAway{100.0f, 0.0f, 100.0f};
    const std::vector<uint8_t> plain = Frame(farAway, [](GraphicsNormalRenderer&) {});
    std::vector<uint8_t> pixels;
    // Twenty steps of 50 ms let the flame burn for one second, so that particles have built up.
    // The clock and the flame advance by the same amount, and only the last picture is kept.
    for (int frame = 0; frame < 20; ++frame) {
        clock_.Advance(50);
        flame.Update(50);
        pixels = Frame(torch, [&](GraphicsNormalRenderer& r) { flame.CollectRenderables(r, ConvexVolume()); });
    }
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    Testing::SaveScreenshot("shipped_ground_grass_torch", kSize, kSize, pixels);
    ASSERT_NE(flame.GetEffect(), nullptr);
    EXPECT_GT(flame.GetEffect()->GetEmitter(0).GetCount(), 20u);

    // No crack lets the clear colour through below the horizon.
    EXPECT_EQ(Cracks(pixels), 0);
    // Each layer shows its own ground: grey rock on the band, green grass beside it.
    const Rgb rock = PixelAt(pixels, OnGround(21.5f, 18.5f));
    const Rgb grass = PixelAt(pixels, OnGround(14.5f, 11.5f));
    // Grey means that the channels lie close together; the lower limit on green keeps a black
    // pixel from passing as rock.
    EXPECT_LT(std::abs(rock.r - rock.g), 25);
    EXPECT_LT(std::abs(rock.g - rock.b), 25);
    EXPECT_GT(rock.g, 60);
    EXPECT_GT(grass.g, grass.r + 15);
    EXPECT_GT(grass.g, grass.b + 40);
    // The torch's light is added to the ground about it, more red than blue; the ground far
    // from it takes the sun alone, as before.
    const Rgb warm = PixelAt(pixels, OnGround(11.5f, 8.5f));
    const Rgb cool = PixelAt(plain, OnGround(11.5f, 8.5f));
    // The point is about 1.4 units from the torch. The lamp's red is 1.0 and its blue 0.2, so the
    // gain in red must be more than twice the gain in blue.
    EXPECT_GT(warm.r - cool.r, 25);
    EXPECT_GT(warm.r - cool.r, 2 * (warm.b - cool.b));
    // About 17 units from the torch, far beyond the lamp's radius of 6, so both frames must agree
    // here up to rounding.
    const Rgb far = PixelAt(pixels, OnGround(24.0f, 20.0f));
    const Rgb farBefore = PixelAt(plain, OnGround(24.0f, 20.0f));
    EXPECT_NEAR(far.r, farBefore.r, 3);
    EXPECT_NEAR(far.g, farBefore.g, 3);
    // The flame adds a warm glow above the torch's bowl: much red, little blue.
    const Rgb fire = PixelAt(pixels, torch + Vec3{0.0f, 2.0f, 0.0f});
    const Rgb behind = PixelAt(plain, torch + Vec3{0.0f, 2.0f, 0.0f});
    EXPECT_GT(fire.r - behind.r, 60);
    EXPECT_GT(fire.r - behind.r, fire.b - behind.b + 40);
}

TEST_F(ShippedSetsOnDevice, AWeaponTrailAndADecalOverTheGround) {
    LoadHills();
    LoadNow({"World/Effects/Flame.tex"}, {"Shaders/Effects/TrailAdditive.ssh", "Shaders/Effects/DecalCombine.ssh"});
    auto& decal = Make<Decal>("Decal", "texture,World/Effects/Flame.tex,\nsize,2.5,\n");
    const Vec3 mark = OnGround(22.0f, 8.0f);
    decal.SetCoords(At(mark));
    decal.Update(2000);
    // Cuts the decal to the terrain at its present place, so the coordinates have to be set first.
    // Without triangles there would be nothing to draw, and the check below stops the test there.
    decal.ClipTerrain(*terrain_);
    ASSERT_FALSE(decal.GetTriangles().empty());

    auto& trail = Make<WeaponTrail>("WeaponTrail", "Texture,World/Effects/Flame.tex,\nRed256,80,\nGreen256,140,\n"
                                                   "Blue256,255,\nAlpha256,255,\nMSFadeTime,2000,\n");
    trail.Start();
    const Vec3 hub = OnGround(11.0f, 12.0f) + Vec3{0.0f, 0.5f, 0.0f};
    trail.SetCoords(At(hub));
    trail.InitialUpdate();
    // Swings the blade in 13 steps from -1.2 to 1.2 radians about the hub. At step 6 the angle is
    // 0, so the hilt is 0.6 and the tip 2.4 straight above it. The whole swing takes 13 * 16 = 208
    // ms, a small part of the fade time of 2000, so the trail is still there when it is drawn.
    for (int i = 0; i <= 12; ++i) {
        const float angle = -1.2f + 0.2f * static_cast<float>(i);
        const Vec3 hilt = hub + Vec3{std::sin(angle) * 0.6f, std::cos(angle) * 0.6f, 0.0f};
        const Vec3 tip = hub + Vec3{std::sin(angle) * 2.4f, std::cos(angle) * 2.4f, 0.0f};
        trail.Advance(16, hilt, tip, Coords::FromTranslation(hub));
    }
    ASSERT_GT(trail.GetRenderPoints().size(), 10u);

    const Vec3 farAway{100.0f, 0.0f, 100.0f};
    const std::vector<uint8_t> plain = Frame(farAway, [](GraphicsNormalRenderer&) {});
    const std::vector<uint8_t> pixels = Frame(farAway, [&](GraphicsNormalRenderer& r) {
        decal.CollectRenderables(r, ConvexVolume());
        trail.CollectRenderables(r, ConvexVolume());
    });
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    Testing::SaveScreenshot("shipped_trail_and_decal", kSize, kSize, pixels);

    // The decal's bright heart lies on the ground at its centre and fades out to its rim.
    const Rgb groundOnly = PixelAt(plain, mark);
    const Rgb marked = PixelAt(pixels, mark);
    EXPECT_GT(marked.r + marked.g + marked.b, groundOnly.r + groundOnly.g + groundOnly.b + 150);
    // The decal's size is 2.5, so a point 2.6 from its centre lies just outside and must look like
    // plain ground.
    const Rgb rim = PixelAt(pixels, OnGround(22.0f + 2.6f, 8.0f));
    const Rgb rimPlain = PixelAt(plain, OnGround(22.0f + 2.6f, 8.0f));
    EXPECT_NEAR(rim.r + rim.g + rim.b, rimPlain.r + rimPlain.g + rimPlain.b, 12);
    // The trail's blue is added over the ground along its arc.
    const Vec3 onArc = hub + Vec3{0.0f, 1.5f, 0.0f};
    const Rgb swept = PixelAt(pixels, onArc);
    const Rgb unswept = PixelAt(plain, onArc);
    EXPECT_GT(swept.b - unswept.b, 40);
    EXPECT_GT(swept.b - unswept.b, swept.r - unswept.r + 20);
}

TEST_F(ShippedSetsOnDevice, AChaosBeamAndLightningAddTheirStrandsOverTheGround) {
    LoadHills();
    LoadNow({"World/Effects/Flame.tex"}, {"Shaders/Effects/Chaos.ssh", "Shaders/Effects/TrailAdditive.ssh"});
    // The beam takes its strand phases from the shared generator when it is made.
    SeedCRand(5);
    const Vec3 from = OnGround(12.0f, 10.0f) + Vec3{0.0f, 1.0f, 0.0f};
    const Vec3 to = OnGround(20.0f, 10.0f) + Vec3{0.0f, 1.0f, 0.0f};
    auto& beam = Make<ChaosBeam>("ChaosBeam", "Texture,World/Effects/Flame.tex,\n");
    beam.SetCoords(At(from));
    beam.SetEndpoints(WorldVec3(&region_, from), WorldVec3(&region_, to));
    beam.Update(16);
    auto& lightning = Make<Lightning>("Lightning", "Red256,255,\nGreen256,240,\nBlue256,120,\nAlpha256,255,\n"
                                                   "Width,0.3,\nTextureStretch,24,\n"
                                                   "Texture,World/Effects/Flame.tex,\nnumberOfBolts,3,\n"
                                                   "timeMin,2,\ntimeMax,2,\nfromSky,1,\n");
    const Vec3 struck = OnGround(16.0f, 16.0f);
    lightning.SetCoords(At(struck));
    lightning.Strike(WorldVec3(&region_, struck), WorldVec3(&region_, struck));
    lightning.Update(500);

    const Vec3 farAway{100.0f, 0.0f, 100.0f};
    const std::vector<uint8_t> plain = Frame(farAway, [](GraphicsNormalRenderer&) {});
    const std::vector<uint8_t> pixels = Frame(farAway, [&](GraphicsNormalRenderer& r) {
        beam.CollectRenderables(r, ConvexVolume());
        lightning.CollectRenderables(r, ConvexVolume());
    });
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    Testing::SaveScreenshot("shipped_beam_and_lightning", kSize, kSize, pixels);
    // The bolts come down out of the sky; the beam's strands lie across the ground between its
    // ends. Both add their colour to what is behind them.
    int sky = 0;
    int ground = 0;
    // Counts pixels that gained more than 60 over the three channels together. The first quarter
    // of the picture, rows 0 to 63, counts as sky and the rest as ground, so pixel 16383 is the
    // last one of the sky.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const int before = plain[i] + plain[i + 1] + plain[i + 2];
        const int after = pixels[i] + pixels[i + 1] + pixels[i + 2];
        if (after > before + 60) {
            (i / 4 < size_t(kSize) * kSize / 4 ? sky : ground) += 1;
        }
    }
    EXPECT_GT(sky, 20);
    EXPECT_GT(ground, 300);
    // Most of what the beam adds lies in the screen box of its ends, grown by the strands' reach.
    const Vec2 a = camera_.ProjectToScreen(from, kViewport);
    const Vec2 b = camera_.ProjectToScreen(to, kViewport);
    // The box is widened by 24 pixels on each side, since the strands swing out from the straight
    // line between the ends. The loops below cut it to the picture, so a box that reaches over the
    // edge reads no pixel outside.
    const int left = static_cast<int>(std::min(a.x, b.x)) - 24;
    const int right = static_cast<int>(std::max(a.x, b.x)) + 24;
    const int top = static_cast<int>(std::min(a.y, b.y)) - 24;
    const int bottom = static_cast<int>(std::max(a.y, b.y)) + 24;
    int nearBeam = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, kSize); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, kSize); ++x) {
            const size_t i = (size_t(y) * kSize + size_t(x)) * 4;
            nearBeam += pixels[i] + pixels[i + 1] + pixels[i + 2] > plain[i] + plain[i + 1] + plain[i + 2] + 60 ? 1 : 0;
        }
    }
    EXPECT_GT(nearBeam, 150);
}

TEST_F(ShippedSetsOnDevice, EveryLightingStyleDrawsTheGroundAndItsGrass) {
    LoadHills();
    LoadNow({}, {"Shaders\\Terrain\\TerrainLowQuality.ssh"});
    const Vec3 torch = OnGround(16.0f, 12.0f);
    struct Case {
        const char* what;
        bool lowDetail;
        std::vector<LightDescription> lights;
    };
    // The same picture is checked for none, one and two lights of each kind, at both levels of
    // detail. The rock sample is over 7 units from either torch, beyond their radius of 6, so in
    // those cases it shows the ambient light alone; the limits below are low enough for that.
    const Case cases[] = {
        {"no light", false, {}},
        {"the sun", false, {Sun({0.3f, 1.0f, -0.4f}, 1.0f)}},
        {"a torch", false, {Lamp(torch)}},
        {"two suns", false, {Sun({0.3f, 1.0f, -0.4f}, 1.0f), Sun({-0.3f, 1.0f, -0.4f}, 0.5f)}},
        {"two torches", false, {Lamp(torch), Lamp(OnGround(17.0f, 12.0f))}},
        {"low detail, no light", true, {}},
        {"low detail, the sun", true, {Sun({0.3f, 1.0f, -0.4f}, 1.0f)}},
        {"low detail, a torch", true, {Lamp(torch)}},
        {"low detail, two suns", true, {Sun({0.3f, 1.0f, -0.4f}, 1.0f), Sun({-0.3f, 1.0f, -0.4f}, 0.5f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_->GetSwitches().lowDetailObjects = c.lowDetail;
        const std::vector<uint8_t> pixels = Frame(c.lights, [](GraphicsNormalRenderer&) {});
        EXPECT_EQ(Testing::GLContext::GLError(), 0u);
        EXPECT_EQ(Cracks(pixels), 0);
        const Rgb rock = PixelAt(pixels, OnGround(21.5f, 18.5f));
        const Rgb grass = PixelAt(pixels, OnGround(14.5f, 11.5f));
        EXPECT_LT(std::abs(rock.r - rock.g), 30);
        EXPECT_GT(rock.g, 25);
        EXPECT_GT(grass.g, grass.r);
        EXPECT_GT(grass.g, grass.b + 10);
        std::string name = std::string("shipped_lighting_") + c.what;
        // Spaces and commas each become an underscore, so "low detail, no light" is saved as
        // shipped_lighting_low_detail__no_light.
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return ch == ' ' || ch == ','; }, '_');
        Testing::SaveScreenshot(name, kSize, kSize, pixels);
    }
    // A second light adds to the first at the standard detail; at low detail the ground takes
    // the first light alone.
    const auto brightness = [&](const std::vector<uint8_t>& pixels) {
        const Rgb p = PixelAt(pixels, OnGround(14.5f, 11.5f));
        return p.r + p.g + p.b;
    };
    // The last case of the loop left the switch on low detail, so it has to be set back before the
    // standard frames are measured.
    engine_->GetSwitches().lowDetailObjects = false;
    const int one = brightness(Frame({Sun({0.3f, 1.0f, -0.4f}, 1.0f)}, [](GraphicsNormalRenderer&) {}));
    const int two = brightness(
        Frame({Sun({0.3f, 1.0f, -0.4f}, 1.0f), Sun({-0.3f, 1.0f, -0.4f}, 0.5f)}, [](GraphicsNormalRenderer&) {}));
    EXPECT_GT(two, one + 30);
    engine_->GetSwitches().lowDetailObjects = true;
    const int lowOne = brightness(Frame({Sun({0.3f, 1.0f, -0.4f}, 1.0f)}, [](GraphicsNormalRenderer&) {}));
    const int lowTwo = brightness(
        Frame({Sun({0.3f, 1.0f, -0.4f}, 1.0f), Sun({-0.3f, 1.0f, -0.4f}, 0.5f)}, [](GraphicsNormalRenderer&) {}));
    EXPECT_NEAR(lowTwo, lowOne, 3);
}

TEST_F(ShippedSetsOnDevice, AFirCastsItsShadowOnTheGround) {
    LoadHills();
    LoadNow({"World/Textures/Bark.tex", "World/Textures/Needles.tex"}, {"Shaders/Material.ssh"});
    const Vec3 base = OnGround(16.0f, 12.0f);
    auto* fir = static_cast<Actor*>(ObjectManager::Instance().CreateObjectByClassName("Actor"));
    // The id is noted before the first check that can end the test, so TearDown destroys the fir
    // in that case too.
    ids_.push_back(fir->GetObjectId());
    fir->SetMesh("World/Trees/Fir.msh");
    ASSERT_NE(fir->GetMeshInstance(), nullptr);
    // The mesh is loaded at once, before the fir joins the region, so it is there for the first
    // frame.
    loader_.LoadNow(fir->GetMeshInstance()->GetMesh());
    ASSERT_TRUE(region_.AddEntity(fir, At(base), true));
    fir->Update(16);

    // The sun stands on the -x side: the fir's shadow falls towards +x, about two units out.
    const Vec3 towardsSun = Vec3{-0.6f, 0.8f, 0.0f};
    LightDescription sun = Sun(towardsSun, 1.0f);
    const std::vector<uint8_t> unshadowed = Frame({sun}, [](GraphicsNormalRenderer&) {});
    // The list passed to Frame holds a copy of the light, so this changes only the second frame.
    // The fir is drawn in both, and the shadow is the one thing that differs.
    sun.SetCastsShadows(true);
    const std::vector<uint8_t> pixels = Frame({sun}, [](GraphicsNormalRenderer&) {});
    // Taken out of the region before TearDown destroys it, so the region is not left holding an
    // object that is gone.
    region_.RemoveEntity(fir);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    Testing::SaveScreenshot("shipped_fir_shadow", kSize, kSize, pixels);
    // No frame has begun since the last call of Frame, so equal numbers show that the fir itself
    // was drawn in it.
    EXPECT_EQ(fir->GetLastDrawnFrame(), CurrentFrameNumber());

    const auto sum = [](const Rgb& p) { return p.r + p.g + p.b; };
    const Vec3 inShadow = OnGround(16.0f + 2.0f, 12.0f);
    const Vec3 inSun = OnGround(16.0f - 2.5f, 12.0f);
    // Each point is compared with itself in the frame without shadows, which rules out the slope
    // and colour of the ground. The second point lies on the sunny side and must stay as it was.
    EXPECT_LT(sum(PixelAt(pixels, inShadow)), sum(PixelAt(unshadowed, inShadow)) - 40);
    EXPECT_NEAR(sum(PixelAt(pixels, inSun)), sum(PixelAt(unshadowed, inSun)), 6);
}

/// Draws nothing of its own, so the reflection pass runs on the defaults of the ground's set.
class PlainScene : public GraphicsSceneRenderer {
public:
    void BeginShader(GraphicsCanvas&, GraphicsShader2&) override {}
};

TEST_F(ShippedSetsOnDevice, InAReflectionTheLayersAreLaidOverEachOtherFromTheFirstUp) {
    LoadHills();
    // Frame always uses the normal renderer, so this test does its steps by hand: collect the
    // terrain, set the target and viewport, clear, and only then run the passes.
    engine_->BeginFrame();
    PlainScene scene;
    scene.SetCamera(&region_, camera_, kViewport, camera_.GetFrustumPlanes(kViewport));
    scene.AddRegion(&region_, Coords::Identity());
    ConvexVolume volume;
    volume.GetPlanes() = camera_.GetFrustumPlanes(kViewport);
    terrain_->CollectRenderables(scene, volume);
    canvas_->SetRenderTarget(target_.get());
    canvas_->SetViewport(kViewport);
    canvas_->SetClearColor({1.0f, 0.0f, 1.0f, 1.0f});
    canvas_->Clear(ClearFlags::kColor | ClearFlags::kDepth);
    // Only the passes of this style are run, by its hashed name. The scene is given no lights and
    // no ambient colour, so the ground is drawn from the defaults of its shader set.
    scene.RenderPasses(*canvas_, HashName("reflectionStyle"));
    canvas_->Flush(false);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    const std::vector<uint8_t> pixels = context_.ReadAll();
    Testing::SaveScreenshot("shipped_ground_reflected", kSize, kSize, pixels);
    // The rock band covers the grass under it; beside it the grass shows.
    const Rgb rock = PixelAt(pixels, OnGround(21.5f, 18.5f));
    const Rgb grass = PixelAt(pixels, OnGround(14.5f, 11.5f));
    EXPECT_LT(std::abs(rock.r - rock.g), 25);
    EXPECT_GT(rock.g, 30);
    EXPECT_GT(grass.g, grass.r + 10);
    EXPECT_GT(grass.g, grass.b + 20);
}

} // namespace
} // namespace GAME
