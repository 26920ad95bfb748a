// A level that carries water: the level makes its water from the chunk, hands rays, contacts and
// frames to it, writes it back and lets it go when it unloads; and the surface's texture scroll
// follows the game clock.
#include "Engine/Level/Level.h"
#include "Engine/Water/WaterLayer.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"
#include "Tests/Engine/Water/WaterFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Time/Timer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

using Testing::Bytes;

/// A flat 17 × 17 ground at height 0 and a pond 1 deep over its first block (x and z 0 to 9).
std::vector<uint8_t> LevelWithPond(bool damaged) {
    Bytes terrain;
    terrain.I32(0).Raw(Testing::FlatChunk(17, 17).data);
    Bytes water;
    Testing::WaterHeader(water, 1, 1, 0, 0);
    Testing::WaterTypeRecord(water, "Pond");
    water.Str("Pond").F32(1.0f).F32(16.0f).F32(16.0f).U32(1).U32(0);
    for (int i = 0; i < 100; ++i) {
        water.U8(255);
    }
    if (damaged) {
        water.data[0] ^= 0xff;
    }
    Bytes level;
    level.U8('L').U8('V').U8('L').U8(13);
    level.Chunk(6, terrain.data);
    level.Chunk(9, water.data);
    return level.data;
}

class WaterLevelTest : public Testing::WaterOnDevice {
protected:
    Region region_{AABB{{8, 0, 8}, {8, 10, 8}}};
};

TEST_F(WaterLevelTest, TheSurfaceScrollsWithTheGameClockOncePerFrame) {
    // A current of 1.2 units a second over textures 8 units wide moves them on by 0.15 of a
    // repeat a second, as a function of the game clock however often it is asked.
    Testing::ManualClock clock;
    WaterType type;
    type.flowSpeed = 1.2f;
    type.textureSizeX = 8.0f;
    engine_->Update(nullptr, false);
    type.UpdateAnimation();
    const float before = type.GetScrollPhase();
    const int32_t start = GameTimer::CurrentTime();
    clock.Advance(2000);
    engine_->Update(nullptr, false);
    ASSERT_EQ(GameTimer::CurrentTime() - start, 2000);
    type.UpdateAnimation();
    const float moved = type.GetScrollPhase() - before;
    EXPECT_NEAR(moved - std::floor(moved), 0.3f, 1e-3f);
    EXPECT_LT(std::fabs(type.GetScrollPhase()), 1.0f);
    const float now = type.GetScrollPhase();
    clock.Advance(500);
    type.UpdateAnimation();
    EXPECT_EQ(type.GetScrollPhase(), now) << "one step a frame";
}

TEST_F(WaterLevelTest, TheLevelAsksItsWaterAfterTheGround) {
    const std::vector<uint8_t> bytes = LevelWithPond(false);
    Level level(&region_);
    ASSERT_TRUE(level.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    ASSERT_NE(level.GetWater(), nullptr);
    EXPECT_EQ(level.GetWater()->GetSizeX(), 16u);
    EXPECT_EQ(level.GetWater()->GetNumBlocksX(), 2u);
    ASSERT_EQ(level.GetWater()->GetNumLayers(), 1u);
    EXPECT_EQ(level.GetWater()->GetTerrain(), level.GetTerrain());

    // Over the pond the water is met before the ground; beside it the ground.
    RayHit hit;
    level.CastRay(Ray{{4.0f, 10.0f, 4.0f}, {0, -1, 0}}, hit, 1, true);
    EXPECT_FLOAT_EQ(hit.distance, 9.0f);
    EXPECT_EQ(hit.detail, 7u);
    RayHit dry;
    level.CastRay(Ray{{13.0f, 10.0f, 13.0f}, {0, -1, 0}}, dry, 1, true);
    EXPECT_FLOAT_EQ(dry.distance, 10.0f);
    EXPECT_NE(dry.detail, 7u);

    // A box standing in the pond touches the water as well as the ground.
    OrientedBox box;
    box.center = {4.0f, 0.75f, 4.0f};
    box.half = {0.25f, 0.5f, 0.25f};
    std::array<Contact, 8> contacts{};
    const int n = level.CollideBox(nullptr, box, contacts.data(), 8, WorldVec3(&region_, {0, 0, 0}), 0, 1);
    int wet = 0;
    for (int i = 0; i < n; ++i) {
        if (contacts[i].kind == 7) {
            ++wet;
            EXPECT_FLOAT_EQ(contacts[i].point.y, 1.0f);
            EXPECT_FLOAT_EQ(contacts[i].depth, 0.75f);
        }
    }
    EXPECT_EQ(wet, 1);
    level.Update(nullptr, 0, 16);

    // The written level carries the water on.
    BinaryWriter writer(1 << 16);
    ASSERT_TRUE(level.WriteTo(writer, true));
    Level again(&region_);
    ASSERT_TRUE(again.Read(writer.GetData(), writer.GetSize(), false));
    ASSERT_NE(again.GetWater(), nullptr);
    ASSERT_NE(again.GetWater()->GetLayer(0), nullptr);
    EXPECT_EQ(again.GetWater()->GetLayer(0)->GetBlockCount(), 1u);
    EXPECT_TRUE(again.Unload(false));
    EXPECT_EQ(again.GetWater(), nullptr);

    level.ReleaseGraphics();
    EXPECT_EQ(level.GetWater()->GetLayer(0)->GetBlock(0, 0)->GetVertexBuffer(), nullptr);
    level.RestoreGraphics();
    EXPECT_NE(level.GetWater()->GetLayer(0)->GetBlock(0, 0)->GetVertexBuffer(), nullptr);
    EXPECT_TRUE(level.Unload(false));
    EXPECT_EQ(level.GetWater(), nullptr);
    EXPECT_EQ(WaterTypeRegistry::Get().GetTypeCount(), 0u);
}

TEST_F(WaterLevelTest, ALevelWithDamagedWaterLoadsWithoutIt) {
    Testing::LogCapture log;
    const std::vector<uint8_t> bytes = LevelWithPond(true);
    Level level(&region_);
    ASSERT_TRUE(level.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    EXPECT_TRUE(log.Contains("Invalid water data, water will not be loaded."));
    ASSERT_NE(level.GetTerrain(), nullptr);
    RayHit hit;
    level.CastRay(Ray{{4.0f, 10.0f, 4.0f}, {0, -1, 0}}, hit, 1, true);
    EXPECT_FLOAT_EQ(hit.distance, 10.0f);
    EXPECT_TRUE(level.Unload(false));
}

} // namespace
} // namespace GAME
