// A hilly terrain of three layers with grass, drawn off screen through the real device with the
// ground and grass sets the game ships, packed from their descriptions by the content builder.
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainRenderInterface.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/Terrain/TerrainType.h"
#include "Engine/World/LightDescription.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"
#include "Tests/Support/Engine/EngineOnDevice.h"
#include "Tests/Support/GLContext.h"
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"
#include "Tools/ContentBuilder/Builder/GlslCheck.h"
#include "Tools/ContentBuilder/Builder/ShaderSetConverter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Strings/Paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace GAME {
namespace {

constexpr int kSize = 256;
constexpr int kSide = 33; // vertices along x and z

void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

/// A 4 x 4 uncompressed 32-bit DDS image of one colour.
std::string SolidDds(uint8_t r, uint8_t g, uint8_t b) {
    std::string s = "DDS ";
    for (uint32_t v : {124u, 0x1u | 0x2u | 0x4u | 0x1000u | 0x8u, 4u, 4u, 16u, 0u, 0u}) {
        PutU32(s, v);
    }
    for (int i = 0; i < 11; ++i) {
        PutU32(s, 0);
    }
    for (uint32_t v : {32u, 0x41u, 0u, 32u, 0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u, 0x1000u}) {
        PutU32(s, v);
    }
    for (int i = 0; i < 4; ++i) {
        PutU32(s, 0);
    }
    for (int i = 0; i < 16; ++i) {
        s += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), static_cast<char>(255)};
    }
    return s;
}

float Hill(int x, int z) {
    return 2.5f * std::sin(float(x) * 0.35f) * std::cos(float(z) * 0.28f) + 1.5f * std::sin(float(x + z) * 0.15f) +
           2.0f;
}

/// A shader set of Content/Resource as the content builder packs it.
std::string ShippedShaderSet(const std::string& path) {
    const std::filesystem::path content = std::filesystem::path(OSKA_TEST_SOURCE_DIR) / "Content";
    ContentBuild build(content);
    const SourceFile source{path, content / path};
    const std::optional<std::string> description = source.Read();
    EXPECT_TRUE(description.has_value()) << path;
    const std::optional<std::string> packed =
        MakeShaderSetConverter(std::make_shared<GlslChecker>()).convert(source, description.value_or(""), build);
    for (const BuildProblem& problem : build.GetProblems()) {
        ADD_FAILURE() << problem.ToString();
    }
    return packed.value_or("");
}

/// A mesh of a 6 x 6 slab whose outline runs clockwise round it (seen from above with x to the
/// right and z upward) at height 1.
std::string OutlinedSlab() {
    Testing::Bytes vertices;
    vertices.U32(1).U32(12).U32(4).U32(0);
    for (const Vec3& v : {Vec3{-3, 1, -3}, Vec3{3, 1, -3}, Vec3{3, 1, 3}, Vec3{-3, 1, 3}}) {
        vertices.F32(v.x).F32(v.y).F32(v.z);
    }
    Testing::Bytes faces;
    faces.U32(2).U32(1);
    for (uint16_t i : {0, 2, 1, 0, 3, 2}) {
        faces.U8(static_cast<uint8_t>(i)).U8(0);
    }
    faces.U32(0).U32(0).U32(2).U32(0).F32(0).F32(0).F32(0).F32(1).F32(1).F32(1).U32(0);
    Testing::Bytes materials;
    materials.U32(1).Str("Shaders/Plain.ssh").U32(0);
    Testing::Bytes bounds;
    bounds.F32(-3).F32(0).F32(-3).F32(3).F32(2).F32(3);
    Testing::Bytes outline;
    outline.U32(1).U32(4);
    for (const Vec3& p : {Vec3{-3, 1, -3}, Vec3{-3, 1, 3}, Vec3{3, 1, 3}, Vec3{3, 1, -3}}) {
        outline.F32(p.x).F32(p.y).F32(p.z).F32(0).F32(1).F32(0);
    }
    Testing::Bytes file;
    file.U8('M').U8('S').U8('H').U8(11);
    file.Chunk(4, vertices.data).Chunk(5, faces.data).Chunk(7, materials.data).Chunk(10, bounds.data);
    file.Chunk(9, outline.data);
    return file.AsString();
}

class TerrainOnDevice : public Testing::EngineOnDevice {
protected:
    TerrainOnDevice() : EngineOnDevice(kSize) {
        // A white sky and ground light leave every layer and blade its own colour, which the
        // tests tell the layers apart by.
        renderer_.SetSkyAmbientColor({1.0f, 1.0f, 1.0f, 1.0f});
        renderer_.SetGroundAmbientColor({1.0f, 1.0f, 1.0f, 1.0f});
    }
    void WriteStartFiles() override {
        for (const char* set : {"Shaders/Terrain/TerrainStandard.ssh", "Shaders/Terrain/TerrainLowQuality.ssh",
                                "Shaders/Grass.ssh", "Shaders/Debug/Impassable.ssh"}) {
            const std::string packed = ShippedShaderSet(std::string("Resource/") + set + ".toml");
            ASSERT_FALSE(packed.empty()) << set;
            std::string file;
            ToLowerCopy(set, file);
            folder_.Write(file, packed);
        }
        folder_.Write("textures/grass.dds", SolidDds(60, 140, 40));
        folder_.Write("textures/rock.dds", SolidDds(120, 110, 100));
        folder_.Write("textures/snow.dds", SolidDds(240, 240, 250));
        folder_.Write("textures/blade.dds", SolidDds(200, 230, 50));

        Testing::ArzBuilder arz;
        auto type = [&](const char* name, const char* texture, const char* surface) {
            return Testing::RecordBytes()
                .Entry(2, arz.Str("Class"), {arz.Str("TerrainType")})
                .Entry(2, arz.Str("TextureFileName1"), {arz.Str(texture)})
                .Entry(2, arz.Str("surfaceType"), {arz.Str(surface)});
        };
        arz.Add("records\\terrain\\grass.dbr",
                type("grass", "Textures/Grass.dds", "Grass")
                    .Entry(2, arz.Str("BladeTextureFileName"), {arz.Str("Textures/Blade.dds")})
                    .Entry(1, arz.Str("BladeHeight"), {Testing::FloatBits(0.9f)})
                    .Entry(1, arz.Str("BladeWidth"), {Testing::FloatBits(0.12f)})
                    .Entry(0, arz.Str("MinimumBladeOpacity"), {60}));
        arz.Add("records\\terrain\\rock.dbr", type("rock", "Textures/Rock.dds", "Stone"));
        arz.Add("records\\terrain\\snow.dbr", type("snow", "Textures/Snow.dds", "Snow"));
        arz.Add("records\\terrain\\bumpy.dbr",
                type("bumpy", "Textures/Rock.dds", "Stone")
                    .Entry(2, arz.Str("BumpMapFileName1"), {arz.Str("Textures/Snow.dds")}));
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
    }
    void TearDown() override {
        terrain_.reset();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        EngineOnDevice::TearDown();
        ObjectManager::DeleteInstance();
    }

    /// Rolling hills: rock on the steep cells, snow on the high ones, grass below both.
    void LoadHills(const std::vector<int32_t>& impassable = {}) {
        std::vector<float> heights;
        for (int z = 0; z < kSide; ++z) {
            for (int x = 0; x < kSide; ++x) {
                heights.push_back(Hill(x, z));
            }
        }
        std::vector<uint8_t> rock;
        std::vector<uint8_t> snow;
        for (int z = 0; z + 1 < kSide; ++z) {
            for (int x = 0; x + 1 < kSide; ++x) {
                const float slope = std::abs(Hill(x + 1, z) - Hill(x, z)) + std::abs(Hill(x, z + 1) - Hill(x, z));
                rock.push_back(static_cast<uint8_t>(std::clamp((slope - 0.6f) * 400.0f, 0.0f, 255.0f)));
                snow.push_back(static_cast<uint8_t>(std::clamp((Hill(x, z) - 3.2f) * 300.0f, 0.0f, 255.0f)));
            }
        }
        chunk_ = Testing::EditableChunk(kSide, kSide, heights,
                                        {{"records\\terrain\\grass.dbr", {}},
                                         {"records\\terrain\\rock.dbr", rock},
                                         {"records\\terrain\\snow.dbr", snow}},
                                        impassable.empty() ? std::vector<int32_t>(size_t(kSide - 1) * (kSide - 1), 0)
                                                           : impassable);
        terrain_ = std::make_unique<Terrain>(&region_);
        MemoryReader reader(chunk_.data);
        ASSERT_TRUE(terrain_->Load(reader, 13));
    }

    /// Looks at the terrain from above its near edge and hands it the frame's renderer.
    void CollectFrame() {
        camera_.SetTransform(Coords::LookAt({16.0f, 17.0f, 3.0f}, {16.0f, 2.0f, 15.0f}, {0, 1, 0}));
        camera_.SetNearDistance(0.5f);
        const std::vector<Plane> planes = camera_.GetFrustumPlanes(kViewport);
        renderer_.SetCamera(&region_, camera_, kViewport, planes);
        renderer_.AddRegion(&region_, Coords::Identity());
        ConvexVolume volume;
        volume.GetPlanes() = planes;
        terrain_->CollectRenderables(renderer_, volume);
    }

    /// A target of the window's size with alpha and depth, for a frame of its own.
    std::unique_ptr<RenderSurface> NewTarget() {
        std::unique_ptr<RenderSurface> target =
            engine_->GetRenderDevice()->CreateRenderTarget(kSize, kSize, TextureFormat::RGBA8, TextureFormat::Depth24);
        EXPECT_NE(target, nullptr);
        return target;
    }

    /// Draws the collected frame under the ambient light style and answers its pixels. Layers
    /// are laid from the top one down under what is drawn, which needs a target with alpha.
    std::vector<uint8_t> Draw(const char* screenshot, const std::function<void()>& over = {}) {
        RenderDevice* device = engine_->GetRenderDevice();
        std::unique_ptr<RenderSurface> target = NewTarget();
        if (target == nullptr) {
            return {};
        }
        canvas_->SetRenderTarget(target.get());
        canvas_->SetViewport(kViewport);
        canvas_->SetClearColor({1.0f, 0.0f, 1.0f, 1.0f});
        canvas_->Clear(ClearFlags::kColor | ClearFlags::kDepth);
        renderer_.RenderPasses(*canvas_, HashName("ambientLightStyle"));
        if (over) {
            over();
        }
        canvas_->Flush(false);
        EXPECT_EQ(Testing::GLContext::GLError(), 0u);
        std::vector<uint8_t> pixels = context_.ReadAll();
        canvas_->SetRenderTarget(nullptr);
        device->DestroySurface(target);
        Testing::SaveScreenshot(screenshot, kSize, kSize, pixels);
        return pixels;
    }

    /// The point-light tests' lamp: red, over the corner where four blocks of nine by nine cells
    /// meet, and small enough that its sphere touches only those four.
    static constexpr float kLampReach = 3.0f;
    static Vec3 LampPosition() { return {18.0f, Hill(18, 18) + 1.0f, 18.0f}; }
    LightDescription Lamp() {
        LightDescription light;
        light.SetType(LightDescription::kPoint);
        light.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
        light.SetRadius(kLampReach);
        light.SetCoordinateFrame(WorldCoords(&region_, Coords::FromTranslation(LampPosition())));
        return light;
    }

    /// One frame of the hills, seen as CollectFrame sees them, under a dim sun without shadows
    /// and with the lamp among its lights or not, drawn into a target of its own; `over` draws
    /// into the frame after it. Answers the pixels; triangles receives the triangles drawn.
    std::vector<uint8_t> LampFrame(bool withLamp, bool grass, uint32_t& triangles,
                                   const std::function<void(GraphicsNormalRenderer&)>& over = {}) {
        RenderDevice* device = engine_->GetRenderDevice();
        std::unique_ptr<RenderSurface> target = NewTarget();
        if (target == nullptr) {
            return {};
        }
        camera_.SetTransform(Coords::LookAt({16.0f, 17.0f, 3.0f}, {16.0f, 2.0f, 15.0f}, {0, 1, 0}));
        camera_.SetNearDistance(0.5f);
        const std::vector<Plane> planes = camera_.GetFrustumPlanes(kViewport);
        ConvexVolume volume;
        volume.GetPlanes() = planes;
        GraphicsNormalRenderer renderer;
        renderer.SetCamera(&region_, camera_, kViewport, planes);
        renderer.SetSkyAmbientColor({0.3f, 0.3f, 0.3f, 1.0f});
        renderer.SetGroundAmbientColor({0.3f, 0.3f, 0.3f, 1.0f});
        renderer.SetDrawGrass(grass);
        LightDescription sun;
        sun.SetType(LightDescription::kDirectional);
        sun.SetColor(0.3f, 0.3f, 0.3f, 1.0f);
        sun.SetCastsShadows(false);
        sun.SetCoordinateFrame(WorldCoords(&region_, Coords::LookAlong({0, 0, 0}, {0, 1, 0}, {0, 0, 1})));
        renderer.AddLight(sun);
        if (withLamp) {
            renderer.AddLight(Lamp());
        }
        renderer.AddRegion(&region_, Coords::Identity());
        terrain_->CollectRenderables(renderer, volume);
        const uint32_t before = device->GetPrimitiveCount();
        renderer.Render(*canvas_, target.get());
        if (over) {
            over(renderer);
        }
        canvas_->Flush(false);
        triangles = device->GetPrimitiveCount() - before;
        std::vector<uint8_t> pixels = context_.ReadAll();
        canvas_->SetRenderTarget(nullptr);
        device->DestroySurface(target);
        return pixels;
    }

    /// The hills with the slab placed in their middle, drawn before or after the terrain rebuilt
    /// itself around it; the count of pixels below the skyline that show the clear colour.
    size_t HolePixelsWithTile(bool rebuilt, const char* picture) {
        LoadHills();
        folder_.Write("meshes/slab.msh", OutlinedSlab());
        GraphicsMesh* mesh = engine_->LoadMesh("meshes/slab.msh");
        EXPECT_NE(mesh, nullptr);
        std::unique_ptr<TerrainTile> tile = terrain_->AddTile(Coords::FromTranslation({16, 0, 16}), mesh);
        EXPECT_TRUE(tile->IsAttached());
        if (rebuilt) {
            terrain_->UpdateGeometry();
            EXPECT_GE(terrain_->GetPlugCount(), 1u);
        }
        CollectFrame();
        const std::vector<uint8_t> pixels = Draw(picture);
        // Only the lower three quarters, below the skyline of the hills.
        size_t clear = 0;
        for (size_t i = size_t(kSize) * kSize; i + 3 < pixels.size(); i += 4) {
            clear += pixels[i] > 250 && pixels[i + 1] < 5 && pixels[i + 2] > 250 ? 1 : 0;
        }
        terrain_->RemoveTile(tile);
        engine_->UnloadMesh(mesh);
        return clear;
    }

    static constexpr IntRect kViewport{0, 0, kSize, kSize};
    DatabaseArchive archive_;
    Region region_{AABB{{16, 0, 16}, {16, 50, 16}}};
    Testing::Bytes chunk_;
    std::unique_ptr<Terrain> terrain_;
    Camera camera_;
    GraphicsNormalRenderer renderer_;
};

TEST_F(TerrainOnDevice, HillsOfThreeLayersWithGrassAreDrawnWithoutCracks) {
    LoadHills();
    CollectFrame();
    TerrainRenderInterfaceBase* render = terrain_->GetRenderInterface();
    ASSERT_NE(render, nullptr);
    EXPECT_GT(render->GetVisibleBlocks().size(), 8u);
    EXPECT_EQ(renderer_.GetRenderables().size(), 1u);
    const std::vector<uint8_t> pixels = Draw("terrain_hills");
    ASSERT_EQ(pixels.size(), size_t(kSize) * kSize * 4);
    const Camera& camera = camera_;
    const IntRect viewport = kViewport;

    // Every pixel whose ray meets the ground's triangles shows the ground (or a blade in front
    // of it): no crack lets the clear colour through.
    int ground = 0;
    int cracks = 0;
    int blades = 0;
    int snow = 0;
    int rock = 0;
    for (int y = 1; y < kSize; y += 2) {
        for (int x = 1; x < kSize; x += 2) {
            const uint8_t* p = pixels.data() + (size_t(y) * kSize + size_t(x)) * 4;
            const Vec3 eye = camera.GetTransform().t;
            const Vec3 far =
                camera.ScreenToWorldPoint({(float(x) + 0.5f) / kSize, (float(y) + 0.5f) / kSize}, viewport);
            RayHit hit;
            if (terrain_->RayCast(Ray{eye, (far - eye).Normalized()}, hit, 0) == nullptr) {
                continue;
            }
            ++ground;
            const bool clear = p[0] > 250 && p[1] < 5 && p[2] > 250;
            cracks += clear ? 1 : 0;
            blades += p[0] > 120 && p[1] > 140 && p[2] < 60 && p[1] > p[0] ? 1 : 0;
            snow += p[0] > 150 && p[1] > 150 && p[2] > 160 ? 1 : 0;
            rock +=
                std::abs(int(p[0]) - int(p[1])) < 20 && std::abs(int(p[1]) - int(p[2])) < 20 && p[0] > 40 && p[0] < 130
                    ? 1
                    : 0;
        }
    }
    EXPECT_GT(ground, 128 * 128 * 3 / 4);
    EXPECT_EQ(cracks, 0);
    EXPECT_GT(blades, 50);
    EXPECT_GT(snow, 20);
    EXPECT_GT(rock, 20);
}

TEST_F(TerrainOnDevice, APointLightsPassesDrawOnlyTheGroundWithinItsReach) {
    LoadHills();
    const Vec3 lamp = LampPosition();
    constexpr float kReach = kLampReach;
    // Grass is left out: the ground's cells are what is counted.
    uint32_t sunTriangles = 0;
    uint32_t lampTriangles = 0;
    const std::vector<uint8_t> sunOnly = LampFrame(false, false, sunTriangles);
    const std::vector<uint8_t> lit = LampFrame(true, false, lampTriangles);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    Testing::SaveScreenshot("terrain_point_light", kSize, kSize, lit);
    ASSERT_EQ(lit.size(), size_t(kSize) * kSize * 4);
    ASSERT_EQ(sunOnly.size(), lit.size());

    // Near the lamp the ground turns red; beyond its reach it is as the sun alone left it.
    int near = 0;
    int nearLit = 0;
    int beyond = 0;
    int beyondChanged = 0;
    const Vec3 eye = camera_.GetTransform().t;
    for (int y = 1; y < kSize; y += 2) {
        for (int x = 1; x < kSize; x += 2) {
            const Vec3 far =
                camera_.ScreenToWorldPoint({(float(x) + 0.5f) / kSize, (float(y) + 0.5f) / kSize}, kViewport);
            RayHit hit;
            if (terrain_->RayCast(Ray{eye, (far - eye).Normalized()}, hit, 0) == nullptr) {
                continue;
            }
            const float distance = (hit.point - lamp).Length();
            const Vec3 normal = terrain_->GetNormal(hit.point.x, hit.point.z);
            const size_t at = (size_t(y) * kSize + size_t(x)) * 4;
            if (distance < 0.5f * kReach && Dot(normal, (lamp - hit.point).Normalized()) > 0.5f) {
                ++near;
                nearLit += lit[at] > sunOnly[at] + 8 ? 1 : 0;
            } else if (distance > kReach + 0.1f) {
                ++beyond;
                bool same = true;
                for (size_t c = 0; c < 3; ++c) {
                    same = same && std::abs(int(lit[at + c]) - int(sunOnly[at + c])) <= 1;
                }
                beyondChanged += same ? 0 : 1;
            }
        }
    }
    EXPECT_GT(near, 40);
    EXPECT_GE(nearLit, near * 98 / 100);
    EXPECT_GT(beyond, 128 * 128 / 4);
    EXPECT_EQ(beyondChanged, 0);

    // The lamp's passes (the ground's alpha clear and its layers) keep to the cells its sphere
    // meets, a few dozen, not the 324 cells of the four blocks it touches: drawn whole, those
    // would take 648 triangles in the alpha clear alone.
    const uint32_t lampShare = lampTriangles - sunTriangles;
    EXPECT_GT(lampShare, 0u);
    std::vector<TerrainBlock*> touched;
    terrain_->GetRenderInterface()->CollectBlocksWithLayer(0, touched, Sphere{lamp, kReach});
    ASSERT_EQ(touched.size(), 4u);
    EXPECT_LT(lampShare, 324u);
}

TEST_F(TerrainOnDevice, APointLightLightsTheGrassWithinItsReachFromTheRowsOfBladesThatReachIt) {
    LoadHills();
    const Vec3 lamp = LampPosition();
    constexpr float kReach = kLampReach;
    const LightDescription light = Lamp();
    // The frame with the lamp among its lights, and the frame in which the lamp's style is drawn
    // afterwards over every layer with no sphere, so that every blade of the view takes its pass.
    auto lampOver = [&](GraphicsNormalRenderer& renderer) {
        renderer.RenderStyle(*canvas_, &light, HashName("pLightDiffuseStyle"), 0);
    };
    uint32_t sunTriangles = 0;
    uint32_t inFrameTriangles = 0;
    uint32_t overTriangles = 0;
    uint32_t bareSun = 0;
    uint32_t bareInFrame = 0;
    const std::vector<uint8_t> sunOnly = LampFrame(false, true, sunTriangles);
    const std::vector<uint8_t> lit = LampFrame(true, true, inFrameTriangles);
    const std::vector<uint8_t> litWhole = LampFrame(false, true, overTriangles, lampOver);
    LampFrame(false, false, bareSun);
    LampFrame(true, false, bareInFrame);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    Testing::SaveScreenshot("terrain_point_light_grass", kSize, kSize, lit);
    ASSERT_EQ(lit.size(), size_t(kSize) * kSize * 4);
    ASSERT_EQ(litWhole.size(), lit.size());
    ASSERT_EQ(sunOnly.size(), lit.size());

    // The lamp lights blades, and the frame is, pixel for pixel, the one in which every blade
    // of the view took the lamp's pass.
    int lampLit = 0;
    int differing = 0;
    for (size_t at = 0; at < lit.size(); at += 4) {
        lampLit += lit[at] > sunOnly[at] + 8 ? 1 : 0;
        for (size_t c = 0; c < 4; ++c) {
            differing += lit[at + c] != litWhole[at + c] ? 1 : 0;
        }
    }
    EXPECT_GT(lampLit, 40);
    EXPECT_EQ(differing, 0);

    // The lamp's grass is fewer blades than the blocks its sphere touches grow: only the rows
    // that reach into its sphere are drawn.
    std::vector<TerrainBlock*> touched;
    terrain_->GetRenderInterface()->CollectBlocksWithLayer(0, touched, Sphere{lamp, kReach});
    ASSERT_EQ(touched.size(), 4u);
    uint32_t touchedBlades = 0;
    for (const TerrainBlock* block : touched) {
        if (const TerrainBlock::GrassPatch* patch = block->GetGrassPatch(0)) {
            touchedBlades += patch->bladeCount;
        }
    }
    const uint32_t lampGrassTriangles = (inFrameTriangles - sunTriangles) - (bareInFrame - bareSun);
    EXPECT_GT(lampGrassTriangles, 0u);
    EXPECT_LT(lampGrassTriangles, 2 * touchedBlades * 3 / 4);
}

TEST_F(TerrainOnDevice, ATerrainOfMoreThanThirtyTwoLayersDrawsItsTopLayer) {
    // Forty layers: grass at the bottom, 38 empty rock layers, and snow on top over the cells
    // with x below 16, so that the top layer alone shows there and grass alone beyond.
    constexpr int kLayers = 40;
    std::vector<Testing::ChunkLayer> layers{{"records\\terrain\\grass.dbr", {}}};
    const size_t cells = size_t(kSide - 1) * (kSide - 1);
    for (int i = 1; i + 1 < kLayers; ++i) {
        layers.push_back({"records\\terrain\\rock.dbr", std::vector<uint8_t>(cells, 0)});
    }
    std::vector<uint8_t> snow(cells, 0);
    for (size_t cell = 0; cell < cells; ++cell) {
        snow[cell] = cell % (kSide - 1) < 16 ? 255 : 0;
    }
    layers.push_back({"records\\terrain\\snow.dbr", snow});
    chunk_ = Testing::EditableChunk(kSide, kSide, std::vector<float>(size_t(kSide) * kSide, 1.0f), layers,
                                    std::vector<int32_t>(cells, 0));
    terrain_ = std::make_unique<Terrain>(&region_);
    MemoryReader reader(chunk_.data);
    ASSERT_TRUE(terrain_->Load(reader, 13));
    ASSERT_EQ(terrain_->GetNumLayers(), uint32_t(kLayers));

    CollectFrame();
    const std::vector<uint8_t> pixels = Draw("terrain_forty_layers");
    ASSERT_EQ(pixels.size(), size_t(kSize) * kSize * 4);
    int snowy = 0;
    int green = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const uint8_t* p = pixels.data() + i;
        snowy += p[0] > 150 && p[1] > 150 && p[2] > 160 ? 1 : 0;
        green += p[1] > p[0] + 20 && p[1] > p[2] + 20 ? 1 : 0;
    }
    EXPECT_GT(snowy, kSize * kSize / 5);
    EXPECT_GT(green, kSize * kSize / 5);
}

TEST_F(TerrainOnDevice, ALayerTypeKeepsABumpTextureOnlyAboveShaderLevelFour) {
    engine_->SetGpuClass(6);
    ASSERT_EQ(engine_->GetShaderModel(), 4);
    auto* type = ObjectManager::Instance().CreateObjectFromFile<TerrainType>("records\\terrain\\bumpy.dbr");
    ASSERT_NE(type, nullptr);
    type->LoadTextures();
    EXPECT_EQ(type->GetBaseTextures().size(), 1u);
    EXPECT_TRUE(type->GetBumpTextures().empty());
    EXPECT_EQ(type->GetBladeTexture(), nullptr);

    engine_->SetGpuClass(3);
    ASSERT_EQ(engine_->GetShaderModel(), 5);
    type->RefreshBumpTextures();
    ASSERT_EQ(type->GetBumpTextures().size(), 1u);
    type->RefreshBumpTextures(); // released before it is loaded again: still one
    EXPECT_EQ(type->GetBumpTextures().size(), 1u);
    engine_->SetGpuClass(6);
    type->RefreshBumpTextures();
    EXPECT_TRUE(type->GetBumpTextures().empty());
    ObjectManager::Instance().DestroyObject(type);
}

TEST_F(TerrainOnDevice, ALayerPassPlacesTheTexturesByTheRegionsOffsetWithItsSign) {
    LoadHills();
    Region west(nullptr, 2, "west", AABB{{16, 0, 16}, {16, 50, 16}}, IntVec3(-13, 0, 27), Guid(), 0, 0);
    Terrain terrain(&west);
    MemoryReader reader(chunk_.data);
    ASSERT_TRUE(terrain.Load(reader, 13));
    GraphicsShader2* shader = terrain.GetGroundShader();
    ASSERT_NE(shader, nullptr);
    shader->Touch();
    RenderItem item;
    item.pass = 1;
    shader->PushParameters();
    SetTerrainPieceParameters(*shader, renderer_, item, Mat4{}, terrain, {0}, HashName("ambientLightStyle"));
    const float* offset = shader->GetParameterFloats(HashName("textureOffset"), 0);
    const float* scale = shader->GetParameterFloats(HashName("textureScale"), 0);
    ASSERT_NE(offset, nullptr);
    ASSERT_NE(scale, nullptr);
    // -13 and 27 leave -3 and 7 of every ten units: the remainder keeps the offset's sign.
    EXPECT_FLOAT_EQ(offset[0], -0.3f);
    EXPECT_FLOAT_EQ(offset[1], 0.7f);
    EXPECT_FLOAT_EQ(scale[0], 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(scale[1], 1.0f / 32.0f);
    shader->PopParameters();
    terrain.Unload();
}

TEST_F(TerrainOnDevice, GrassBuffersComeFromAPoolOfSixteen) {
    LoadHills();
    std::vector<TerrainBufferPair> pairs;
    for (int i = 0; i < 17; ++i) {
        pairs.push_back(terrain_->AcquireDynamicBuffers());
        ASSERT_TRUE(pairs.back().blades);
        ASSERT_TRUE(pairs.back().displacement);
    }
    for (TerrainBufferPair& pair : pairs) {
        terrain_->ReleaseDynamicBuffers(pair);
        EXPECT_FALSE(pair.blades);
    }
    EXPECT_EQ(terrain_->GetPooledBufferCount(), 16u);
    // The oldest pooled pair goes out first; a pair without buffers is ignored.
    TerrainBufferPair again = terrain_->AcquireDynamicBuffers();
    EXPECT_EQ(terrain_->GetPooledBufferCount(), 15u);
    TerrainBufferPair none;
    terrain_->ReleaseDynamicBuffers(none);
    EXPECT_EQ(terrain_->GetPooledBufferCount(), 15u);
    terrain_->ReleaseDynamicBuffers(again);
}

TEST_F(TerrainOnDevice, PushedGrassSwingsBackAndItsBendReachesTheBlades) {
    LoadHills();
    TerrainBlock* block = terrain_->GetBlock(1, 1);
    ASSERT_NE(block, nullptr);
    block->EnsureGrass();
    const TerrainBlock::GrassPatch* patch = block->GetGrassPatch(0);
    ASSERT_NE(patch, nullptr);
    EXPECT_GT(patch->bladeCount, 0u);
    EXPECT_LE(patch->bladeCount, TerrainBlock::kMaxBlades);
    terrain_->ApplyInfluence(9.0f + 0.58f * 4.0f + 0.2f, 9.0f + 0.58f * 4.0f, 1.5f, 1.0f);
    const float before = block->GetVelocity(6, 4).x;
    EXPECT_GT(before, 0.0f);
    // 200 ms steps at most 50 ms: the offset moves by velocity x 0.05.
    block->Update(*terrain_, 200);
    EXPECT_NEAR(block->GetDisplacement(6, 4).x, before * 0.95f * 0.05f, 1e-5f);
    for (int i = 0; i < 400; ++i) {
        block->Update(*terrain_, 33);
    }
    EXPECT_NEAR(block->GetDisplacement(6, 4).x, 0.0f, 1e-3f);
    EXPECT_FALSE(block->IsDirtyRectEmpty());
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

// The developer's view of the cells nobody may walk on: a block of them in the middle of the
// hills shows tinted red over the ground, drawn over its own heights; the other cells stay as
// they were.
TEST_F(TerrainOnDevice, TheImpassableCellsShowRedOverTheGroundInTheirView) {
    std::vector<int32_t> impassable(size_t(kSide - 1) * (kSide - 1), 0);
    for (int z = 12; z < 18; ++z) {
        for (int x = 10; x < 22; ++x) {
            impassable[size_t(x + z * (kSide - 1))] = 1;
        }
    }
    LoadHills(impassable);
    ASSERT_TRUE(terrain_->IsImpassable(10, 12));
    CollectFrame();
    const std::vector<uint8_t> off = Draw("terrain_impassable_off");
    const std::vector<uint8_t> on = Draw("terrain_impassable_on", [&] {
        GraphicsPrimitiveDrawer drawer(canvas_);
        drawer.SetView(&region_, camera_, kViewport);
        terrain_->DrawImpassableCells(drawer);
    });
    ASSERT_EQ(on.size(), off.size());
    ASSERT_FALSE(on.empty());
    size_t redder = 0;
    size_t otherwise = 0;
    for (size_t i = 0; i + 3 < on.size(); i += 4) {
        if (on[i] == off[i] && on[i + 1] == off[i + 1] && on[i + 2] == off[i + 2]) {
            continue;
        }
        const bool red = on[i] >= off[i] && on[i + 1] + 20 < off[i + 1] + 1 && on[i + 2] <= off[i + 2];
        (red ? redder : otherwise) += 1;
    }
    // 72 of the 1024 cells: a clear patch of the picture, far from all of it.
    const size_t pixels = size_t(kSize) * kSize;
    EXPECT_GT(redder, pixels / 40);
    EXPECT_LT(redder, pixels / 3);
    EXPECT_EQ(otherwise, 0u);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

TEST_F(TerrainOnDevice, BeforeTheRebuildATilePlacedOnTheHillsLeavesThemWhole) {
    EXPECT_EQ(HolePixelsWithTile(false, "terrain_tile_before"), 0u);
}

TEST_F(TerrainOnDevice, AfterTheRebuildTheTileHasCutTheHillsAndPlugsCloseTheRing) {
    // Where the tile cut the ground, the clear colour shows through the slab, which is not of
    // the ground's blend; the ring round it is closed by the bent ground and the plugs.
    EXPECT_GT(HolePixelsWithTile(true, "terrain_tile_after"), 200u);
}

} // namespace
} // namespace GAME
