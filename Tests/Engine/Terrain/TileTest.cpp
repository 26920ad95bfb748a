// Tile actors on a level's terrain: the terrain lists a tile placed by its mesh's box while the
// actor is in the level, moves it with the actor and lets it go when the actor leaves.
#include "Engine/Terrain/Tile.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Bytes;

/// A mesh file of one quad whose box spans x and z -1..1 and y 0..2, with no outline, and a
/// collision floor over the same square at y 0.5 of surface kind 3.
std::string SlabMesh() {
    Bytes vertices;
    vertices.U32(1).U32(12).U32(4).U32(0);
    for (float x : {-1.0f, 1.0f, 1.0f, -1.0f}) {
        vertices.F32(x).F32(0).F32(x);
    }
    Bytes faces;
    faces.U32(2).U32(1);
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) {
        faces.U8(static_cast<uint8_t>(i)).U8(0);
    }
    faces.U32(0).U32(0).U32(2).U32(0).F32(0).F32(0).F32(0).F32(1).F32(1).F32(1).U32(0);
    Bytes materials;
    materials.U32(1).Str("Shaders/Plain.ssh").U32(0);
    Bytes bounds;
    bounds.F32(-1).F32(0).F32(-1).F32(1).F32(2).F32(1);
    Bytes file;
    file.U8('M').U8('S').U8('H').U8(11);
    file.Chunk(4, vertices.data).Chunk(5, faces.data).Chunk(7, materials.data).Chunk(10, bounds.data);
    file.Chunk(3, {});
    // The collision mesh's first form: version, triangle and vertex counts, triangles (three
    // corners and a kind), vertices.
    Bytes collision;
    collision.I32(1).I32(2).I32(4);
    collision.I32(0).I32(2).I32(1).I32(3).I32(0).I32(3).I32(2).I32(3);
    for (const Vec3& v : {Vec3{-1, 0.5f, -1}, Vec3{1, 0.5f, -1}, Vec3{1, 0.5f, 1}, Vec3{-1, 0.5f, 1}}) {
        collision.F32(v.x).F32(v.y).F32(v.z);
    }
    file.Chunk(2, collision.data);
    return file.AsString();
}

class TileOnTerrain : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(engine_.Initialize(nullptr, RenderSettings{}, &loader_));
        folder_.Write("meshes/slab.msh", SlabMesh());
        Testing::ArzBuilder arz;
        arz.Add("records\\slab.dbr", Testing::RecordBytes()
                                         .Entry(2, arz.Str("Class"), {arz.Str("Tile")})
                                         .Entry(2, arz.Str("mesh"), {arz.Str("meshes/slab.msh")}));
        arz.Add(Testing::kGrassType, Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("TerrainType")}));
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);

        Bytes chunk;
        chunk.I32(0).Raw(Testing::FlatChunk(17, 17).data);
        Bytes bytes;
        bytes.U8('L').U8('V').U8('L').U8(13).Chunk(6, chunk.data);
        ASSERT_TRUE(level_.Read(bytes.data.data(), static_cast<uint32_t>(bytes.Size()), false));
        ASSERT_NE(level_.GetTerrain(), nullptr);
    }
    void TearDown() override {
        ObjectManager& manager = ObjectManager::Instance();
        if (tile_ != nullptr) {
            manager.DestroyObject(tile_);
        }
        manager.DestroyPendingObjects(ObjectManager::kDestroyAll);
        level_.Unload(false);
        manager.DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }
    size_t ObjectsOnTerrain() const {
        std::vector<TerrainObject*> all;
        level_.GetTerrain()->CollectAllObjects(all);
        return all.size();
    }

    Testing::ProcessEngine processEngine_;
    Testing::GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine engine_;
    DatabaseArchive archive_;
    Region region_{AABB{{8, 0, 8}, {8, 20, 8}}};
    Level level_{&region_};
    Tile* tile_ = nullptr;
};

TEST_F(TileOnTerrain, TheTerrainListsTheTileWhileItsActorIsInTheLevel) {
    tile_ = ObjectManager::Instance().CreateObjectFromFile<Tile>("records\\slab.dbr");
    ASSERT_NE(tile_, nullptr);
    EXPECT_TRUE(tile_->IsA<Actor>());
    EXPECT_EQ(tile_->GetPhysicsType(), PhysicsType::None);
    EXPECT_EQ(tile_->GetTerrainTile(), nullptr);
    const size_t blocks = ObjectsOnTerrain();

    ASSERT_TRUE(level_.AddEntity(tile_, Coords::FromTranslation({8, 0, 6})));
    const TerrainTile* placed = tile_->GetTerrainTile();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetTerrain(), level_.GetTerrain());
    EXPECT_TRUE(placed->IsAttached());
    EXPECT_EQ(placed->GetBox().center, (Vec3{8, 1, 6}));
    EXPECT_EQ(placed->GetBox().half, (Vec3{1, 1, 1}));
    EXPECT_EQ(ObjectsOnTerrain(), blocks + 1);

    level_.MoveEntity(tile_, Coords::FromTranslation({4, 0, 10}));
    ASSERT_EQ(tile_->GetTerrainTile(), placed);
    EXPECT_EQ(placed->GetBox().center, (Vec3{4, 1, 10}));
    EXPECT_EQ(ObjectsOnTerrain(), blocks + 1);

    level_.RemoveEntity(tile_);
    EXPECT_EQ(tile_->GetTerrainTile(), nullptr);
    EXPECT_EQ(ObjectsOnTerrain(), blocks);
}

TEST_F(TileOnTerrain, RaysMeetTheTileThroughItsCollisionMeshWherePlaced) {
    tile_ = ObjectManager::Instance().CreateObjectFromFile<Tile>("records\\slab.dbr");
    ASSERT_NE(tile_, nullptr);
    ASSERT_TRUE(level_.AddEntity(tile_, Coords::FromTranslation({8, 0, 6})));
    TerrainTile* placed = tile_->GetTerrainTile();
    ASSERT_NE(placed, nullptr);

    RayHit hit;
    placed->RayCast(Ray{{8.5f, 5, 6.5f}, {0, -1, 0}}, hit, 0, 0, kNoHit);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 8.5f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 6.5f, 1e-4f);
    EXPECT_EQ(hit.detail, 3u);
    // A slanted ray of a longer direction: distances are multiples of it, in world terms.
    placed->RayCast(Ray{{7.0f, 2.5f, 6}, {1, -2, 0}}, hit, 0, 0, kNoHit);
    EXPECT_NEAR(hit.distance, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 8.0f, 1e-4f);
    // Beside the tile (where the mesh's own square is not) the tile is missed.
    placed->RayCast(Ray{{6.5f, 5, 6}, {0, -1, 0}}, hit, 0, 0, kNoHit);
    EXPECT_EQ(hit.distance, kNoHit);

    // Moved with its actor, the tile answers where it now lies.
    level_.MoveEntity(tile_, Coords::FromTranslation({4, 0, 10}));
    placed->RayCast(Ray{{8.5f, 5, 6.5f}, {0, -1, 0}}, hit, 0, 0, kNoHit);
    EXPECT_EQ(hit.distance, kNoHit);
    placed->RayCast(Ray{{4.5f, 5, 10.5f}, {0, -1, 0}}, hit, 0, 0, kNoHit);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 10.5f, 1e-4f);
}

} // namespace
} // namespace GAME
