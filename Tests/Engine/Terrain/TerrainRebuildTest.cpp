// The editable ground rebuilding itself around a tile placed on it: the vertices under the tile
// cut out, the heights bent towards its outline within five units, the ring between the cut
// ground and the outline filled with outline plugs, and all of it undone when the tile goes.
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace GAME {
namespace {

using Testing::Bytes;

/// A mesh file of a 6 x 6 slab centred on its origin whose outline runs clockwise round it
/// (seen with x to the right and z upward) at height 1; its first outline point's x is given.
std::string OutlinedSlab(float firstX = -3.0f) {
    Bytes vertices;
    vertices.U32(1).U32(12).U32(4).U32(0);
    for (const Vec3& v : {Vec3{-3, 1, -3}, Vec3{3, 1, -3}, Vec3{3, 1, 3}, Vec3{-3, 1, 3}}) {
        vertices.F32(v.x).F32(v.y).F32(v.z);
    }
    Bytes faces;
    faces.U32(2).U32(1);
    for (uint16_t i : {0, 2, 1, 0, 3, 2}) {
        faces.U8(static_cast<uint8_t>(i)).U8(0);
    }
    faces.U32(0).U32(0).U32(2).U32(0).F32(0).F32(0).F32(0).F32(1).F32(1).F32(1).U32(0);
    Bytes materials;
    materials.U32(1).Str("Shaders/Plain.ssh").U32(0);
    Bytes bounds;
    bounds.F32(-3).F32(0).F32(-3).F32(3).F32(2).F32(3);
    Bytes outline;
    outline.U32(1).U32(4);
    for (const Vec3& p : {Vec3{firstX, 1, -3}, Vec3{-3, 1, 3}, Vec3{3, 1, 3}, Vec3{3, 1, -3}}) {
        outline.F32(p.x).F32(p.y).F32(p.z).F32(0).F32(1).F32(0);
    }
    Bytes file;
    file.U8('M').U8('S').U8('H').U8(11);
    file.Chunk(4, vertices.data).Chunk(5, faces.data).Chunk(7, materials.data).Chunk(10, bounds.data);
    file.Chunk(9, outline.data);
    return file.AsString();
}

class TerrainRebuild : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(engine_.Initialize(nullptr, RenderSettings{}, &loader_));
        folder_.Write("meshes/slab.msh", OutlinedSlab());
        Testing::ArzBuilder arz;
        arz.Add(Testing::kGrassType, Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("TerrainType")}));
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
        Bytes chunk;
        chunk.I32(0).Raw(Testing::FlatChunk(33, 33).data);
        Bytes bytes;
        bytes.U8('L').U8('V').U8('L').U8(13).Chunk(6, chunk.data);
        ASSERT_TRUE(level_.Read(bytes.data.data(), static_cast<uint32_t>(bytes.Size()), false));
        terrain_ = static_cast<Terrain*>(level_.GetTerrain());
        ASSERT_NE(terrain_, nullptr);
        mesh_ = engine_.LoadMesh("meshes/slab.msh");
        ASSERT_NE(mesh_, nullptr);
        ASSERT_EQ(mesh_->GetNumOutlines(), 1u);
    }
    void TearDown() override {
        if (tile_) {
            terrain_->RemoveTile(tile_);
        }
        engine_.UnloadMesh(mesh_);
        ObjectManager& manager = ObjectManager::Instance();
        manager.DestroyPendingObjects(ObjectManager::kDestroyAll);
        level_.Unload(false);
        manager.DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }
    float PlugArea() const {
        float area = 0.0f;
        for (const auto& plug : terrain_->GetPlugs()) {
            for (const TerrainPlug::Triangle& t : plug->GetTriangles()) {
                area += 0.5f * ((t[1].x - t[0].x) * (t[2].z - t[0].z) - (t[2].x - t[0].x) * (t[1].z - t[0].z));
            }
        }
        return area;
    }

    Testing::GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine engine_;
    DatabaseArchive archive_;
    Region region_{AABB{{16, 0, 16}, {16, 20, 16}}};
    Level level_{&region_};
    Terrain* terrain_ = nullptr;
    GraphicsMesh* mesh_ = nullptr;
    std::unique_ptr<TerrainTile> tile_;
};

TEST_F(TerrainRebuild, APlacedTileCutsTheGroundBendsItAndPlugsTheGap) {
    tile_ = terrain_->AddTile(Coords::FromTranslation({16, 0, 16}), mesh_);
    ASSERT_TRUE(tile_->IsAttached());
    ASSERT_FALSE(terrain_->GetGeometryDirty().Empty());
    EXPECT_EQ(terrain_->GetPlugCount(), 0u) << "nothing changes before the update";
    terrain_->UpdateGeometry();
    EXPECT_TRUE(terrain_->GetGeometryDirty().Empty());

    // The outline 13..19 widened by half a unit reaches 12.65..19.35; the rows and columns are
    // taken from the truncated lower ends, so the vertices 12..19 are cut.
    for (int32_t z = 9; z <= 23; ++z) {
        for (int32_t x = 9; x <= 23; ++x) {
            const bool inside = x >= 12 && x <= 19 && z >= 12 && z <= 19;
            EXPECT_EQ(terrain_->IsVertexCut(x, z), inside) << x << ", " << z;
        }
    }
    // At an outline point the ground meets the outline's height; three units from one (and more
    // than five from the others) it rises to s^4 with s = 0.5 + 0.5 cos(0.36 pi); beyond five
    // units it stays at its base.
    EXPECT_NEAR(terrain_->GetVertexHeight(13, 13), 1.0f, 1e-5f);
    EXPECT_NEAR(terrain_->GetVertexHeight(13, 10), 0.25828f, 1e-4f);
    EXPECT_EQ(terrain_->GetVertexHeight(16, 8), 0.0f);
    EXPECT_EQ(terrain_->GetVertexHeight(16, 30), 0.0f);

    // The cut ground's edge runs round 12..20, the outline round 13..19: the ring between them is
    // 64 - 36 square units.
    ASSERT_GE(terrain_->GetPlugCount(), 1u);
    EXPECT_NEAR(PlugArea(), 28.0f, 1e-3f);
    for (const auto& plug : terrain_->GetPlugs()) {
        for (const TerrainPlug::Triangle& t : plug->GetTriangles()) {
            for (const OutlinePoint& p : t) {
                EXPECT_GE(p.x, 12.0f);
                EXPECT_LE(p.x, 20.0f);
                EXPECT_GE(p.z, 12.0f);
                EXPECT_LE(p.z, 20.0f);
            }
        }
    }
}

TEST_F(TerrainRebuild, RemovingTheTileRestoresTheGround) {
    tile_ = terrain_->AddTile(Coords::FromTranslation({16, 0, 16}), mesh_);
    terrain_->UpdateGeometry();
    ASSERT_GE(terrain_->GetPlugCount(), 1u);
    terrain_->RemoveTile(tile_);
    terrain_->UpdateGeometry();
    EXPECT_EQ(terrain_->GetPlugCount(), 0u);
    for (int32_t z = 0; z < 33; ++z) {
        for (int32_t x = 0; x < 33; ++x) {
            ASSERT_FALSE(terrain_->IsVertexCut(x, z));
            ASSERT_EQ(terrain_->GetVertexHeight(x, z), 0.0f);
        }
    }
}

TEST_F(TerrainRebuild, MovingTheTileMovesTheCutAndThePlugs) {
    tile_ = terrain_->AddTile(Coords::FromTranslation({16, 0, 16}), mesh_);
    terrain_->UpdateGeometry();
    terrain_->MoveTile(*tile_, Coords::FromTranslation({10, 0, 20}));
    terrain_->UpdateGeometry();
    EXPECT_FALSE(terrain_->IsVertexCut(19, 16));
    EXPECT_TRUE(terrain_->IsVertexCut(10, 20));
    EXPECT_NEAR(PlugArea(), 28.0f, 1e-3f) << "only the moved tile's ring is plugged";
}

TEST_F(TerrainRebuild, ATileAtTheBorderCutsNothing) {
    tile_ = terrain_->AddTile(Coords::FromTranslation({4, 0, 16}), mesh_); // its outline at x = 1
    EXPECT_FALSE(tile_->IsAttached());
    terrain_->UpdateGeometry();
    EXPECT_FALSE(terrain_->IsVertexCut(4, 16));
    EXPECT_EQ(terrain_->GetPlugCount(), 0u);
}

TEST_F(TerrainRebuild, AnOutlineWithAPointThatIsNotANumberCutsNothing) {
    for (const float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        folder_.Write("meshes/badslab.msh", OutlinedSlab(bad));
        GraphicsMesh* badMesh = engine_.LoadMesh("meshes/badslab.msh");
        ASSERT_NE(badMesh, nullptr);
        ASSERT_EQ(badMesh->GetNumOutlines(), 1u) << "the mesh keeps its outline";
        std::unique_ptr<TerrainTile> tile = terrain_->AddTile(Coords::FromTranslation({16, 0, 16}), badMesh);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->GetOutline(0).empty()) << "the tile gives the ground no outline to cut by";
        terrain_->UpdateGeometry();
        EXPECT_EQ(terrain_->GetPlugCount(), 0u);
        for (int32_t z = 0; z < 33; ++z) {
            for (int32_t x = 0; x < 33; ++x) {
                ASSERT_FALSE(terrain_->IsVertexCut(x, z)) << x << ", " << z;
                ASSERT_EQ(terrain_->GetVertexHeight(x, z), 0.0f) << x << ", " << z;
            }
        }
        terrain_->RemoveTile(tile);
        terrain_->UpdateGeometry();
        engine_.UnloadMesh(badMesh);
    }
}

class Visits final : public TerrainRasterizeCallback {
public:
    void Visit(Terrain&, int32_t column, int32_t row) override { visited.insert({column, row}); }
    std::set<std::pair<int32_t, int32_t>> visited;
};

TEST_F(TerrainRebuild, RasterizingCoversTheWidenedOutline) {
    auto point = [](float x, float z) { return OutlinePoint{x, z, 0, 0, 1, 0}; };
    Visits square;
    terrain_->RasterizePolygon({point(5, 5), point(5, 8), point(8, 8), point(8, 5)}, square);
    for (int32_t z = 3; z <= 9; ++z) {
        for (int32_t x = 3; x <= 9; ++x) {
            // Widened to 4.65..8.35, from the truncated lower ends on.
            EXPECT_EQ(square.visited.count({x, z}), (x >= 4 && x <= 8 && z >= 4 && z <= 8) ? 1u : 0u) << x << ", " << z;
        }
    }
    Visits line;
    terrain_->RasterizePolygon({point(5, 5), point(8, 8)}, line);
    EXPECT_TRUE(line.visited.empty()) << "fewer than three points";
}

} // namespace
} // namespace GAME
