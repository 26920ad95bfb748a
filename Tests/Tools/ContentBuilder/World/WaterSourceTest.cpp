// The water of a level description: its faults refused with their lines, the cells deep water
// blocks, and the chunk written from it, read back field by field.
#include "Tools/ContentBuilder/World/WaterSource.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterWaveSet.h"
#include "Tools/ContentBuilder/World/LevelWriter.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME {
namespace {

/// A 17 × 17 level with a basin 3 deep around (8, 8) whose floor lies at -2.
constexpr const char* kGround = "ground 17 1\nhill 8 8 5 -3\nlayer a\n";

// Each case is a level that is sound up to its last line. The parse must return false and the
// error's full text must match, line number included, so a reworded message fails here just as a
// missing check does.
TEST(WaterSourceTest, FaultsAreRefusedWithTheirLines) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"water Pond glow 1", "line 4: a water type takes only 'flow', 'angle', 'colour', 'texture', 'depth', "
                              "'surface', 'sky' and 'noise'"},
        {"water Pond\nwater POND", "line 5: the water type 'POND' is defined already"},
        {"water Pond colour 1 2 0", "line 4: colour components lie between 0 and 1"},
        {"water Pond texture 0 4", "line 4: a texture size must be above 0"},
        {"water Pond\nriver Pond height 1 width 2 through 1 1", "line 5: a river runs through two points or more"},
        {"water Pond\nriver Pond width 2 through 1 1 4 4", "line 5: a river needs a height and a width"},
        {"water Pond\nriver Pond height 1 width -2 through 1 1 4 4", "line 5: a river's width must be above 0"},
        {"water Pond\nriver Pond height 1 width 2 through 1 1 4", "line 5: a point of the river is missing"},
        {"river Brook height 1 width 2 through 1 1 4 4", "line 4: no water line defines the type 'Brook'"},
        {"water Pond\nriver Pond height 1 width 2 through 1 1 20 4", "line 5: the river runs off the ground"},
        {"water Pond\nlake Pond height 0 outline 6 6 10 6", "line 5: a lake's outline has three points or more"},
        {"water Pond\nlake Pond outline 6 6 10 6 8 10", "line 5: a lake needs a height"},
        {"water Pond\nlake Pond height 0 outline 6 6 10 6 8 10 waves -1", "line 5: the waves' width cannot be below 0"},
        {"water Pond\nlake Pond height 0 outline 6 6 10 6 8 10 depth 2",
         "line 5: a lake takes only 'height', 'outline', 'waves' and 'spacing'"},
        {"water Pond\nlake Pond height 0 outline 6 6 10 6 8 10 spacing 0.5",
         "line 5: the lapping waves' spacing lies between 1 and 10"},
        {"water Pond\nlake Pond height 0 outline -1 6 10 6 8 10", "line 5: the lake's outline leaves the ground"},
        // The ground inside lies at 1 and above.
        {"water Pond\nlake Pond height 0.5 outline 0 0 3 0 0 3",
         "line 5: the ground inside the lake's outline lies above its surface"},
    };
    for (const Case& c : cases) {
        // Both objects are new for each case, so nothing parsed or reported for one text can reach
        // the next.
        LevelSource source;
        SourceError error;
        EXPECT_FALSE(ParseLevelSource(std::string(kGround) + c.text, source, error)) << c.text;
        EXPECT_EQ(error.ToString(), c.error) << c.text;
    }
}

TEST(WaterSourceTest, DeepWaterBlocksItsCellsAndAFordStaysOpen) {
    LevelSource source;
    SourceError error;
    // The basin's water stands 3 deep in the middle; the river runs over level ground at 1,
    // 0.4 deep, so it can be waded.
    ASSERT_TRUE(ParseLevelSource(std::string(kGround) + "water Pond\nlake pond height 1 outline 3 3 13 3 13 13 3 13\n"
                                                        "river Pond height 1.4 width 2 through 0 15 16 15\n",
                                 source, error))
        << error.ToString();
    // Both cells lie inside the lake's outline and less than 5 from the hill's centre, where the
    // ground dips below the surface at 1; (6, 9) is about 2.2 away.
    EXPECT_TRUE(source.IsBlocked(8, 8));
    EXPECT_TRUE(source.IsBlocked(6, 9));
    EXPECT_FALSE(source.IsBlocked(1, 1));
    // The river's centre line is z = 15 and its width 2, so it covers z from 14 to 16. This cell
    // is under water and still open.
    EXPECT_FALSE(source.IsBlocked(8, 14));
    EXPECT_FLOAT_EQ(source.water.SurfaceAt(8.0f, 15.5f), 1.4f);
    // z = 16.5 is past the river's edge at 16 and outside the lake. Asking only for a value not
    // above 0 leaves open which one stands for no water.
    EXPECT_FALSE(source.water.SurfaceAt(8.0f, 12.5f + 4.0f) > 0.0f);
}

// The reads below must follow the order of writing exactly: header, types, lake, river, shore. One
// field too many or too few shifts everything after it, so a failure far down may have its cause
// higher up.
TEST(WaterSourceTest, TheChunkCarriesALayerPerLakeAPathPerRiverAndTheShoreWaves) {
    LevelSource source;
    SourceError error;
    ASSERT_TRUE(ParseLevelSource(std::string(kGround) + "water Pond flow 0.5 angle 90 colour 0.1 0.2 0.3\n"
                                                        "lake Pond height 0 outline 4 4 12 4 12 12 4 12 spacing 3\n"
                                                        "river pond height 1.5 width 3 through 0 15 8 14 16 15\n",
                                 source, error))
        << error.ToString();
    // Heights go in row by row with x running fastest, 17 × 17 = 289 of them, while the chunk
    // writer is given the 16 cells per side.
    std::vector<float> ground;
    for (int32_t z = 0; z < 17; ++z) {
        for (int32_t x = 0; x < 17; ++x) {
            ground.push_back(source.Height(x, z));
        }
    }
    BinaryWriter writer(4096);
    WriteWaterChunk(source.water, 16, ground, writer);
    MemoryReader reader(writer.GetData(), writer.GetSize());
    EXPECT_EQ(reader.ReadUInt32(), 0xfeedcba9u);
    EXPECT_EQ(reader.ReadUInt32(), 2u);
    EXPECT_EQ(reader.ReadUInt32(), 2u); // a type record for the lake and one for the river
    EXPECT_EQ(reader.ReadUInt32(), 1u);
    EXPECT_EQ(reader.ReadUInt32(), 1u);
    EXPECT_EQ(reader.ReadUInt32(), 1u);
    // Both records have to be read to bring the reader to the lake. The river line says 'pond',
    // but the name written is the one from the water line.
    for (int i = 0; i < 2; ++i) {
        WaterType type;
        type.Read(reader);
        EXPECT_EQ(type.GetName(), "Pond");
        EXPECT_FLOAT_EQ(type.flowSpeed, 0.5f);
        EXPECT_FLOAT_EQ(type.flowAngle, 90.0f);
        EXPECT_FLOAT_EQ(type.waterColor[2], 0.3f);
        EXPECT_EQ(type.skyTexturePath, WaterType::kDefaultSkyTexture);
    }
    // The lake: its blocks over a 16 × 16 level (2 × 2 blocks of 9), each holding water.
    EXPECT_EQ(reader.ReadString(), "Pond");
    EXPECT_FLOAT_EQ(reader.ReadFloat(), 0.0f);
    EXPECT_FLOAT_EQ(reader.ReadFloat(), 16.0f);
    EXPECT_FLOAT_EQ(reader.ReadFloat(), 16.0f);
    ASSERT_EQ(reader.ReadUInt32(), 4u);
    // Nine cells need ten corner points per side, hence 100 mask bytes. Neighbouring blocks share
    // their border: column 9 of block 0 and column 0 of block 1 are both x = 9.
    for (uint32_t block = 0; block < 4; ++block) {
        EXPECT_EQ(reader.ReadUInt32(), block);
        std::array<uint8_t, 100> mask{};
        ASSERT_TRUE(reader.ReadBytes(mask.data(), mask.size()));
        const uint32_t x0 = 9 * (block % 2);
        const uint32_t z0 = 9 * (block / 2);
        for (uint32_t r = 0; r < 10; ++r) {
            for (uint32_t c = 0; c < 10; ++c) {
                // The second block in a row starts at 9 and would reach 18, so points past the
                // level's edge take the value at 16.
                const float x = static_cast<float>(std::min(x0 + c, 16u));
                const float z = static_cast<float>(std::min(z0 + r, 16u));
                // The mask follows the outline alone, not the depth of the ground. In block 3, r =
                // 2 and c = 1 give byte 21 for the point (10, 11), which is inside and so 255.
                EXPECT_EQ(mask[10 * r + c], InsideOutline({{4, 4}, {12, 4}, {12, 12}, {4, 12}}, x, z) ? 255 : 0);
            }
        }
    }
    // The river: three points whose handles make a smooth curve, half its width to each side.
    EXPECT_EQ(reader.ReadString(), "Pond");
    EXPECT_FLOAT_EQ(reader.ReadFloat(), 1.5f);
    ASSERT_EQ(reader.ReadUInt32(), 3u);
    std::vector<CurvePoint> points(3);
    for (CurvePoint& point : points) {
        point.Read(reader);
        EXPECT_FLOAT_EQ(point.halfWidth, 1.5f);
    }
    EXPECT_FLOAT_EQ(points[1].x, 8.0f);
    // A middle point's handle is a sixth of the way between its two neighbours: (16 - 0) / 6 in x,
    // and (15 - 15) / 6 = 0 in z.
    EXPECT_FLOAT_EQ(points[1].tangentX, 16.0f / 6.0f);
    EXPECT_FLOAT_EQ(points[1].tangentZ, 0.0f);
    // An end point has one neighbour, so its handle is a third of the way there: (8 - 0) / 3 and
    // (14 - 15) / 3.
    EXPECT_FLOAT_EQ(points[0].tangentX, 8.0f / 3.0f);
    EXPECT_FLOAT_EQ(points[0].tangentZ, -1.0f / 3.0f);
    // The shore: the outline closed, turned so that the normals point into the lake.
    EXPECT_FLOAT_EQ(reader.ReadFloat(), 0.0f);
    WaveParameters waves;
    waves.Read(reader);
    EXPECT_EQ(waves.flags, 3u);
    EXPECT_FLOAT_EQ(waves.spacing, 3.0f);
    // Four corners, plus the first one repeated to close the line.
    ASSERT_EQ(reader.ReadUInt32(), 5u);
    std::vector<CurvePoint> shore(5);
    for (CurvePoint& point : shore) {
        point.Read(reader);
        // The lake line gives no 'waves', so this is the width used by default.
        EXPECT_FLOAT_EQ(point.halfWidth, 2.0f);
        // A step along the normal from each corner must land inside the lake, whichever way round
        // the outline was listed.
        EXPECT_TRUE(
            InsideOutline({{4, 4}, {12, 4}, {12, 12}, {4, 12}}, point.x + point.normalX, point.z + point.normalZ))
            << point.x << " " << point.z;
    }
    EXPECT_FLOAT_EQ(shore[4].x, shore[0].x);
    EXPECT_FLOAT_EQ(shore[4].z, shore[0].z);
    // Nothing left over and no failed read together show that the reads matched the chunk's whole
    // length.
    EXPECT_EQ(reader.GetRemaining(), 0u);
    EXPECT_TRUE(reader.Ok());
}

} // namespace
} // namespace GAME
