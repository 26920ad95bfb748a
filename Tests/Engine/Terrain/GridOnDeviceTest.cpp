// A grid-built level drawn off screen through the real device: floor slabs in every cell of a 3 x 3
// grid and a pillar feature in the middle one, built by the content builder from their
// descriptions, with the material shader set the game ships.
#include "Engine/Graphics/Camera.h"
#include "Engine/Level/GridRegion.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/World/LightDescription.h"
#include "Engine/World/Region.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/Engine/EngineOnDevice.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/GridPieces.h"
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"
#include "Tools/ContentBuilder/Builder/GlslCheck.h"
#include "Tools/ContentBuilder/Builder/ShaderSetConverter.h"
#include "Tools/ContentBuilder/World/MeshWriter.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace GAME {
namespace {

// Canvas and viewport share this size, which lets a projected point be used directly as a pixel
// position.
constexpr int kSize = 128;

// Turns a mesh description into the bytes of a mesh file. The string is built with an explicit
// length because the binary data may contain zero bytes, which would cut a plain C string short.
std::string Mesh(const char* text) {
    MeshSource source;
    SourceError parseError;
    EXPECT_TRUE(ParseMeshSource(text, source, parseError)) << parseError.ToString();
    std::string error;
    BinaryWriter writer(1024);
    EXPECT_TRUE(WriteMesh(source, writer, error)) << error;
    return {reinterpret_cast<const char*>(writer.GetData()), writer.GetSize()};
}

class GridOnDevice : public Testing::EngineOnDevice {
protected:
    GridOnDevice() : EngineOnDevice(kSize) {}

    void WriteStartFiles() override {
        const std::filesystem::path content = std::filesystem::path(OSKA_TEST_SOURCE_DIR) / "Content";
        ContentBuild build(content);
        const std::string path = "Resource/Shaders/Material.ssh.toml";
        const SourceFile source{path, content / path};
        const std::optional<std::string> description = source.Read();
        ASSERT_TRUE(description.has_value());
        // The shader set is packed from its source by the builder's own converter, so the test
        // draws with what a build would produce.
        const std::optional<std::string> packed =
            MakeShaderSetConverter(std::make_shared<GlslChecker>()).convert(source, *description, build);
        ASSERT_TRUE(packed.has_value());
        folder_.Write("shaders/material.ssh", *packed);
        // The slab's top lies at y 0 (-0.1 + 0.1), and its 1.9 sides leave a gap of 0.1 between
        // neighbours in cells 2 wide. The pillar stands from y 0 to 2 and reaches 0.4 from its
        // cell's centre.
        folder_.Write("meshes/slab.msh", Mesh("material stone colour 0.2 0.6 0.9\n"
                                              "box stone centre 0 -0.1 0 size 1.9 0.2 1.9\n"));
        folder_.Write("meshes/pillar.msh", Mesh("material red colour 0.9 0.2 0.1\n"
                                                "box red centre 0 1 0 size 0.8 2 0.8\n"));
        Testing::ArzBuilder arz;
        // The order of the feature list gives the numbers used in the level: 1 is the slab, 2 the
        // pillar, and 0 means no feature. No wall pieces are named, so only features can be drawn.
        arz.Add("records\\crypt.dbr",
                Testing::RecordBytes()
                    .Entry(2, arz.Str("Class"), {arz.Str("GridSystem")})
                    .Entry(1, arz.Str("cellSpacingX"), {Testing::FloatBits(2.0f)})
                    .Entry(1, arz.Str("cellSpacingY"), {Testing::FloatBits(3.0f)})
                    .Entry(1, arz.Str("cellSpacingZ"), {Testing::FloatBits(2.0f)})
                    .Entry(2, arz.Str("feature"), {arz.Str("meshes/slab.msh"), arz.Str("meshes/pillar.msh")}));
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
    }
    // The level and the pending objects hold meshes of the engine, so they go before the base
    // class takes the engine down; the object manager, which points at archive_, goes last.
    void TearDown() override {
        if (level_) {
            level_->Unload(false);
            level_.reset();
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        EngineOnDevice::TearDown();
        ObjectManager::DeleteInstance();
    }

    DatabaseArchive archive_;
    // Centre and half sizes: x and z run from 0 to 6, exactly three cells of 2.
    Region region_{AABB{{3, 0, 3}, {3, 10, 3}}};
    std::unique_ptr<Level> level_;
};

TEST_F(GridOnDevice, CellsDrawTheirPiecesWherePlaced) {
    // Two bytes for each of the nine cells, the feature number and then its quarter turns; the
    // turns stay 0 here.
    std::vector<int8_t> features(2 * 9, 0);
    for (int cell = 0; cell < 9; ++cell) {
        features[size_t(2 * cell)] = 1;
    }
    features[2 * 4] = 2; // the middle cell (x 1, z 1) holds the pillar
    Testing::Bytes payload;
    // Format 1 is followed directly by the grid body, without chunks. The lattice has 2 x 3 + 1 =
    // 7 points along x and z, one for each corner, edge and centre of the cells.
    payload.I32(1).Raw(Testing::GridBody("records\\crypt.dbr", 3, 1, 3, std::vector<int8_t>(7 * 7, 0), features).data);
    const Testing::Bytes bytes = Testing::GridLevel(payload);
    level_ = std::make_unique<Level>(&region_);
    ASSERT_TRUE(level_->Read(bytes.data.data(), static_cast<uint32_t>(bytes.Size()), false));
    level_->PostLoad(false);
    ASSERT_NE(level_->GetGridRegion(), nullptr);

    Camera camera;
    camera.SetTransform(Coords::LookAt({3.0f, 9.0f, -3.0f}, {3.0f, 0.0f, 3.0f}, {0, 1, 0}));
    camera.SetNearDistance(0.5f);
    const IntRect viewport{0, 0, kSize, kSize};
    const std::vector<Plane> planes = camera.GetFrustumPlanes(viewport);
    GraphicsNormalRenderer renderer;
    renderer.SetCamera(&region_, camera, viewport, planes);
    renderer.SetSkyAmbientColor({0.4f, 0.4f, 0.4f, 1.0f});
    renderer.SetGroundAmbientColor({0.4f, 0.4f, 0.4f, 1.0f});
    renderer.SetClearColor(0.0f, 0.0f, 0.0f);
    LightDescription sun;
    sun.SetType(LightDescription::kDirectional);
    sun.SetColor(0.6f, 0.6f, 0.6f, 1.0f);
    sun.SetCoordinateFrame(WorldCoords(&region_, Coords::LookAlong({0, 0, 0}, {0.3f, 1.0f, -0.5f}, {0, 0, 1})));
    renderer.AddLight(sun);
    renderer.AddRegion(&region_, Coords::Identity());
    ConvexVolume volume;
    volume.GetPlanes() = planes;
    level_->CollectRenderables(renderer, volume, nullptr);
    // One piece for each cell: the pillar takes the slab's place in the middle cell and does not
    // add a tenth.
    EXPECT_EQ(renderer.GetRenderables().size(), 9u);

    // Without the grid pass nothing of the grid is added.
    GraphicsNormalRenderer withoutGrid;
    withoutGrid.SetCamera(&region_, camera, viewport, planes);
    withoutGrid.SetDrawGridTiles(false);
    level_->CollectRenderables(withoutGrid, volume, nullptr);
    EXPECT_TRUE(withoutGrid.GetRenderables().empty());

    renderer.Render(*canvas_, nullptr);
    Screenshot("grid_level_cells");
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    // Reads the drawn colour at a point of the world by projecting it through the same camera and
    // viewport as the drawing.
    const auto at = [&](Vec3 point) {
        const Vec2 p = camera.ProjectToScreen(point, viewport);
        return context_.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // The pillar's face towards the eye is red, a corner slab blue, and beyond the grid the clear
    // colour shows.
    const auto pillar = at({3.0f, 1.0f, 2.59f});
    EXPECT_GT(pillar[0], pillar[2]);
    const auto slab = at({1.0f, 0.0f, 1.0f});
    EXPECT_GT(slab[2], slab[0]);
    // The grid ends at 6 on both axes, so nothing covers the point at 8.
    const auto outside = at({8.0f, 0.0f, 8.0f});
    EXPECT_LT(int(outside[0]) + outside[1] + outside[2], 10);
}

} // namespace
} // namespace GAME
