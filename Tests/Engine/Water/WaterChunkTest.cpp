// The water chunk of a level file: a hand-made chunk read and written back, its faults, the
// counts it may claim, the types shared between levels, and what a save leaves out.
#include "Engine/Water/WaterLayer.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterPath.h"
#include "Engine/Water/WaterType.h"
#include "Engine/Water/WaterWaveSet.h"
#include "Tests/Engine/Water/WaterFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Bytes;

// Water chunks are put together byte by byte, loaded into a WaterManager and compared with what
// the manager then holds, logs or saves. MakeManager gives a level without ground, so depths count
// from a floor at 0. Load answers false when the header is refused, but true when single objects
// cannot be read. Save hands back plain bytes that can be set against the chunk that was loaded.
// The type registry is shared by the managers of a test, so reference counts depend on which of
// them are still alive.
class WaterChunkTest : public Testing::WaterOnDevice {
protected:
    /// A manager over a level of 20 × 10 units (3 × 2 blocks) without ground.
    std::unique_ptr<WaterManager> MakeManager() {
        auto manager = std::make_unique<WaterManager>(nullptr);
        // A block spans 9 units, so 20 units need three columns (0 to 9, 9 to 18, 18 to 20) and 10
        // units need two rows. Block indices run row by row: index = row × 3 + column.
        manager->Initialize(20, 10, nullptr, nullptr);
        return manager;
    }
    static bool Load(WaterManager& manager, const Bytes& bytes) {
        MemoryReader reader(bytes.data.data(), bytes.data.size());
        return manager.Load(reader);
    }
    // Takes the manager by non-const reference because a save changes it: layers and wave sets
    // without water are removed from their slots. The bytes are copied out before the writer goes
    // out of scope.
    static std::vector<uint8_t> Save(WaterManager& manager) {
        BinaryWriter writer(1024);
        manager.Save(writer);
        return {writer.GetData(), writer.GetData() + writer.GetSize()};
    }
};

/// Two identical type records (one per object that uses the type), a layer with two blocks, a
/// river of two points and a shore line of three.
Bytes FullChunk() {
    Bytes b;
    // The type count is 2 although there is one name. A save writes a type record for each object
    // that uses it, and the byte comparison after loading relies on that.
    Testing::WaterHeader(b, 2, 1, 1, 1);
    Testing::WaterTypeRecord(b, "River");
    Testing::WaterTypeRecord(b, "River");
    b.Str("River").F32(2.0f).F32(20.0f).F32(10.0f).U32(2);
    // With three columns, index 2 is column 2 of row 0, the block cut short by the level's edge,
    // and index 3 wraps round to column 0 of row 1.
    for (uint32_t index : {2u, 3u}) {
        b.U32(index);
        for (int i = 0; i < 100; ++i) {
            // The mask has ten bytes to a row, so the first 50 make rows 0 to 4 wet and the rest
            // leave rows 5 to 9 dry.
            b.U8(static_cast<uint8_t>(i < 50 ? 255 : 0));
        }
    }
    b.Str("River").F32(1.0f).U32(2);
    Testing::CurvePointRecord(b, 1.0f, 5.0f, 3.0f, 0.0f, 2.0f);
    Testing::CurvePointRecord(b, 19.0f, 5.0f, 3.0f, 0.0f, 2.0f);
    // The wave set's height, then its speed, texture scroll, flags and spacing. The ten zero words
    // that follow complete the parameter record and must be present for the point count to be
    // found.
    b.F32(1.5f).F32(2.0f).F32(0.25f).U32(3).F32(2.0f);
    for (int i = 0; i < 10; ++i) {
        b.U32(0);
    }
    b.U32(3);
    Testing::CurvePointRecord(b, 0.0f, 9.0f, 2.0f, 0.0f, 3.0f);
    Testing::CurvePointRecord(b, 10.0f, 9.0f, 2.0f, 0.0f, 3.0f);
    Testing::CurvePointRecord(b, 20.0f, 9.0f, 2.0f, 0.0f, 3.0f);
    return b;
}

TEST_F(WaterChunkTest, AHandMadeChunkLoadsAndIsWrittenBackAsItWas) {
    auto manager = MakeManager();
    EXPECT_EQ(manager->GetNumBlocksX(), 3u);
    EXPECT_EQ(manager->GetNumBlocksZ(), 2u);
    const Bytes chunk = FullChunk();
    ASSERT_TRUE(Load(*manager, chunk));
    ASSERT_EQ(manager->GetNumLayers(), 1u);
    ASSERT_EQ(manager->GetNumPaths(), 1u);
    ASSERT_EQ(manager->GetNumWaveSets(), 1u);

    const WaterLayer* layer = manager->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetBlockCount(), 2u);
    // The third column is clipped to the extent: x 18 to 20.
    const WaterBlock* clipped = layer->GetBlock(2, 0);
    ASSERT_NE(clipped, nullptr);
    EXPECT_FLOAT_EQ(clipped->GetBox().center.x, 19.0f);
    EXPECT_FLOAT_EQ(clipped->GetBox().half.x, 1.0f);
    ASSERT_NE(clipped->GetVertexBuffer(), nullptr);
    const auto* vertices = static_cast<const WaterVertex*>(clipped->GetVertexBuffer()->Lock());
    ASSERT_NE(vertices, nullptr);
    for (int r = 0; r < 10; ++r) {
        EXPECT_FLOAT_EQ(vertices[10 * r + 0].x, 18.0f);
        EXPECT_FLOAT_EQ(vertices[10 * r + 1].x, 19.0f);
        // Unclipped, columns 2 to 9 would lie at x 20 to 27. They are all pulled back to 20, so a
        // cut block keeps its 10 × 10 vertices and its surplus cells have no width.
        for (int c = 2; c < 10; ++c) {
            EXPECT_FLOAT_EQ(vertices[10 * r + c].x, 20.0f) << r << " " << c;
        }
    }
    // Row 0 has water, depth 2 over the level's floor at 0; row 9 has none.
    EXPECT_EQ(vertices[0].color, 0xFF000200u);
    // Vertex 95 is row 9, column 5. Its mask byte 0 becomes the alpha in the top byte, while the
    // low 16 bits still carry the depth, 2 whole units as 0x0200.
    EXPECT_EQ(vertices[95].color, 0x00000200u);
    clipped->GetVertexBuffer()->Unlock();
    EXPECT_NE(layer->GetBlock(0, 1), nullptr); // index 3: column 0, row 1

    // The repeated type record names one type, held by the layer and the river.
    WaterTypeRegistry& registry = WaterTypeRegistry::Get();
    EXPECT_EQ(registry.GetTypeCount(), 1u);
    ASSERT_NE(layer->GetWaterType(), nullptr);
    EXPECT_EQ(layer->GetWaterType(), manager->GetPath(0)->GetWaterType());
    // One reference each for the layer and the river. The two type records leave no references of
    // their own behind once the load is over.
    EXPECT_EQ(registry.GetReferenceCount(layer->GetWaterType()), 2u);
    EXPECT_EQ(manager->GetPath(0)->GetSegments().size(), 1u);
    EXPECT_EQ(manager->GetWaveSet(0)->GetSegments().size(), 2u);
    EXPECT_FLOAT_EQ(manager->GetWaveSet(0)->GetParameters().spacing, 2.0f);

    // The match is byte for byte, so the order of the blocks, the repeated type record and the
    // zero words must all survive the round trip.
    EXPECT_EQ(Save(*manager), chunk.data);
}

TEST_F(WaterChunkTest, AWrongMagicLeavesTheLevelWithoutWater) {
    Testing::LogCapture log;
    auto manager = MakeManager();
    Bytes chunk = FullChunk();
    // One flipped bit spoils the magic word and leaves the rest of the chunk valid, so nothing
    // else can be the reason for the refusal.
    chunk.data[0] ^= 1;
    EXPECT_FALSE(Load(*manager, chunk));
    EXPECT_TRUE(log.Contains("Invalid water data, water will not be loaded."));
    EXPECT_EQ(manager->GetNumLayers(), 0u);
    // The refusal comes before a type record leaves anything in the registry.
    EXPECT_EQ(WaterTypeRegistry::Get().GetTypeCount(), 0u);
}

TEST_F(WaterChunkTest, AVersionOneChunkHasNoShoreLinesAndLoadsWithAWarning) {
    Testing::LogCapture log;
    auto manager = MakeManager();
    Bytes b;
    // Written by hand because WaterHeader lays out version 2. Version 1 has five words and no wave
    // set count; a sixth word here would be taken for the start of the type record.
    b.U32(0xfeedcba9).U32(1).U32(1).U32(1).U32(0);
    Testing::WaterTypeRecord(b, "Pond");
    Testing::WaterLayerRecord(b, "Pond", 1.0f, {0});
    ASSERT_TRUE(Load(*manager, b));
    EXPECT_TRUE(log.Contains("Warning water data is version 1, current version is 2, please rebuild the map."));
    EXPECT_EQ(manager->GetNumLayers(), 1u);
    EXPECT_EQ(manager->GetNumWaveSets(), 0u);
    ASSERT_NE(manager->GetLayer(0), nullptr);
}

TEST_F(WaterChunkTest, CountsBeyondTheTablesFailTheLoad) {
    struct Case {
        uint32_t layers, paths, waveSets;
    };
    // Each case goes one past a single limit: 128 layers, 128 paths and 256 wave sets.
    for (const Case c : {Case{129, 0, 0}, Case{0, 129, 0}, Case{0, 0, 257}}) {
        // A fresh capture for each case, so that the message of an earlier case cannot satisfy the
        // check.
        Testing::LogCapture log;
        auto manager = MakeManager();
        Bytes b;
        Testing::WaterHeader(b, 0, c.layers, c.paths, c.waveSets);
        // Zero bytes follow the header so that the load is refused for the count and not for
        // running out of data.
        b.data.resize(b.data.size() + 4096, 0);
        EXPECT_FALSE(Load(*manager, b)) << c.layers << " " << c.paths << " " << c.waveSets;
        EXPECT_TRUE(log.Contains("Invalid water data, water will not be loaded."));
        EXPECT_EQ(manager->GetNumLayers() + manager->GetNumPaths() + manager->GetNumWaveSets(), 0u);
    }
    // The largest counts are accepted (the objects then fail on the missing bytes).
    auto manager = MakeManager();
    Bytes b;
    Testing::WaterHeader(b, 0, 0, 0, 256);
    EXPECT_TRUE(Load(*manager, b));
}

TEST_F(WaterChunkTest, ObjectsThatCannotBeReadAreLeftOutAndTheRestLoads) {
    Testing::LogCapture log;
    auto manager = MakeManager();
    Bytes b;
    Testing::WaterHeader(b, 1, 2, 1, 0);
    Testing::WaterTypeRecord(b, "Pond");
    // No type record is called "Lake", so this layer fails. Its blocks must still be read past, or
    // the next layer would start in the middle of them.
    Testing::WaterLayerRecord(b, "Lake", 1.0f, {0});
    Testing::WaterLayerRecord(b, "pond", 1.0f, {1, 6}); // 6 lies outside the 3 × 2 blocks and is passed over
    b.Str("Pond").F32(1.0f).U32(0);                     // a river without points
    ASSERT_TRUE(Load(*manager, b));
    EXPECT_TRUE(log.Contains("Failed to load water type 'Lake' for water layer."));
    EXPECT_TRUE(log.Contains("Failed to load water layer 0."));
    EXPECT_TRUE(log.Contains("Failed to load water path 0."));
    // A failed object leaves an empty slot, so the layer after it keeps index 1. Callers have to
    // expect null from GetLayer and GetPath.
    EXPECT_EQ(manager->GetLayer(0), nullptr);
    ASSERT_NE(manager->GetLayer(1), nullptr);
    EXPECT_EQ(manager->GetLayer(1)->GetBlockCount(), 1u);
    EXPECT_EQ(manager->GetPath(0), nullptr);
    // Only the second layer holds the type now.
    EXPECT_EQ(WaterTypeRegistry::Get().GetReferenceCount(manager->GetLayer(1)->GetWaterType()), 1u);
}

TEST_F(WaterChunkTest, ASaveDropsWhatHoldsNoWaterAndNumbersTheRestDensely) {
    auto manager = MakeManager();
    Bytes b;
    Testing::WaterHeader(b, 2, 2, 0, 1);
    Testing::WaterTypeRecord(b, "Pond");
    Testing::WaterTypeRecord(b, "Pond");
    Testing::WaterLayerRecord(b, "Pond", -1.0f, {0}); // below the floor: no vertex is covered
    Testing::WaterLayerRecord(b, "Pond", 1.5f, {4});
    b.F32(1.0f);
    b.F32(1.0f).F32(0.5f).U32(3).F32(1.0f);
    for (int i = 0; i < 10; ++i) {
        b.U32(0);
    }
    // A single point makes no segment, so the wave set loads but has nothing to draw, and the save
    // drops it.
    b.U32(1);
    Testing::CurvePointRecord(b, 0.0f, 0.0f, 1.0f, 0.0f, 2.0f);
    ASSERT_TRUE(Load(*manager, b));
    ASSERT_EQ(manager->GetNumLayers(), 2u);

    const std::vector<uint8_t> saved = Save(*manager);
    // The save empties the slots in the manager itself, not just in the bytes it writes.
    EXPECT_EQ(manager->GetLayer(0), nullptr);
    EXPECT_EQ(manager->GetWaveSet(0), nullptr);

    Bytes expected;
    // One type record is left of two, since the dropped layer no longer uses the type.
    Testing::WaterHeader(expected, 1, 1, 0, 0);
    Testing::WaterTypeRecord(expected, "Pond");
    Testing::WaterLayerRecord(expected, "Pond", 1.5f, {4});
    EXPECT_EQ(saved, expected.data);

    auto reloaded = MakeManager();
    MemoryReader reader(saved.data(), saved.size());
    ASSERT_TRUE(reloaded->Load(reader));
    ASSERT_NE(reloaded->GetLayer(0), nullptr);
    // The surviving layer was number 1 and comes back as number 0. Its block 4 is column 1, row 1
    // (1 × 3 + 1).
    EXPECT_NE(reloaded->GetLayer(0)->GetBlock(1, 1), nullptr);
}

TEST_F(WaterChunkTest, BlocksKeepTheirWaterThroughASaveWhileTheirBuffersAreGone) {
    auto manager = MakeManager();
    const Bytes chunk = FullChunk();
    ASSERT_TRUE(Load(*manager, chunk));
    manager->ReleaseDeviceObjects();
    EXPECT_EQ(manager->GetLayer(0)->GetBlock(2, 0)->GetVertexBuffer(), nullptr);
    // The blocks have no vertex buffers at this point, so the masks must come from memory that
    // outlives the device objects.
    EXPECT_EQ(Save(*manager), chunk.data);
    manager->RestoreDeviceObjects();
    EXPECT_NE(manager->GetLayer(0)->GetBlock(2, 0)->GetVertexBuffer(), nullptr);
    EXPECT_NE(manager->GetWaterIndexBuffer(), nullptr);
}

TEST_F(WaterChunkTest, LevelsShareTypesByNameWhateverTheCase) {
    WaterTypeRegistry& registry = WaterTypeRegistry::Get();
    auto first = MakeManager();
    Bytes a;
    Testing::WaterHeader(a, 1, 1, 0, 0);
    Testing::WaterTypeRecord(a, "Mere", 1.0f);
    Testing::WaterLayerRecord(a, "Mere", 1.0f, {0});
    ASSERT_TRUE(Load(*first, a));

    auto second = MakeManager();
    Bytes b;
    Testing::WaterHeader(b, 1, 2, 0, 0);
    // The same name in capitals with another flow speed: the 9 is ignored because "Mere" is
    // already registered with 1.
    Testing::WaterTypeRecord(b, "MERE", 9.0f);
    Testing::WaterLayerRecord(b, "mere", 1.0f, {0});
    Testing::WaterLayerRecord(b, "Mere", 1.0f, {1});
    ASSERT_TRUE(Load(*second, b));

    ASSERT_EQ(registry.GetTypeCount(), 1u);
    WaterType* type = first->GetLayer(0)->GetWaterType();
    EXPECT_EQ(second->GetLayer(0)->GetWaterType(), type);
    EXPECT_EQ(second->GetLayer(1)->GetWaterType(), type);
    // The first definition wins.
    EXPECT_FLOAT_EQ(type->flowSpeed, 1.0f);
    // One layer of the first level and two of the second. Destroying a manager gives back its
    // share, 3 to 2 to 0, and the type goes with its last reference.
    EXPECT_EQ(registry.GetReferenceCount(type), 3u);
    first.reset();
    EXPECT_EQ(registry.GetReferenceCount(type), 2u);
    second.reset();
    EXPECT_EQ(registry.GetTypeCount(), 0u);
}

TEST_F(WaterChunkTest, ShutdownWarnsAboutTypesStillInUse) {
    Testing::LogCapture log;
    auto manager = MakeManager();
    const Bytes chunk = FullChunk();
    ASSERT_TRUE(Load(*manager, chunk));
    // Called while the manager is still alive, so the layer and the river hold the two references
    // that the warning counts.
    WaterTypeRegistry::Get().Clear();
    EXPECT_TRUE(log.Contains("Warning: removing water type 'River' with '2' references remaining."));
    // The objects' references went with the registry; deleting them releases nothing twice.
    manager.reset();
}

} // namespace
} // namespace GAME
