// A level that carries a terrain chunk: the level reads it, answers rays and contacts from it,
// and fails as a whole when the chunk is damaged.
#include "Engine/Level/Level.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Bytes;

// Builds the smallest level these tests need: the LVL signature, the byte 13 and a single chunk
// with id 6. The chunk's payload opens with the terrain kind, and the terrain body follows it
// directly, so one helper serves good, damaged and unknown kinds.
std::vector<uint8_t> LevelWithTerrain(int32_t kind, const Bytes& body) {
    Bytes chunk;
    chunk.I32(kind).Raw(body.data);
    Bytes level;
    level.U8('L').U8('V').U8('L').U8(13);
    level.Chunk(6, chunk.data);
    return level.data;
}

class TerrainLevel : public Testing::TerrainRecords {
protected:
    // Spans x and z from 0 to 4, the same ground as the 5 x 5 vertex grids loaded below.
    Region region_{AABB{{2, 0, 2}, {2, 10, 2}}};
};

TEST_F(TerrainLevel, ALevelReadsItsTerrainAndAnswersFromIt) {
    const std::vector<uint8_t> bytes = LevelWithTerrain(
        0, Testing::EditableChunk(5, 5, Testing::kHeights5, {{Testing::kGrassType, {}}}, std::vector<int32_t>(16, 0)));
    {
        Level level(&region_);
        ASSERT_TRUE(level.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        ASSERT_NE(level.GetTerrain(), nullptr);
        EXPECT_EQ(level.GetTerrain()->GetKind(), TerrainBase::Kind::Editable);
        EXPECT_EQ(level.GetTerrain()->GetRegion(), &region_);
        // The same triangle as in the height-field tests: height 2 at (1.25, 1.5).
        RayHit hit;
        level.CastRay(Ray{{1.25f, 10.0f, 1.5f}, {0, -1, 0}}, hit, 0, true);
        EXPECT_NEAR(hit.distance, 8.0f, 1e-5f);
        const AABB bounds = level.GetBounds();
        // The width is the grid's own, but the height is padded: ground from 0 to 4 has a half
        // extent of 2, and 30 more is expected on top.
        EXPECT_FLOAT_EQ(bounds.center.x, 2.0f);
        EXPECT_FLOAT_EQ(bounds.half.x, 2.0f);
        EXPECT_FLOAT_EQ(bounds.half.y, 2.0f + 30.0f);
        // A box sunk into the flat cell (0, 3) meets the ground.
        OrientedBox box;
        box.center = {0.5f, 2.25f, 3.5f};
        box.half = {0.25f, 0.5f, 0.25f};
        std::array<Contact, 8> contacts{};
        // The box's underside is at 2.25 - 0.5 = 1.75 and the ground at 2, hence the depth of 0.25
        // below.
        const int n = level.CollideBox(nullptr, box, contacts.data(), 8, WorldVec3(&region_, {0, 0, 0}), 0, 0);
        ASSERT_GT(n, 0);
        EXPECT_NEAR(contacts[0].depth, 0.25f, 1e-5f);
        EXPECT_TRUE(level.Unload(false));
        EXPECT_EQ(level.GetTerrain(), nullptr);
    }

    Bytes runTime;
    // The run-time form with no layers: a leading 1, a layer count of 0, 3 x 3 vertices and
    // sixteen zero bytes, then the nine heights.
    runTime.U32(1).U32(0).U32(3).U32(3).U32(0).U32(0).U32(0).U32(0);
    for (int i = 0; i < 9; ++i) {
        runTime.F32(1.0f);
    }
    runTime.U32(0);
    const std::vector<uint8_t> shipped = LevelWithTerrain(2, runTime);
    Level level(&region_);
    ASSERT_TRUE(level.Read(shipped.data(), static_cast<uint32_t>(shipped.size()), false));
    ASSERT_NE(level.GetTerrain(), nullptr);
    EXPECT_EQ(level.GetTerrain()->GetKind(), TerrainBase::Kind::RunTime);
    EXPECT_TRUE(level.Unload(false));
}

TEST_F(TerrainLevel, ADamagedTerrainChunkFailsTheLevel) {
    // Eight bytes off the end take the last two of the sixteen impassable cells.
    Bytes cut = Testing::FlatChunk(5, 5);
    cut.data.resize(cut.data.size() - 8);
    // Three ways to fail: a body cut short, a side of 6 vertices (5 cells, not a power of two),
    // and an editable body labelled as run-time.
    for (const std::vector<uint8_t>& bytes :
         {LevelWithTerrain(0, cut), LevelWithTerrain(0, Testing::FlatChunk(6, 5)), LevelWithTerrain(2, cut)}) {
        Level level(&region_);
        EXPECT_FALSE(level.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        EXPECT_EQ(level.GetTerrain(), nullptr);
    }
    // A kind the level does not know is passed over.
    const std::vector<uint8_t> other = LevelWithTerrain(7, cut);
    Level level(&region_);
    EXPECT_TRUE(level.Read(other.data(), static_cast<uint32_t>(other.size()), false));
    EXPECT_EQ(level.GetTerrain(), nullptr);
}

} // namespace
} // namespace GAME
